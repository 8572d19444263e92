/*
 * Shows prepared report pages in a scrollable, zoomable modal window. PreparedPagesView computes
 * one rectangle per page at the current zoom and paints only the pages in the exposed area, with
 * ReportRender drawing each page under a scaled painter. ReportPreview wraps it in a scroll area
 * with a zoom box, full-screen toggle, print and PDF commands; the zoom box drives the view
 * through applyZoom, and Ctrl with the wheel steps through the box. The PDF's folder is remembered
 * for the rest of the run.
 */
#include "ReportPreview.h"

#include "Messages.h"
#include "Platform.h"
#include "ReportError.h"
#include "ReportRender.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The zoom box's value for "Pagina intera".
constexpr int WholePage = 0;

// The folder of the last PDF saved in this run; the user's documents first.
QString& lastPdfFolder()
{
    // Function-local static, set on first use and then overwritten by each successful save.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Grey around the pages, and room between them, in pixels.
constexpr int Gap = 16;
// Pages get a shadow one and a half times darker than this colour.
const QColor Desk(0x80, 0x80, 0x80);

const QString PdfFailed =
    u"Attenzione: non \u00E8 stato possibile salvare il documento in formato PDF."_s;

QString pageCount(std::size_t pages)
{
    // 1 gives "1 pagina", 3 gives "3 pagine", 0 gives "0 pagine".
    return pages == 1 ? u"1 pagina"_s : u"%1 pagine"_s.arg(pages);
}

} // namespace

// The view keeps a reference to the report, so the report must outlive it; ReportPreview passes
// its own member.
PreparedPagesView::PreparedPagesView(const PreparedReport& report, QWidget* parent)
    : QWidget(parent), m_report(report)
{
    setObjectName(u"pagPagine"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Desk);
    setPalette(p);
    layoutPages();
}

double PreparedPagesView::pixelsPerMm() const
{
    // At 96 dpi and zoom 1 this is 96 / 25.4, about 3.78 pixels per millimetre.
    return logicalDpiX() / 25.4 * m_zoom;
}

void PreparedPagesView::setZoom(double zoom)
{
    // An unchanged zoom skips the relayout and repaint.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    layoutPages();
    update();
}

// Pages stack from the top with Gap pixels around each and are centred on the widest; at 96 dpi
// and zoom 1 a 210 by 297 mm page becomes 794 by 1123 pixels, placed at (16, 16), and the next
// starts at y = 1155.
void PreparedPagesView::layoutPages()
{
    const double perMm = pixelsPerMm();
    m_pages.clear();
    m_pages.reserve(m_report.pages.size());
    int widest = 0;
    for (const PreparedPage& page : m_report.pages)
        widest = std::max(widest, int(std::lround(page.paper.width() * perMm)));
    int top = Gap;
    for (const PreparedPage& page : m_report.pages) {
        const QSize size(int(std::lround(page.paper.width() * perMm)),
                         int(std::lround(page.paper.height() * perMm)));
        m_pages.emplace_back(QPoint(Gap + (widest - size.width()) / 2, top), size);
        top += size.height() + Gap;
    }
    // With no pages the view is still 2 * Gap square plus width 0, so the scroll area has
    // something to show.
    m_size = QSize(widest + 2 * Gap, std::max(top, 2 * Gap));
    updateGeometry();
    // The view lives in a scroll area, which takes its size from the widget's own size, not only
    // from the hint.
    resize(m_size);
}

QRect PreparedPagesView::pageRect(int index) const
{
    return m_pages.at(std::size_t(index));
}

QSize PreparedPagesView::sizeHint() const
{
    return m_size;
}

void PreparedPagesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    // Pages are in order from the top: find the first in view by its bottom.
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), exposed.top(),
                               [](const QRect& r, int y) { return r.bottom() < y; });
    // Counts the pages painted by the latest paint event.
    m_pagesDrawn = 0;
    // The resolution at zoom 1; the painter's scale then applies the zoom, so drawPage always
    // works in unzoomed units.
    const double dotsPerMmX = logicalDpiX() / 25.4;
    const double dotsPerMmY = logicalDpiY() / 25.4;
    for (; it != m_pages.end() && it->top() <= exposed.bottom(); ++it) {
        const PreparedPage& page = m_report.pages[std::size_t(it - m_pages.begin())];
        // The shadow is the page rectangle moved 3 pixels right and down, painted before the white
        // page covers most of it.
        painter.fillRect(it->translated(3, 3), Desk.darker(150));
        painter.fillRect(*it, Qt::white);
        painter.save();
        // The clip keeps anything drawn past the paper inside its page.
        painter.setClipRect(*it);
        painter.translate(it->topLeft());
        // Scaling the painter scales the fonts with the boxes.
        painter.scale(m_zoom, m_zoom);
        ReportRender::drawPage(painter, page, dotsPerMmX, dotsPerMmY);
        painter.restore();
        ++m_pagesDrawn;
    }
}

const std::vector<int>& ReportPreview::zooms()
{
    // Percent steps in the zoom box, in this order; the whole-page item follows them.
    static const std::vector<int> z{25, 50, 75, 100, 125, 150, 200, 300, 400};
    return z;
}

ReportPreview::ReportPreview(QWidget* parent, PreparedReport report, QString documentName)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_report(std::move(report)), m_documentName(std::move(documentName))
{
    setObjectName(u"frmAnteprima"_s);
    setWindowTitle(u" Anteprima di stampa - "_s + m_report.name);
    setModal(true);

    QPushButton* btnStampa = Widgets::button(this, "btnStampa", u"Stampa"_s);
    m_cmbZoom = new QComboBox(this);
    m_cmbZoom->setObjectName(u"cmbZoom"_s);
    for (int z : zooms())
        m_cmbZoom->addItem(u"%1 %"_s.arg(z), z);
    m_cmbZoom->addItem(u"Pagina intera"_s, WholePage);
    // The preview opens at 100 %.
    m_cmbZoom->setCurrentIndex(m_cmbZoom->findData(100));
    m_btnSchermoIntero = Widgets::button(this, "btnSchermoIntero", u"Schermo intero"_s);
    m_btnSchermoIntero->setCheckable(true);
    QPushButton* btnSalvaPdf = Widgets::button(this, "btnSalvaPdf", u"Salva PDF"_s);
    QPushButton* btnChiudi = Widgets::button(this, "btnChiudi", u"Chiudi"_s);
    QLabel* lblPagine = Widgets::label(this, "lblPagine", pageCount(m_report.pages.size()));

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnStampa);
    bar->addWidget(Widgets::label(this, "lblZoom", u"Zoom:"_s));
    bar->addWidget(m_cmbZoom);
    bar->addWidget(m_btnSchermoIntero);
    bar->addWidget(btnSalvaPdf);
    bar->addStretch(1);
    bar->addWidget(lblPagine);
    bar->addSpacing(12);
    bar->addWidget(btnChiudi);

    m_view = new PreparedPagesView(m_report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scrPagine"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    // The first page whole across, as tall as the screen allows.
    const QScreen* screen = parent ? parent->screen() : this->screen();
    // Nine tenths of the screen's free area, or a fixed size when no screen is known.
    const QSize room = screen ? screen->availableSize() * 0.9 : QSize(1000, 800);
    // Width is the first page plus 40 pixels, unless the screen is narrower; height always takes
    // the whole room.
    resize(std::min(room.width(), m_view->sizeHint().width() + 40), room.height());
    // Centred on the screen, whatever window opened it.
    Widgets::centreOnScreen(this, screen);

    connect(btnStampa, &QPushButton::clicked, this, &ReportPreview::print);
    connect(m_cmbZoom, &QComboBox::currentIndexChanged, this, &ReportPreview::applyZoom);
    // Wheel events go to the scroll area's viewport, so that is where Ctrl with the wheel is
    // caught.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_btnSchermoIntero, &QPushButton::toggled, this, &ReportPreview::setFullScreen);
    connect(btnSalvaPdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    btnChiudi->setFocus();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::applyZoom()
{
    QScrollBar* down = m_scroll->verticalScrollBar();
    QScrollBar* across = m_scroll->horizontalScrollBar();
    // Position as a share of the scroll range, so a page half scrolled stays half scrolled: 300 of
    // 600 is 0.5, and after zooming to a range of 1200 the bar goes to 600.
    const auto share = [](const QScrollBar* bar) {
        return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    };
    const double atDown = share(down);
    const double atAcross = share(across);
    const int chosen = m_cmbZoom->currentData().toInt();
    // Item data is the percentage, or WholePage for the last item, whose zoom depends on the room
    // available.
    m_view->setZoom(chosen == WholePage ? wholePageZoom() : chosen / 100.0);
    down->setValue(int(std::lround(atDown * down->maximum())));
    across->setValue(int(std::lround(atAcross * across->maximum())));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl and the wheel zoom, as in other viewers.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step up or down the zoom list per event, kept within the box's items; a purely
            // horizontal wheel changes nothing but is still consumed.
            const int step = wheel->angleDelta().y() > 0 ? 1 : -1;
            const int index =
                std::clamp(m_cmbZoom->currentIndex() + step, 0, m_cmbZoom->count() - 1);
            if (wheel->angleDelta().y() != 0)
                m_cmbZoom->setCurrentIndex(index);
            // Consumed, so Ctrl with the wheel never scrolls the pages.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

double ReportPreview::wholePageZoom() const
{
    if (m_report.pages.empty())
        return 1.0;
    // The first page at 100 %, and the room the scroll area gives it.
    const double perMm = logicalDpiX() / 25.4;
    const QSizeF paper = m_report.pages.front().paper;
    // The gaps on both sides and 4 more pixels come off the room; at 96 dpi, a 600 by 800 room
    // leaves 564 by 764, and an A4 page of 794 by 1123 pixels gives min(0.71, 0.68), so 0.68.
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * Gap + 4, 2 * Gap + 4);
    const double across = room.width() / (paper.width() * perMm);
    const double down = room.height() / (paper.height() * perMm);
    // Never below 5 %, even when the room is tiny or negative.
    return std::max(0.05, std::min(across, down));
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the whole-page choice follows the window's size; a fixed percentage stays as it is, and
    // nothing happens while the zoom box does not exist.
    if (m_cmbZoom && m_cmbZoom->currentData().toInt() == WholePage)
        m_view->setZoom(wholePageZoom());
}

void ReportPreview::reject()
{
    // In full screen, Escape or another reject only unchecks the button, whose toggle leaves full
    // screen; the window stays open.
    if (windowState() & Qt::WindowFullScreen) {
        m_btnSchermoIntero->setChecked(false);
        return;
    }
    QDialog::reject();
}

QString ReportPreview::fileNameFor(const QString& documentName)
{
    QString name = documentName;
    for (QChar& c : name) {
        // Control characters and characters not allowed in Windows file names become dashes:
        // "Foglio n. 3/2026" becomes "Foglio n. 3-2026".
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'-';
    }
    name = name.trimmed();
    // Windows drops dots and blanks at the end of a name.
    while (name.endsWith(u'.'))
        name.chop(1);
    // A name of only dots or blanks, such as "...", ends up empty and becomes "Documento".
    return name.trimmed().isEmpty() ? u"Documento"_s : name.trimmed();
}

void ReportPreview::print()
{
    // Only ReportError is turned into a warning; the preview stays open either way.
    try {
        platform().print(this, m_report);
    } catch (const ReportError&) {
        Msg::warning(this, Messages::printFailed());
    }
}

void ReportPreview::savePdf()
{
    // The document name given by the opener wins; the report's own name is used when it is empty.
    const QString name =
        fileNameFor(m_documentName.isEmpty() ? m_report.name : m_documentName) + u".pdf"_s;
    QString path = platform().chooseSaveFile(
        this, u"Salva PDF"_s, QDir(lastPdfFolder()).filePath(name), u"Documenti PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // A name typed without its ending still becomes a PDF file.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    try {
        ReportRender::toPdf(m_report, path);
    } catch (const ReportError& e) {
        Msg::warning(this, PdfFailed + u"\r\n\r\n"_s + e.message());
        return;
    }
    // Remembered only after a successful save, so a failed or cancelled save keeps the previous
    // folder.
    lastPdfFolder() = QFileInfo(path).absolutePath();
    Msg::plain(this, u"Il documento \u00E8 stato salvato in formato PDF nel file:\r\n\r\n"_s +
                         QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void ReportPreview::setFullScreen(bool on)
{
    // Only the full-screen bit changes, so a maximised window is maximised again on leaving full
    // screen.
    setWindowState(on ? (windowState() | Qt::WindowFullScreen)
                      : (windowState() & ~Qt::WindowFullScreen));
}
