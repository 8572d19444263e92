#include "Widgets.h"

#include "ShortText.h"

#include "FocusFrame.h"
#include "PictureButton.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace Widgets {
namespace {

// Keeps the rectangle behind the edit as large as its holder.
class Backdrop final : public QWidget
{
public:
    Backdrop(QWidget* parent, QFrame* frame) : QWidget(parent), m_frame(frame) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        m_frame->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    QFrame* m_frame;
};

// Scrolls with the wheel and its bars only: arrows and page keys stay the
// window's and its fields', as they were without it.
class PageScroller : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// A scrolling part asks for its whole content where there is room, and
// takes what there is where there is not.
class PartScroller final : public PageScroller
{
public:
    using PageScroller::PageScroller;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override { return QSize(120, 80); }
};

} // namespace

QFont font(QStringView family, int pointSize, bool bold)
{
    QFont f(family.toString(), pointSize, bold ? QFont::Bold : QFont::Normal);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1StringView(name));
    return l;
}

QLabel* hiddenLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* l = label(parent, name, text);
    l->hide();
    return l;
}

namespace {

// Enter on a button that has the focus presses it, as on Windows; the
// buttons are not the dialogs' defaults, so Enter in a field never presses one.
class EnterPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & ~Qt::KeypadModifier)) {
                static_cast<QPushButton*>(watched)->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1StringView(name));
    b->setAutoDefault(false);
    b->installEventFilter(new EnterPresses(b));
    return b;
}

QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    e->setEchoMode(QLineEdit::Password);
    singleLine(e);
    e->setFont(font(u"Verdana", 14, true));
    return e;
}

QWidget* focusFrame(QWidget* parent, const char* frameName, QWidget* edit, bool glow)
{
    auto* frame = new QFrame;
    frame->setObjectName(QLatin1StringView(frameName));
    frame->setStyleSheet(
        glow ? QStringLiteral("QFrame { background: qradialgradient(cx:0.5, cy:0.5, radius:0.9, "
                              "fx:0.5, fy:0.5, stop:0.6 #FFFF00, stop:1 #FFFFFF); "
                              "border: 1px solid #FFFFF0; border-radius: 4px; }")
             : QStringLiteral("background-color: #FFFF00;"));
    auto* holder = new Backdrop(parent, frame);
    frame->setParent(holder);
    edit->setParent(holder);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(edit);
    frame->lower();
    new FocusFrame(edit, frame);
    return holder;
}

void keepFiltered(QLineEdit* edit, std::function<QString(const QString&)> filter)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, filter](const QString& text) {
        const QString filtered = filter(text);
        if (filtered == text)
            return;
        // The filters trim and change case: the blanks taken from the start
        // move the cursor back by as many.
        int leading = 0;
        while (leading < text.size() && text[leading].unicode() <= 0x20)
            ++leading;
        const int cursor = edit->cursorPosition();
        edit->setText(filtered);
        edit->setCursorPosition(std::clamp(cursor - leading, 0, int(filtered.size())));
    });
}

namespace {

// Qt runs the validator on every change of the text, the program's setText
// included, before the change is shown or signalled.
class SingleLineValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (ShortText::hasControl(input))
            input = ShortText::oneLine(input);
        return Acceptable;
    }
};

// A long text stays scrolled to where the cursor was, often its end, when
// the field is left: its start is shown again, as it is when the text is
// loaded. Not when a menu or another window takes the focus for a moment.
class StartShownWhenLeft final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // Left anyway as the line edit leaves it: without a selection.
                auto* edit = static_cast<QLineEdit*>(watched);
                if (edit->cursorPosition() != 0 || edit->hasSelectedText())
                    edit->setCursorPosition(0);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void singleLine(QLineEdit* edit)
{
    edit->setValidator(new SingleLineValidator(edit));
    if (ShortText::hasControl(edit->text()))
        edit->setText(edit->text());
    edit->installEventFilter(new StartShownWhenLeft(edit));
}

void showStored(QLineEdit* edit, const QString& text, int maxLength)
{
    edit->setMaxLength(std::max<int>(maxLength, int(text.size())));
    edit->setText(text);
    // setText leaves the cursor at the end, which scrolls a long text to
    // show its last characters.
    edit->setCursorPosition(0);
}

namespace {

// A frameless scroll area showing the window's background, its bars plain,
// that brings the control with the focus into view.
void dressScroller(QScrollArea* scroller, QWidget* page, Qt::Alignment alignment)
{
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setAlignment(alignment);
    scroller->setWidget(page);
    // The window's own background shows through (setWidget fills the page).
    page->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    // The window's gradient is its background's, not the bars'.
    for (QScrollBar* bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()}) {
        QPalette plain = bar->palette();
        plain.setBrush(QPalette::Window, QApplication::palette(bar).window());
        bar->setPalette(plain);
    }
    // Enter moves the focus by program, not by Tab, which alone would scroll.
    QObject::connect(qApp, &QApplication::focusChanged, scroller,
                     [scroller](QWidget*, QWidget* now) {
                         if (now && scroller->widget() && scroller->widget()->isAncestorOf(now))
                             scroller->ensureWidgetVisible(now);
                     });
}

} // namespace

QScrollArea* scrollablePage(QWidget* window, QWidget* page, Qt::Alignment alignment)
{
    auto* scroller = new PageScroller(window);
    scroller->setObjectName(QStringLiteral("scrPagina"));
    dressScroller(scroller, page, alignment);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    return scroller;
}

QScrollArea* scrollingPart(QWidget* content, const char* name, Qt::Alignment alignment)
{
    auto* scroller = new PartScroller;
    scroller->setObjectName(QLatin1StringView(name));
    dressScroller(scroller, content, alignment);
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return scroller;
}

void setGradientBackground(QWidget* window)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(0x46, 0x82, 0xB4));
    gradient.setColorAt(1, Qt::white);
    QPalette look = window->palette();
    look.setBrush(QPalette::Window, gradient);
    window->setPalette(look);
    window->setAutoFillBackground(true);
}

QFrame* whiteBox(QWidget* parent, const char* name, int radius)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1StringView(name));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: %2px; }")
                         .arg(QLatin1StringView(name))
                         .arg(radius));
    return f;
}

QPixmap svgPicture(const QString& asset, QSize size, qreal devicePixelRatio)
{
    QPixmap picture((QSizeF(size) * devicePixelRatio).toSize());
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QSvgRenderer svg(asset);
    QPainter painter(&picture);
    svg.render(&painter, QRectF(QPointF(), QSizeF(size)));
    return picture;
}

QPixmap roundPicture(const QString& asset, int diameter, qreal devicePixelRatio)
{
    const QSize size(diameter, diameter);
    QPixmap round = svgPicture(asset, size, devicePixelRatio);
    // A clip path would cut the edge without smoothing it: keep the picture
    // where a smoothed disc covers it instead.
    QPixmap disc(round.size());
    disc.setDevicePixelRatio(devicePixelRatio);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(QPointF(), QSizeF(size)).adjusted(1, 1, -1, -1));
    }
    QPainter painter(&round);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, disc);
    return round;
}

QFrame* iconHeading(QWidget* parent, const char* name, const QString& asset, const QString& text,
                    int pointSize)
{
    QFrame* box = whiteBox(parent, name, 8);
    auto* icon = new Picture(QStringLiteral("icoIntestazione"), asset, QSize(44, 44), box);
    auto* heading = label(box, "lblIntestazione", text);
    heading->setFont(font(u"Tahoma", pointSize, true));
    heading->setStyleSheet(QStringLiteral("color: #1F4E79;"));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(icon);
    layout->addWidget(heading, 1);
    return box;
}

QWidget* dialogPage(QWidget* dialog, QSize designed, bool shrinks)
{
    // Room left for the title bar and borders the window manager adds.
    constexpr QSize FrameAllowance(16, 40);
    auto* page = new QWidget(dialog);
    page->setObjectName(QStringLiteral("panPagina"));
    const QWidget* owner = dialog->parentWidget();
    const QScreen* screen = owner ? owner->screen() : dialog->screen();
    const QSize room = screen ? screen->availableGeometry().size() - FrameAllowance : designed;
    const QSize shown = designed.boundedTo(room);
    dialog->setFixedSize(shown);
    if (!shrinks)
        page->setFixedSize(designed);
    if (shown == designed || shrinks) {
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    } else {
        scrollablePage(dialog, page);
    }
    return page;
}

namespace {

class EscapeCloses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                static_cast<QWidget*>(watched)->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void closeOnEscape(QWidget* window)
{
    window->installEventFilter(new EscapeCloses(window));
}

namespace {

// Where the desktop's key scheme gives a field a command's key (on Linux
// desktops Ctrl+E goes to the end of the line, Ctrl+D deletes), the
// command wins inside its window, as it does on Windows.
class CommandKeysWin final : public QObject
{
public:
    using QObject::QObject;
    static CommandKeysWin& instance()
    {
        static auto* filter = [] {
            auto* f = new CommandKeysWin(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }
    void add(QWidget* window, const QKeySequence& keys)
    {
        if (!m_keys.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_keys.remove(window); });
        m_keys[window].append(keys);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !qobject_cast<QLineEdit*>(watched))
            return false;
        const auto it = m_keys.constFind(static_cast<QWidget*>(watched)->window());
        if (it == m_keys.constEnd())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (!it->contains(pressed))
            return false;
        event->ignore(); // not the field's: the window's shortcut takes it
        return true;
    }

private:
    QHash<const QWidget*, QList<QKeySequence>> m_keys;
};

} // namespace

void commandKey(QWidget* window, PictureButton* command, const QKeySequence& keys)
{
    CommandKeysWin::instance().add(window, keys);
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    // Exactly what a click does: a command that takes the texts of the form
    // (Save) runs the leaving action of the field being typed in first, and
    // gives it the focus back, as on a click.
    QObject::connect(shortcut, &QShortcut::activated, command, [command] {
        if (command->isVisible() && command->isEnabled())
            command->click();
    });
    command->setToolTip(keys.toString(QKeySequence::NativeText));
}

void editorKeys(QWidget* window, const EditorCommands& c)
{
    const std::pair<PictureButton*, QKeySequence> keys[] = {
        {c.nuovo, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {c.salva, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {c.duplica, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {c.trova, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {c.stampa, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {c.esporta, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {c.primo, QKeySequence(Qt::ALT | Qt::Key_Home)},
        {c.indietro, QKeySequence(Qt::ALT | Qt::Key_PageUp)},
        {c.avanti, QKeySequence(Qt::ALT | Qt::Key_PageDown)},
        {c.ultimo, QKeySequence(Qt::ALT | Qt::Key_End)},
        {c.guida, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [command, key] : keys) {
        if (command)
            commandKey(window, command, key);
    }
}

void centreOnScreen(QWidget* window, const QScreen* screen)
{
    if (!screen)
        return;
    // The frame, title bar included once the window has one.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QWidget* padlockPicture(QWidget* parent, const QString& heading, const QString& text)
{
    auto* picture = new QWidget(parent);
    picture->setObjectName(QStringLiteral("imgLogo"));
    auto* padlock = new Picture(QStringLiteral("imgLucchetto"),
                                QStringLiteral(":/assets/padlock.svg"), QSize(72, 72), picture);
    auto* title = new QLabel(heading, picture);
    title->setFont(font(u"Verdana", 18, true));
    auto* body = new QLabel(text, picture);
    body->setWordWrap(true);
    body->setFont(font(u"Verdana", 9));
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(body);
    texts->addStretch(1);
    auto* row = new QHBoxLayout(picture);
    row->addWidget(padlock, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return picture;
}

} // namespace Widgets
