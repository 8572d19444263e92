/*
 * Builds the modal dialog that shows result lines and lets the user find a line and choose it,
 * plus a subclass that first collects search criteria. ResultListModel holds the lines as plain
 * strings for a single-column QListView. ResultListWindow fills the model through showLines(),
 * which sorts driver lists first. find() walks the lines with SearchOps::findInList and a
 * per-window previous find text. Double click or Enter runs chooseLine(), which maps the line back
 * to a record through SearchOps::matchLine and then accepts. CriteriaSearchWindow starts on a
 * criteria panel, and search() runs the query, fills the list and swaps to the list panel.
 */
#include "ResultList.h"

#include "FieldEntry.h"
#include "ListPrint.h"
#include "Messages.h"
#include "PictureButton.h"
#include "Platform.h"
#include "SearchOps.h"
#include "ShortText.h"
#include "Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The previous find text of each kind of window, emptied when one is shown.
QHash<QString, QString>& lastFindTexts()
{
    // One hash for the whole program, keyed by window objectName, so every window with the same
    // name shares its previous find text.
    static QHash<QString, QString> texts;
    return texts;
}

const QColor Crimson(0xDC, 0x14, 0x3C);
const QColor DarkCyan(0x00, 0x8B, 0x8B);

// A bold Verdana label of the given size, centred, with its text colour set through the palette;
// used for the hint and count lines.
QLabel* coloured(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                 int size = 10)
{
    QLabel* l = Widgets::label(parent, name, text);
    l->setFont(Widgets::font(u"Verdana", size, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A banner with the window's heading, drawn for the screen.
Picture* banner(QWidget* parent, const char* name, const QString& heading, QSize size)
{
    // The picture is drawn at size times the device pixel ratio with that ratio set on it, so the
    // painting below uses logical coordinates and stays sharp on high-density screens.
    auto draw = [heading, size](qreal dpr) {
        QPixmap pm(size * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, size.width(), 0);
        g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
        g.setColorAt(1, QColor(0x46, 0x82, 0xB4));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 8, 8);
        // The 36 high icon is centred vertically: in the 53 high banner, y = (53 - 36) / 2 = 8.
        // The text starts at x = 58, past the icon's right edge at 46, and stops 8 short of the
        // right end.
        p.drawPixmap(QPoint(10, (size.height() - 36) / 2),
                     Widgets::svgPicture(u":/assets/trova.svg"_s, QSize(36, 36), dpr));
        p.setPen(Qt::white);
        p.setFont(Widgets::font(u"Verdana", 15, true));
        p.drawText(QRect(58, 0, size.width() - 66, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   heading);
        return pm;
    };
    return new Picture(QLatin1StringView(name), draw, size, parent);
}

// A box shaded from light steel blue to white, the white box's twin.
QFrame* gradientBox(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1StringView(name));
    // The selector names this one object, so QLabels inside, which are QFrames too, do not inherit
    // the gradient or rounded border.
    f->setStyleSheet(
        u"QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        u"stop:0 #B0C4DE, stop:1 #FFFFFF); border-radius: 6px; }"_s.arg(QLatin1StringView(name)));
    return f;
}

// The list at its designed size where there is room, smaller where not.
class ResultView final : public QListView
{
public:
    using QListView::QListView;
    // Serves both as the size hint and, in the window, as the maximum size, so the list never
    // grows past it and only shrinks, down to 240 by 80.
    static constexpr QSize Designed{801, 273};
    QSize sizeHint() const override { return Designed; }
};
} // namespace

void ResultListModel::setLines(std::vector<QString> lines)
{
    // The reset makes attached views drop every index and selection that pointed into the old
    // lines.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index that outlived a smaller set of lines.
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines[std::size_t(index.row())];
    case Qt::SizeHintRole:
        // Long lines scroll sideways: every item is 1600 wide.
        return QSize(1600, 20);
    default:
        return {};
    }
}

ResultListWindow::ResultListWindow(QWidget* parent, const Setup& setup)
    : QDialog(parent, Widgets::FixedWindowFlags), m_setup(setup)
{
    setObjectName(QLatin1StringView(setup.objectName));
    setWindowTitle(setup.caption);
    setModal(true);
    Widgets::setGradientBackground(this);
    // On a small screen the list (or a search's criteria) takes the loss,
    // and the commands stay in view.
    m_page = Widgets::dialogPage(this, QSize(862, 560), true);
    m_panels = new QVBoxLayout(m_page);
    // Centres the 833 by 529 content in the 862 by 560 page, with the odd pixel on the far side:
    // 29 spare gives 14 left and 15 right, 31 spare gives 15 top and 16 bottom.
    m_panels->setContentsMargins((862 - 833) / 2, (560 - 529) / 2, 862 - 833 - (862 - 833) / 2,
                                 560 - 529 - (560 - 529) / 2);

    m_panContainer = new QWidget(m_page);
    m_panContainer->setObjectName(u"panContainer"_s);
    m_panels->addWidget(m_panContainer);
    auto* v = new QVBoxLayout(m_panContainer);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(6);
    Picture* logo = banner(m_panContainer, "imgLogo", setup.heading, QSize(817, 53));
    logo->setMinimumWidth(200); // its right end cut where the window is narrower
    v->addWidget(logo);
    QLabel* instructions = Widgets::label(
        m_panContainer, setup.instructionName,
        u"Digitare una o pi\u00F9 parole consecutive contenute nella voce da trovare e premere "
        u"Trova; premere di nuovo Trova per passare alla voce successiva che le contiene."_s);
    instructions->setFont(Widgets::font(u"Verdana", 9));
    instructions->setWordWrap(true);
    v->addWidget(instructions);

    // The find row: magnifier, box and button.
    auto* findRow = new QHBoxLayout;
    QFrame* lente = Widgets::whiteBox(m_panContainer, "shpLente", 6);
    auto* lenteLayout = new QHBoxLayout(lente);
    lenteLayout->setContentsMargins(4, 2, 4, 2);
    lenteLayout->addWidget(
        new Picture(u"imgLente"_s, u":/assets/trova.svg"_s, QSize(30, 30), lente));
    findRow->addWidget(lente);
    QFrame* sfondo = gradientBox(m_panContainer, "shpSfondo");
    auto* s = new QHBoxLayout(sfondo);
    s->setContentsMargins(6, 4, 6, 4);
    m_txtTrova = new QLineEdit(sfondo);
    m_txtTrova->setObjectName(u"txtTrova"_s);
    Widgets::singleLine(m_txtTrova);
    m_txtTrova->setFont(Widgets::font(u"Verdana", 12, true));
    // Driver windows wrap the find box in a focus frame; the others place it bare.
    if (setup.drivers)
        s->addWidget(Widgets::focusFrame(sfondo, "effTrova", m_txtTrova), 1);
    else
        s->addWidget(m_txtTrova, 1);
    QPushButton* btnTrova = Widgets::button(sfondo, "btnTrova", u"Trova"_s);
    s->addWidget(btnTrova);
    findRow->addWidget(sfondo, 1);
    v->addLayout(findRow);

    QFrame* lista = gradientBox(m_panContainer, "shpLista");
    auto* l = new QVBoxLayout(lista);
    l->setContentsMargins(8, 6, 8, 6);
    m_model = new ResultListModel(this);
    m_lstRecords = new ResultView(lista);
    m_lstRecords->setObjectName(u"lstRecords"_s);
    m_lstRecords->setModel(m_model);
    // Uniform sizes let the view size every row from one item, which matters for long lists.
    m_lstRecords->setUniformItemSizes(true);
    m_lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstRecords->setFont(Widgets::font(u"Courier New", 12));
    m_lstRecords->setMinimumSize(240, 80);
    m_lstRecords->setMaximumSize(ResultView::Designed);
    m_lstRecords->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Mouse events arrive at the viewport, so double clicks are watched there, while key presses
    // go to the view itself.
    m_lstRecords->viewport()->installEventFilter(this);
    m_lstRecords->installEventFilter(this);
    QPalette black = m_lstRecords->palette();
    black.setColor(QPalette::Text, Qt::black);
    m_lstRecords->setPalette(black);
    l->addWidget(m_lstRecords, 0, Qt::AlignHCenter);
    v->addWidget(lista, 1);

    v->addWidget(coloured(m_panContainer, "lblRigo03", setup.doubleClickHint, Crimson));
    if (setup.search) {
        m_lblTrovate = coloured(m_panContainer, "lblTrovate",
                                u"Il presente riepilogo contiene 0 schede"_s, DarkCyan);
        v->addWidget(m_lblTrovate);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* btnStampa = Widgets::button(m_panContainer, "btnStampa", u"Stampa"_s);
    QPushButton* btnChiudi = Widgets::button(m_panContainer, "btnChiudi", u"Chiudi"_s);
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnChiudi);
    v->addLayout(buttons);

    setTabOrder(m_txtTrova, m_lstRecords);
    setTabOrder(m_lstRecords, btnStampa);
    setTabOrder(btnStampa, btnTrova);
    setTabOrder(btnTrova, btnChiudi);

    // Enter in the find box moves to Trova, which Enter then presses.
    auto* entry = new FieldEntry(this);
    entry->add(m_txtTrova, {.base = {}, .highlight = false});
    entry->setChain({m_txtTrova, btnTrova});
    // With autoDefault off, no button becomes the dialog's default, so Enter is left to the
    // FieldEntry chain and to the list's event filter.
    btnTrova->setAutoDefault(false);
    btnStampa->setAutoDefault(false);
    btnChiudi->setAutoDefault(false);

    connect(btnTrova, &QPushButton::clicked, this, &ResultListWindow::find);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Prints whatever lines the model holds at the moment of the click.
    connect(btnStampa, &QPushButton::clicked, this,
            [this] { ListPrint::print(this, m_setup.printTitle, m_model->lines()); });
}

ResultListWindow::~ResultListWindow() = default;

void ResultListWindow::showLines(std::vector<QString> lines)
{
    // Only driver lists are sorted here; trip-sheet lines keep the order they arrive in.
    if (m_setup.drivers)
        ResultLines::sortForList(lines);
    m_model->setLines(std::move(lines));
    // Both scroll bars stay visible even when a short list would not need them.
    m_lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void ResultListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, one coming from the window system, leaves the find text and list alone;
    // only a show made by the program resets them and calls build().
    if (event->spontaneous())
        return;
    lastFindTexts()[objectName()].clear();
    m_txtTrova->clear();
    build();
}

void ResultListWindow::find()
{
    const std::vector<QString>& lines = m_model->lines();
    if (lines.empty()) {
        Msg::plain(this, u"Ricerca non applicabile: la lista non contiene nessuna voce."_s);
        return;
    }
    const QModelIndex current = m_lstRecords->currentIndex();
    // A current row that is not also selected counts as no selection, and -1 is passed instead.
    const int selected = m_lstRecords->selectionModel()->isSelected(current) ? current.row() : -1;
    // Folded once here, since containsFolded expects a needle already folded, as foldAZ produces
    // it.
    const QString text = ResultLines::foldAZ(m_txtTrova->text());
    QString& last = lastFindTexts()[objectName()];
    const int row = SearchOps::findInList(lines, selected, text, last);
    // The text just used becomes the previous text that findInList receives on the next press.
    last = text;
    const QModelIndex at = m_model->index(row);
    m_lstRecords->setCurrentIndex(at);
    // Replaces any earlier selection, matching the view's single-selection mode.
    m_lstRecords->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
    m_lstRecords->scrollTo(at);
}

void ResultListWindow::chooseLine()
{
    const QModelIndex current = m_lstRecords->currentIndex();
    // A line counts as chosen only when it is both current and selected; otherwise the window just
    // closes.
    if (current.isValid() && m_lstRecords->selectionModel()->isSelected(current)) {
        const QString chosen = m_model->lines()[std::size_t(current.row())];
        try {
            // matchLine looks for the record that gives the chosen line and passes it, with a
            // number, to act().
            SearchOps::matchLine(m_setup.path, *m_setup.records, m_setup.layout, chosen,
                                 [this](const Record& r, qint64 n) { act(r, n); });
        } catch (const std::runtime_error&) {
            // What was written into the editor stays; the window closes.
        }
    }
    // Accepts whether or not a line was chosen or matched.
    accept();
}

bool ResultListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstRecords->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // After the view has selected the line under the pointer, if any.
        QTimer::singleShot(0, this, &ResultListWindow::chooseLine);
    }
    // Enter on the selected line chooses it, as a double click does.
    if (watched == m_lstRecords && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so Enter on a selected line does not also reach the
        // dialog.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            m_lstRecords->selectionModel()->hasSelection()) {
            chooseLine();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ResultListWindow::done(int result)
{
    // Every close, accept or reject, drops the lines from the model, so the next showing starts
    // from an empty list.
    m_model->clear();
    QDialog::done(result);
}

CriteriaSearchWindow::CriteriaSearchWindow(QWidget* parent, const Setup& setup,
                                           const std::vector<CriterionField>& criteria)
    : ResultListWindow(parent, setup), m_fields(criteria)
{
    // The search starts on the criteria panel; the list panel stays hidden until search() has
    // results.
    m_panContainer->hide();
    m_panAvvio = new QWidget(m_page);
    m_panAvvio->setObjectName(u"panAvvio"_s);
    m_panels->addWidget(m_panAvvio);
    auto* v = new QVBoxLayout(m_panAvvio);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(6);

    QFrame* spiega = Widgets::whiteBox(m_panAvvio, "shpSpiega", 6);
    auto* sp = new QHBoxLayout(spiega);
    sp->addWidget(new Picture(u"imgSpiega"_s, u":/assets/trova.svg"_s, QSize(40, 40), spiega));
    QLabel* text = Widgets::label(
        spiega, "lblSpiega",
        u"Digitare nei campi prescelti una o pi\u00F9 parole consecutive contenute nelle schede "
        u"da trovare e premere Cerca, lasciando vuoti tutti gli altri campi. Nella stessa "
        u"ricerca si possono usare uno o pi\u00F9 campi."_s);
    text->setWordWrap(true);
    text->setFont(Widgets::font(u"Verdana", 9));
    sp->addWidget(text, 1);
    v->addWidget(spiega);

    QFrame* campi = gradientBox(m_panAvvio, "shpSfondoCampi");
    auto* h = new QHBoxLayout(campi);
    h->addWidget(new Picture(u"imgTrova01"_s, u":/assets/trova.svg"_s, QSize(64, 64), campi), 0,
                 Qt::AlignTop);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    int row = 0;
    int col = 0;
    std::vector<QWidget*> chain;
    auto* entry = new FieldEntry(this);
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        const CriterionField& c = criteria[i];
        auto* cell = new QWidget(campi);
        auto* cv = new QVBoxLayout(cell);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(0);
        QLabel* label = Widgets::label(cell, "", c.label);
        // Named after the control without its first three characters: a control "txtTarga" would
        // give "lblTarga".
        label->setObjectName(u"lbl"_s + QLatin1StringView(c.control).sliced(3));
        label->setFont(Widgets::font(u"Verdana", 12));
        cv->addWidget(label);
        auto* edit = new QLineEdit(cell);
        edit->setObjectName(QLatin1StringView(c.control));
        Widgets::singleLine(edit);
        edit->setFont(Widgets::font(u"Verdana", 12, true));
        // Wide fields take 664 pixels and span both grid columns; the others take 320.
        edit->setFixedWidth(c.wide ? 664 : 320);
        // Numbered from one with two digits: i = 0 gives "effCampo01", i = 11 gives "effCampo12".
        const QByteArray glow = u"effCampo%1"_s.arg(int(i) + 1, 2, 10, QLatin1Char('0')).toLatin1();
        cv->addWidget(Widgets::focusFrame(cell, glow.constData(), edit), 0, Qt::AlignLeft);
        entry->add(edit, {.base = {}, .highlight = false});
        chain.push_back(edit);
        m_criteria.push_back(edit);
        // A wide field always takes a full row, after any row left half filled. For narrow,
        // narrow, wide, narrow the cells are row 0 col 0, row 0 col 1, row 1 across both, row 2
        // col 0.
        if (c.wide) {
            if (col != 0)
                ++row;
            grid->addWidget(cell, row++, 0, 1, 2);
            col = 0;
        } else {
            grid->addWidget(cell, row, col);
            if (++col == 2) {
                col = 0;
                ++row;
            }
        }
    }
    entry->setChain(chain);
    // Tab moves through the criteria in the order they were given.
    for (std::size_t i = 1; i < m_criteria.size(); ++i)
        setTabOrder(m_criteria[i - 1], m_criteria[i]);
    h->addLayout(grid, 1);
    // The criteria scroll where the screen is small; Cerca and Chiudi stay.
    v->addWidget(Widgets::scrollingPart(campi, "scrCampi"), 1);

    m_lblAttendere = coloured(m_panAvvio, "lblAttendere",
                              u"Ricerca schede in corso. Attendere..."_s, DarkCyan, 12);
    m_lblAttendere->hide();
    v->addWidget(m_lblAttendere);
    // Hidden labels carry the criteria count and the mode as text; mode() reads the latter back
    // trimmed.
    m_lblConta = Widgets::hiddenLabel(m_panAvvio, "lblConta", u"0"_s);
    m_lblMemory = Widgets::hiddenLabel(m_panAvvio, "lblMemory");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* btnCerca = Widgets::button(m_panAvvio, "btnCerca", u"Cerca"_s);
    QPushButton* btnAnnulla = Widgets::button(m_panAvvio, "btnAnnulla", u"Chiudi"_s);
    btnCerca->setAutoDefault(false);
    btnAnnulla->setAutoDefault(false);
    buttons->addWidget(btnCerca);
    buttons->addWidget(btnAnnulla);
    v->addLayout(buttons);

    // The wait label is shown and painted at once on press, because the search runs inside the
    // clicked handler, and no paint event would be processed before it ends.
    connect(btnCerca, &QPushButton::pressed, this, [this] {
        m_lblAttendere->show();
        m_lblAttendere->repaint();
    });
    connect(btnCerca, &QPushButton::clicked, this, &CriteriaSearchWindow::search);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void CriteriaSearchWindow::setMode(const QString& mode)
{
    m_lblMemory->setText(mode);
}

QString CriteriaSearchWindow::mode() const
{
    return ShortText::trimmed(m_lblMemory->text()).toString();
}

void CriteriaSearchWindow::showEvent(QShowEvent* event)
{
    ResultListWindow::showEvent(event);
    if (!event->spontaneous() && !m_criteria.empty())
        m_criteria.front()->setFocus();
}

void CriteriaSearchWindow::search()
{
    std::vector<SearchOps::Criterion> criteria;
    // m_fields and m_criteria were filled together in the constructor, so index i pairs each field
    // with its edit box.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        criteria.push_back({m_fields[i].field, m_criteria[i]->text()});
    m_lblConta->setText(QString::number(SearchOps::countCriteria(criteria)));
    std::vector<QString> found;
    try {
        found = SearchOps::criteriaSearch(m_setup.path, *m_setup.records, criteria, m_setup.layout);
    } catch (const std::runtime_error&) {
        // On failure the wait label goes and the criteria panel stays, so the user can try again.
        m_lblAttendere->hide();
        Msg::plain(this, Messages::archiveAccess());
        return;
    }
    m_lblAttendere->hide();
    showLines(std::move(found));
    m_lblTrovate->setText(u"Il presente elenco contiene %1 schede."_s.arg(lines().size()));
    m_panContainer->show();
    m_panAvvio->hide();
    // The list takes the page's room at once, not at the next layout pass.
    m_panels->activate();
    // The find box starts empty for the new list, with focus ready for typing.
    m_txtTrova->clear();
    m_txtTrova->setFocus();
}

void CriteriaSearchWindow::done(int result)
{
    // Hidden on every close, so a later search does not begin with the wait message still showing.
    m_lblAttendere->hide();
    ResultListWindow::done(result);
}
