/*
 * A modal window that loads a record file into a grid and exports that grid as a spreadsheet.
 * CellTableModel presents a CellTable to a QTableView, putting a row-position column before the
 * kind's columns. The ExportWindow constructor builds the banner, the commands, the grid and the
 * status band. The first non-spontaneous show fills the model once. Either export command asks for
 * confirmation, saves the model's table (not the file again) as .xls or .xlsx in the program
 * folder, reports a StorageError with a message, and finally offers to open the file. The Kind is
 * held by reference in both classes, so it must outlive the window.
 */
#include "ExportWindow.h"

#include "Guida.h"

#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "StatusLine.h"
#include "StorageError.h"
#include "Widgets.h"
#include "WorkbookExport.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString FirstQuestion =
    u"L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero di "
    u"schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?"_s;
const QString SecondQuestion = u"Le schede in archivio sono state esportate con successo.\r\n\r\n"
                               u"Si vuole aprire il file di Excel?"_s;
const QString NotExported = u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                            u"Accertarsi che il file di Excel non sia gi\u00E0 aperto."_s;

constexpr int WindowWidth = 900;
constexpr int WindowHeight = 620;
// Height of every grid row, applied through the hidden vertical header.
constexpr int RowHeight = 21;

// The heading band across the top of the window, drawn for the screen.
Picture* banner(QWidget* parent, QSize size)
{
    // Draws for a given device pixel ratio. The pixmap has size * dpr pixels (876x64 at 2.0 gives
    // 1752x128) but paints at its logical size, so the coordinates below are logical pixels.
    auto draw = [size](qreal dpr) {
        QPixmap pm(size * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, size.width(), 0);
        g.setColorAt(0, QColor(0x1D, 0x6F, 0x42)); // the green of spreadsheet programs
        g.setColorAt(1, QColor(0x46, 0x82, 0xB4));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 8, 8);
        // The 40x40 icon sits 12 from the left and (64 - 40) / 2 = 12 from the top. The text
        // starts at 66, past the icon, and stops 10 short of the right edge (width - 76).
        p.drawPixmap(QPoint(12, (size.height() - 40) / 2),
                     Widgets::svgPicture(u":/assets/esporta.svg"_s, QSize(40, 40), dpr));
        p.setPen(Qt::white);
        p.setFont(Widgets::font(u"Verdana", 18, true));
        p.drawText(QRect(66, 0, size.width() - 76, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   u"ESPORTAZIONE IN EXCEL"_s);
        return pm;
    };
    return new Picture(u"imgLogo"_s, draw, size, parent);
}

} // namespace

// m_table starts as the kind's empty table, so the grid shows only headers until setTable.
CellTableModel::CellTableModel(const SpreadsheetExport::Kind& kind, QObject* parent)
    : QAbstractTableModel(parent), m_kind(kind), m_table(kind.newTable())
{}

void CellTableModel::setTable(SpreadsheetExport::CellTable table)
{
    // A reset rather than row insertions, since the whole table is replaced at once; views discard
    // their indexes between begin and end.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int CellTableModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: only the invalid top-level parent has rows.
    return parent.isValid() ? 0 : int(m_table.rowCount());
}

int CellTableModel::columnCount(const QModelIndex& parent) const
{
    // One column more than the kind has, for the position column 0.
    return parent.isValid() ? 0 : int(m_kind.columns.size()) + 1;
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const
{
    // Only display text is served; other roles, invalid indexes and rows past the table get an
    // empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // Rows are the records in file order: the row is the position less one.
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    // View column c is table cell c - 1, decoded from its stored bytes at each request rather than
    // kept as a QString.
    return m_table.cell(index.row(), index.column() - 1);
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        return QString::fromUtf16(section == 0
                                      ? SpreadsheetExport::PositionHeader
                                      : m_kind.columns[std::size_t(section - 1)].gridHeader);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

ExportWindow::ExportWindow(QWidget* parent, const char* objectName, const QString& caption,
                           const SpreadsheetExport::Kind& kind, const QString& source,
                           HelpTopic help)
    : QDialog(parent, Widgets::FixedWindowFlags), m_kind(kind), m_source(source)
{
    // The object name comes in as a char pointer and is read as Latin-1 text.
    setObjectName(QLatin1StringView(objectName));
    setWindowTitle(caption);
    setModal(true);
    Widgets::setGradientBackground(this);
    // On a small screen the grid takes the loss; the commands stay in view.
    QWidget* page = Widgets::dialogPage(this, QSize(WindowWidth, WindowHeight), true);

    // The banner spans the page width less the 12-pixel margins on each side: 900 - 24 = 876.
    Picture* imgLogo = banner(this, QSize(WindowWidth - 24, 64));
    imgLogo->setMinimumWidth(200); // its right end cut where the window is narrower

    auto* icoHand = new Picture(u"icoHand"_s, u":/assets/mano.svg"_s, QSize(48, 48), this);
    auto* cmdEsporta =
        new PictureButton(u"cmdEsporta"_s, u":/assets/esporta.svg"_s, QSize(56, 56), this);
    // Beside the Part's .xls: a true workbook, numbers and dates typed.
    auto* cmdEsportaXlsx =
        new PictureButton(u"cmdEsportaXlsx"_s, u"Cartella di lavoro .xlsx"_s, this);
    cmdEsportaXlsx->setFont(Widgets::font(u"Verdana", 10, true));
    cmdEsportaXlsx->setStyleSheet(u"color: #1D6F42;"_s);
    auto* cmdGuida = new PictureButton(u"cmdGuida"_s, u":/assets/guida.svg"_s, QSize(40, 40), this);
    auto* cmdEsci = new PictureButton(u"cmdEsci"_s, u":/assets/esci.svg"_s, QSize(40, 40), this);
    auto* commands = new QHBoxLayout;
    commands->addWidget(icoHand);
    commands->addWidget(cmdEsporta);
    commands->addSpacing(12);
    commands->addWidget(cmdEsportaXlsx);
    commands->addStretch(1);
    commands->addWidget(cmdGuida);
    commands->addWidget(cmdEsci);

    m_model = new CellTableModel(kind, this);
    m_grdRecords = new QTableView(this);
    m_grdRecords->setObjectName(u"grdRecords"_s);
    m_grdRecords->setModel(m_model);
    m_grdRecords->setAlternatingRowColors(true);
    m_grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdRecords->setWordWrap(false);
    // Column 0 numbers the rows; fixed sizes let 100k rows lay out at once.
    m_grdRecords->verticalHeader()->hide();
    // Even hidden, the vertical header sets each row's height. Fixed mode with a default size
    // means no row is measured from its content.
    QHeaderView* rows = m_grdRecords->verticalHeader();
    // Lowered so that the style's minimum section size cannot override RowHeight.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(RowHeight);
    QHeaderView* columns = m_grdRecords->horizontalHeader();
    columns->setHighlightSections(false);
    // Section 0 is the position column, and section i + 1 is the kind's column i, matching
    // columnCount().
    columns->resizeSection(0, SpreadsheetExport::PositionWidth);
    for (std::size_t i = 0; i < kind.columns.size(); ++i)
        columns->resizeSection(int(i) + 1, kind.columns[i].gridWidth);

    auto* shpInfo = new QFrame(this);
    shpInfo->setObjectName(u"shpInfo"_s);
    shpInfo->setStyleSheet(u"QFrame#shpInfo { background: #6A5ACD; border-radius: 4px; }"_s);
    m_panInfo = Widgets::label(shpInfo, "panInfo", u"Esportazione archivio in Microsoft Excel."_s);
    m_panInfo->setFont(Widgets::font(u"Tahoma", 12));
    m_panInfo->setStyleSheet(u"color: white; padding: 4px;"_s);
    auto* info = new QHBoxLayout(shpInfo);
    info->setContentsMargins(4, 2, 4, 2);
    info->addWidget(m_panInfo, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(imgLogo);
    layout->addLayout(commands);
    layout->addWidget(m_grdRecords, 1);
    layout->addWidget(shpInfo);

    auto* status = new StatusLine(m_panInfo);
    status->watch(cmdEsporta, u"Esporta l'archivio in formato Microsoft Excel."_s);
    status->watch(cmdEsportaXlsx, u"Esporta in una cartella di lavoro .xlsx, con numeri e date."_s);
    status->watch(cmdGuida, u"Visualizza la pagina della guida sensibile al contesto."_s);
    status->watch(cmdEsci, u"Esci da questo ambiente di lavoro."_s);
    // The background, the grid, the status band and the heading empty it.
    for (QWidget* area : std::initializer_list<QWidget*>{
             this, page, imgLogo, m_grdRecords, m_grdRecords->viewport(), columns,
             columns->viewport(), m_grdRecords->horizontalScrollBar(),
             m_grdRecords->verticalScrollBar(), shpInfo, m_panInfo})
        status->watch(area, QString());

    connect(cmdEsporta, &PictureButton::clicked, this, &ExportWindow::cmdEsportaClick);
    connect(cmdEsportaXlsx, &PictureButton::clicked, this, &ExportWindow::cmdEsportaXlsxClick);
    // Leaving is a plain reject: the window holds nothing to save.
    connect(cmdEsci, &PictureButton::clicked, this, &QDialog::reject);
    // help is captured by value, because the parameter no longer exists when the button is
    // clicked.
    connect(cmdGuida, &PictureButton::clicked, this, [this, help] { showHelp(this, help); });
}

ExportWindow::~ExportWindow() = default;

QString ExportWindow::exportPath() const
{
    // No separator is added between the folder and the kind's file name.
    return platform().programFolder() + QString::fromUtf16(m_kind.fileName);
}

QString ExportWindow::workbookPath() const
{
    // Appending 'x' turns "Conducenti.xls" into "Conducenti.xlsx", in the same folder.
    return exportPath() + u'x';
}

void ExportWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example a restored window, and any
    // later show finds m_filled set. In both cases the grid is not loaded again.
    if (event->spontaneous() || m_filled)
        return;
    m_filled = true;
    // The window is centred on its own screen before the possibly long load starts.
    Widgets::centreOnScreen(this, screen());
    fill();
}

void ExportWindow::fill()
{
    // The table is loaded locally and moved into the model in one step, so the view is reset only
    // once.
    SpreadsheetExport::CellTable table = m_kind.newTable();
    try {
        SpreadsheetExport::load(m_source, m_kind, table);
    } catch (const StorageError&) {
        // The rows read before the failure stay; nothing is said.
    }
    // The grid gets whatever rows were read: the whole file, or the rows read before a
    // StorageError.
    m_model->setTable(std::move(table));
}

void ExportWindow::cmdEsportaClick()
{
    exportTo(exportPath(), false);
}

void ExportWindow::cmdEsportaXlsxClick()
{
    exportTo(workbookPath(), true);
}

void ExportWindow::exportTo(const QString& path, bool workbook)
{
    // Declining returns before any file is touched; both formats ask the same questions.
    if (!Msg::confirm(this, FirstQuestion))
        return;
    // The rows come from the grid, not again from the archive.
    try {
        if (workbook)
            WorkbookExport::save(path, m_kind, m_model->table());
        else
            SpreadsheetExport::save(path, m_kind, m_model->table());
    } catch (const StorageError&) {
        // Typically the file is open in a spreadsheet program: once it is
        // closed the user exports again.
        Msg::plain(this, NotExported);
        // Returns without the second question. The grid is unchanged, so the export can simply be
        // repeated.
        return;
    }
    // Only after a successful save is the user asked whether to open the file; the path goes in
    // quotes and is also named with native separators.
    if (Msg::confirm(this, SecondQuestion))
        TMisc::Open(this, u'"' + path + u'"', u"il file "_s + QDir::toNativeSeparators(path));
}
