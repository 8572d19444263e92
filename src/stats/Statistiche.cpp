/*
 * Runs the statistics window: the user sets a period, a plate, a driver and one year or all, and
 * the window reads the archives through FleetStats, shows the result as tables and charts, and
 * prints, previews or exports it. compute reads and validates the filter, picks the archive files
 * with sources, computes, and hands over to showResult, which fills a StatsTableModel per table
 * tab and the four charts. m_filter, m_allYears, m_sources and m_result are set together in
 * compute and read later by heading, tables, prepared and the export, so those show the last
 * computation. The first computation runs when the window is first shown.
 */
#include "Statistiche.h"

#include "Formats.h"
#include "Guida.h"
#include "Messages.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RecordFile.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "SpreadsheetExport.h"
#include "StatsCharts.h"
#include "StatsReport.h"
#include "StorageError.h"
#include "TripSheetRecord.h"
#include "Widgets.h"
#include "WorkbookExport.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSizePolicy>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using FleetTables::Kind;

namespace {

constexpr int WindowWidth = 1180;
constexpr int WindowHeight = 760;

// Indexed in the same order as Tabs, one entry per table tab; the chart tab comes after them.
const char* const TableNames[] = {"grdVeicoli", "grdConducenti", "grdMesi", "grdNonDocumentati",
                                  "grdNonLeggibili"};
const char16_t* const TabTitles[] = {u"Per veicolo", u"Per conducente", u"Per mese",
                                     u"Km non documentati", u"Dati non leggibili"};
// One name per chart view, matched by index with StatsCharts::All.
const char* const ChartNames[] = {"chtConsumi", "chtCosti", "chtKmMese", "chtImportiMese"};
// The logical size a chart is drawn at for the print: the page's width
// less its margins, at 96 units an inch.
const QSize PrintedChart(1040, 340);

// A field of the filter: its width where there is room, down to least on a
// small screen.
QLineEdit* field(QWidget* parent, const char* name, int maxLength, int least, int width)
{
    // Minimum and maximum width let the layout shrink a field from width down to least; a fixed
    // vertical policy keeps the filter row from growing.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    Widgets::singleLine(edit);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(least);
    edit->setMaximumWidth(width);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return edit;
}

// Empty text means no limit on that side. bad is only ever set, never cleared, so a caller can
// pass in an earlier result.
std::optional<QDate> dateIn(const QLineEdit* edit, bool& bad)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto d = Formats::parseDate(text);
    bad = bad || !d;
    return d;
}

// The table with its cells as a spreadsheet wants them: figures without the
// mark, which says so in a column of its own.
struct ExportTable
{
    std::vector<QString> headers;
    std::vector<SpreadsheetExport::Column> columns;
    SpreadsheetExport::CellTable cells;
};

ExportTable exportTable(const FleetTables::Table& t)
{
    ExportTable e;
    // Only the vehicle, driver and month tables carry reliability, so only they get the extra
    // column.
    const bool figures =
        t.kind == Kind::Vehicles || t.kind == Kind::Drivers || t.kind == Kind::Months;
    for (const FleetTables::Column& c : t.columns)
        e.headers.push_back(c.header);
    if (figures)
        e.headers.push_back(u"Meno di 1.000 km"_s);
    // All headers are in place before this loop, because each column keeps a pointer into its
    // header's text and the vector must not grow after that.
    for (std::size_t i = 0; i < e.headers.size(); ++i) {
        const bool inTable = i < t.columns.size();
        const int decimals = inTable ? t.columns[i].decimals : -1;
        const QString& h = e.headers[i];
        SpreadsheetExport::Column c{};
        c.gridHeader = reinterpret_cast<const char16_t*>(h.utf16());
        c.header = c.gridHeader;
        // Text columns of the table get 200, number columns and the added column 100.
        c.gridWidth = c.width = inTable && !t.columns[i].numeric() ? 200 : 100;
        c.fieldCount = 0;
        // Amounts in euro are typed as money; ratios (per 100 km, per km)
        // as plain numbers, keeping their decimals.
        c.type = decimals < 0                 ? SpreadsheetExport::CellType::Text
                 : decimals == 0              ? SpreadsheetExport::CellType::Count
                 : h.startsWith(u"Importo"_s) ? SpreadsheetExport::CellType::Amount
                                              : SpreadsheetExport::CellType::Quantity;
        // A position and a plate are identifiers, never summed.
        if (h == u"Posizione" || h == u"Targa")
            c.type = SpreadsheetExport::CellType::Identifier;
        e.columns.push_back(c);
    }
    // The cell table is sized to the column count, the added column included, and each row is
    // filled cell by cell with endCell.
    e.cells = SpreadsheetExport::CellTable(int(e.columns.size()));
    for (const auto& row : t.rows) {
        bool unreliable = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const FleetTables::Cell& cell = row[c];
            unreliable = unreliable || cell.unreliable;
            // An unreliable figure is written again from its value with the column's decimals
            // instead of its shown text, so the mark is left out of the spreadsheet.
            e.cells.append(cell.unreliable && cell.value
                               ? FleetTables::number(*cell.value, t.columns[c].decimals)
                               : cell.text);
            e.cells.endCell();
        }
        if (figures) {
            // "sì" when any cell of the row was unreliable, an empty cell otherwise.
            e.cells.append(unreliable ? u"sì"_s : QString());
            e.cells.endCell();
        }
    }
    return e;
}

// Each column as wide as its header or its longest text, measured once per
// column: asking the view to fit them measures every cell, which for a
// fleet of a thousand vehicles costs more than reading the archive. A long
// vehicle or place name does not push the figures out of view.
void fitColumns(QTableView* view, const FleetTables::Table& t)
{
    // The cell text is measured in bold, as the total row is shown, so either weight fits.
    const QFontMetrics cells = view->fontMetrics();
    QFont boldFont = view->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QFontMetrics header = view->horizontalHeader()->fontMetrics();
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const QString* longest = nullptr;
        for (const auto& row : t.rows) {
            // The longest text is picked by character count, so only one string per column is
            // measured.
            if (!longest || row[c].text.size() > longest->size())
                longest = &row[c].text;
        }
        // Header plus 16 against the longest text plus 12, capped at 320: a 60-pixel header gives
        // 76, a 200-pixel text 212, so the column is 212; a 400-pixel text would stop at 320.
        int width = header.horizontalAdvance(t.columns[c].header) + 16;
        if (longest)
            width = std::max(width, bold.horizontalAdvance(*longest) + 12);
        view->setColumnWidth(int(c), std::min(width, 320));
    }
}

} // namespace

void StatsTableModel::setTable(FleetTables::Table table)
{
    // The whole table is replaced, so views are told to reset instead of being told which rows
    // changed.
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int StatsTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and no cell has children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int StatsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant StatsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FleetTables::Cell& cell =
        m_table.rows[std::size_t(index.row())][std::size_t(index.column())];
    // When the table has a total, it is the last row, and only that row comes back in bold.
    const bool total = m_table.hasTotal && index.row() + 1 == rowCount();
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        // Number columns to the right, text to the left, both centred vertically.
        return int((m_table.columns[std::size_t(index.column())].numeric() ? Qt::AlignRight
                                                                           : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        // Unreliable cells explain the mark in their tooltip; the others have none.
        return cell.unreliable ? FleetTables::unreliableNote() : QVariant();
    default:
        return {};
    }
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from the table's columns; every other request goes to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return m_table.columns[std::size_t(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmStatistiche::TfrmStatistiche(QWidget* parent, QString programFolder, QString year)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_folder(std::move(programFolder)), m_year(std::move(year))
{
    setObjectName(u"frmStatistiche"_s);
    setWindowTitle(u" Velandra - Statistiche dei Fogli di Marcia"_s);
    setModal(true);
    Widgets::setGradientBackground(this);
    // On a small screen the tables and charts take the loss; the filter and
    // the commands stay in view.
    QWidget* page = Widgets::dialogPage(this, QSize(WindowWidth, WindowHeight), true);

    auto* heading = Widgets::iconHeading(this, "imgTitolo", u":/assets/totkm.svg"_s,
                                         u"Statistiche della flotta"_s, 16);

    // The filter.
    m_txtDal = field(this, "txtDal", 10, 88, 100);
    m_txtAl = field(this, "txtAl", 10, 88, 100);
    m_txtTarga = field(this, "txtTarga", 30, 70, 110);
    m_txtConduttore = field(this, "txtConduttore", 50, 90, 220);
    for (QLineEdit* date : {m_txtDal, m_txtAl})
        date->setPlaceholderText(u"gg/mm/aaaa"_s);
    m_txtTarga->setPlaceholderText(u"tutte"_s);
    m_txtConduttore->setPlaceholderText(u"tutti"_s);
    m_chkTuttiGliAnni = new QCheckBox(u"Tutti gli anni"_s, this);
    m_chkTuttiGliAnni->setObjectName(u"chkTuttiGliAnni"_s);
    m_chkTuttiGliAnni->setToolTip(
        u"Legge gli archivi di tutti gli anni che si trovano nella cartella del programma."_s);
    // As the default button, Calcola is pressed by Enter from any filter field.
    auto* btnCalcola = Widgets::button(this, "btnCalcola", u"Calcola"_s);
    btnCalcola->setDefault(true);
    btnCalcola->setToolTip(u"Calcola le statistiche per il periodo, la targa e il conducente "
                           u"indicati (Invio)."_s);
    auto* filter = new QHBoxLayout;
    auto caption = [this](const char* name, const QString& text, QWidget* buddy) {
        QLabel* l = Widgets::label(this, name, text);
        l->setBuddy(buddy);
        return l;
    };
    filter->addWidget(caption("lblDal", u"&Dal:"_s, m_txtDal));
    filter->addWidget(m_txtDal);
    filter->addWidget(caption("lblAl", u"&al:"_s, m_txtAl));
    filter->addWidget(m_txtAl);
    filter->addSpacing(8);
    filter->addWidget(caption("lblTarga", u"&Targa:"_s, m_txtTarga));
    filter->addWidget(m_txtTarga, 1);
    filter->addSpacing(8);
    filter->addWidget(caption("lblConduttore", u"C&onducente:"_s, m_txtConduttore));
    filter->addWidget(m_txtConduttore, 2);
    filter->addSpacing(8);
    filter->addWidget(m_chkTuttiGliAnni);
    filter->addStretch(1);
    filter->addWidget(btnCalcola);

    m_lblArchivi = Widgets::label(this, "lblArchivi", QString());
    m_lblArchivi->setWordWrap(true);
    auto* lblMetodo = Widgets::label(this, "lblMetodo", FleetTables::methodLine());
    lblMetodo->setWordWrap(true);
    m_lblNota = Widgets::label(this, "lblNota", FleetTables::unreliableNote());
    m_lblNota->setWordWrap(true);
    for (QLabel* l : {lblMetodo, m_lblNota})
        l->setFont(Widgets::font(u"Verdana", 8));

    m_tabStatistiche = new QTabWidget(this);
    m_tabStatistiche->setObjectName(u"tabStatistiche"_s);
    // One model and one read-only table view per entry of Tabs, added in order, so the tab index
    // equals the model index.
    for (std::size_t i = 0; i < Tabs.size(); ++i) {
        m_models[i] = new StatsTableModel(this);
        auto* view = new QTableView(this);
        view->setObjectName(QLatin1StringView(TableNames[i]));
        view->setModel(m_models[i]);
        view->setAlternatingRowColors(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->horizontalHeader()->setHighlightSections(false);
        m_tabStatistiche->addTab(view, QString::fromUtf16(TabTitles[i]));
    }
    auto* charts = new QWidget(this);
    charts->setObjectName(u"pagGrafici"_s);
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(4, 4, 4, 4);
    // Two charts to a row: index 0 and 1 on the first row, 2 and 3 on the second.
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        m_charts[i] = new QChartView(charts);
        m_charts[i]->setObjectName(QLatin1StringView(ChartNames[i]));
        m_charts[i]->setRenderHint(QPainter::Antialiasing);
        m_charts[i]->setMinimumSize(160, 90);
        grid->addWidget(m_charts[i], int(i) / 2, int(i) % 2);
    }
    m_tabStatistiche->addTab(charts, u"Grafici"_s);

    // The commands.
    auto* btnAnteprima = Widgets::button(this, "btnAnteprima", u"Anteprima"_s);
    auto* btnStampa = Widgets::button(this, "btnStampa", u"Stampa"_s);
    auto* btnEsporta = Widgets::button(this, "btnEsporta", u"Esporta"_s);
    auto* btnGuida = Widgets::button(this, "btnGuida", u"Guida"_s);
    auto* btnChiudi = Widgets::button(this, "btnChiudi", u"Chiudi"_s);
    btnAnteprima->setToolTip(u"Mostra le tabelle e i grafici come saranno stampati."_s);
    btnStampa->setToolTip(u"Stampa le tabelle e i grafici (Ctrl+P)."_s);
    btnEsporta->setToolTip(
        u"Esporta la tabella in vista in un file di Microsoft Excel (Ctrl+E)."_s);
    btnGuida->setToolTip(u"Visualizza la pagina della guida (F1)."_s);
    btnChiudi->setToolTip(u"Chiude le statistiche (Esc)."_s);
    // With auto-default off, Enter never presses these buttons, only Calcola.
    for (QPushButton* b : {btnAnteprima, btnStampa, btnEsporta, btnGuida, btnChiudi})
        b->setAutoDefault(false);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnAnteprima);
    commands->addWidget(btnStampa);
    commands->addWidget(btnEsporta);
    commands->addStretch(1);
    commands->addWidget(btnGuida);
    commands->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(heading);
    layout->addLayout(filter);
    layout->addWidget(m_lblArchivi);
    layout->addWidget(lblMetodo);
    layout->addWidget(m_lblNota);
    layout->addWidget(m_tabStatistiche, 1);
    layout->addLayout(commands);

    connect(btnCalcola, &QPushButton::clicked, this, &TfrmStatistiche::btnCalcolaClick);
    connect(btnAnteprima, &QPushButton::clicked, this, &TfrmStatistiche::btnAnteprimaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStatistiche::btnStampaClick);
    connect(btnEsporta, &QPushButton::clicked, this, &TfrmStatistiche::btnEsportaClick);
    connect(btnGuida, &QPushButton::clicked, this,
            [this] { showHelp(this, HelpTopic::TripSheets); });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Clearing the dates drops the year's limits; unticking the box does not put them back.
    connect(m_chkTuttiGliAnni, &QCheckBox::toggled, this, [this](bool all) {
        // Every year: the period of one year would hide the others.
        if (all) {
            m_txtDal->clear();
            m_txtAl->clear();
        }
    });
    // Each shortcut clicks its button, so the key and the button run the same code.
    auto key = [this](const QKeySequence& keys, QPushButton* button) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_P), btnStampa);
    key(QKeySequence(Qt::CTRL | Qt::Key_E), btnEsporta);
    key(QKeySequence(Qt::Key_F1), btnGuida);

    // The year chosen in the menu, whole.
    const int y = m_year.toInt();
    // The period starts as the whole year the window was opened for.
    m_txtDal->setText(Formats::date(QDate(y, 1, 1)));
    m_txtAl->setText(Formats::date(QDate(y, 12, 31)));
    QWidget* const order[] = {m_txtDal,          m_txtAl,    m_txtTarga,       m_txtConduttore,
                              m_chkTuttiGliAnni, btnCalcola, m_tabStatistiche, btnAnteprima,
                              btnStampa,         btnEsporta, btnGuida,         btnChiudi};
    // Each widget is linked to the next, which gives Tab the order of the list.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

TfrmStatistiche::~TfrmStatistiche() = default;

void TfrmStatistiche::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_computed limits the computation to the first time the window is shown; later shows keep
    // the result already there.
    if (!m_computed) {
        m_computed = true;
        compute();
        m_txtDal->setFocus();
    }
}

std::vector<FleetStats::Source> TfrmStatistiche::sources() const
{
    // With all years, every archive found in the folder is read.
    if (m_allYears)
        return FleetStats::archivesIn(m_folder);
    // A year with no archive yet has nothing to say, and is not created.
    const QString path = m_folder + m_year + u".fdm"_s;
    if (!QFileInfo::exists(path))
        return {};
    return {{RecordFile::nativePath(path), m_year}};
}

bool TfrmStatistiche::compute()
{
    FleetStats::Filter f;
    for (QLineEdit* edit : {m_txtDal, m_txtAl}) {
        // bad is reset for each field, so the warning and focus go to the field that failed; the
        // first bad field ends the computation.
        bool bad = false;
        (edit == m_txtDal ? f.from : f.to) = dateIn(edit, bad);
        if (bad) {
            Msg::warning(this, u"Attenzione: indicare le date del periodo nella forma "
                               u"gg/mm/aaaa, oppure lasciarle vuote."_s);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // The order of the dates is checked only when both are given.
    if (f.from && f.to && *f.from > *f.to) {
        Msg::warning(this, u"Attenzione: la data iniziale del periodo viene dopo quella finale."_s);
        m_txtDal->setFocus();
        return false;
    }
    f.plate = m_txtTarga->text().trimmed();
    f.driver = m_txtConduttore->text().trimmed();
    // The filter and the all-years choice are stored before reading, so a failed read still leaves
    // the heading describing what was asked.
    m_allYears = m_chkTuttiGliAnni->isChecked();
    m_filter = f;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // sources() runs inside the try, so a StorageError while listing the archives is caught
        // like one while reading them.
        m_sources = sources();
        m_result = FleetStats::compute(m_sources, f);
        QApplication::restoreOverrideCursor();
    } catch (const StorageError&) {
        // The wait cursor is restored on both paths; on a failure the result is emptied and shown,
        // so the tables do not keep figures from an earlier filter.
        QApplication::restoreOverrideCursor();
        m_result = {};
        showResult();
        Msg::warning(this, Messages::archiveAccess());
        return false;
    }
    showResult();
    return true;
}

QString TfrmStatistiche::heading() const
{
    QString archives;
    if (m_allYears) {
        QStringList years;
        for (const FleetStats::Source& s : m_sources)
            years << s.label;
        // With all years, the labels of the archives actually read are listed, or "nessun
        // archivio" when the folder had none.
        archives = years.isEmpty() ? u"nessun archivio"_s : u"archivi "_s + years.join(u", "_s);
    } else {
        archives = u"archivio "_s + m_year;
    }
    // For example "archivio 2024, <period>: 40 fogli nel periodo su 55 letti", then the plate and
    // the driver when given.
    QString text =
        u"%1, %2: %3 fogli nel periodo su %4 letti"_s.arg(archives, FleetTables::period(m_filter))
            .arg(m_result.total.sheets)
            .arg(m_result.sheetsRead);
    if (!m_filter.plate.isEmpty())
        text += u"; targa "_s + m_filter.plate;
    if (!m_filter.driver.isEmpty())
        text += u"; conducente "_s + m_filter.driver +
                u" (i km non documentati si contano su tutti i fogli dei suoi veicoli)"_s;
    return text + u'.';
}

std::vector<FleetTables::Table> TfrmStatistiche::tables() const
{
    std::vector<FleetTables::Table> out;
    // One table per entry of Tabs, in that order, built afresh from m_result.
    for (Kind k : Tabs)
        out.push_back(FleetTables::table(m_result, k));
    return out;
}

void TfrmStatistiche::showResult()
{
    // A single year whose archive file does not exist gets its own message instead of the heading.
    const bool missing = !m_allYears && m_sources.empty();
    m_lblArchivi->setText(
        missing ? u"L'archivio dell'anno %1 non contiene ancora nessun foglio."_s.arg(m_year)
                : heading());
    std::vector<FleetTables::Table> all = tables();
    for (std::size_t i = 0; i < Tabs.size(); ++i) {
        // The table is moved into the model, so the column fitting reads it back from the model.
        m_models[i]->setTable(std::move(all[i]));
        auto* view = static_cast<QTableView*>(m_tabStatistiche->widget(int(i)));
        fitColumns(view, m_models[i]->table());
    }
    // The tabs of the lists say how many rows they hold.
    m_tabStatistiche->setTabText(3, u"Km non documentati (%1)"_s.arg(m_result.gaps.size()));
    m_tabStatistiche->setTabText(4, u"Dati non leggibili (%1)"_s.arg(m_result.unreadable.size()));
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        StatsCharts::fill(m_charts[i]->chart(), m_result, StatsCharts::All[i]);
    }
}

void TfrmStatistiche::btnCalcolaClick()
{
    compute();
}

PreparedReport TfrmStatistiche::prepared()
{
    std::vector<QImage> charts;
    // Each chart drawn as an image at the PrintedChart size.
    for (QChartView* view : m_charts)
        charts.push_back(StatsCharts::image(view->chart(), PrintedChart, 2));
    // The heading, the tables and the chart images go into one report, which is prepared with the
    // platform's current time.
    Report report = StatsReport::make(heading(), tables(), charts);
    return report.prepare(platform().now());
}

void TfrmStatistiche::btnAnteprimaClick()
{
    try {
        // A failure to build the report or to show it is reported the same way as one while
        // printing.
        ReportPreview preview(this, prepared(), u"Statistiche "_s + m_year);
        platform().showModal(preview);
    } catch (const ReportError&) {
        Msg::warning(this, Messages::printFailed());
    }
}

void TfrmStatistiche::btnStampaClick()
{
    try {
        platform().print(this, prepared());
    } catch (const ReportError&) {
        Msg::warning(this, Messages::printFailed());
    }
}

void TfrmStatistiche::btnEsportaClick()
{
    // Clamped so that when the chart tab, which comes after the tables, is current, the last table
    // is exported instead.
    const int tab = std::min<int>(m_tabStatistiche->currentIndex(), int(Tabs.size()) - 1);
    const FleetTables::Table& table = m_models[std::size_t(tab)]->table();
    // The proposed name is in the program folder and names the year, or all years, and the table's
    // tab title in lower case.
    const QString proposed =
        m_folder + u"Statistiche %1 - %2.xls"_s.arg(m_allYears ? u"tutti gli anni"_s : m_year,
                                                    QString::fromUtf16(TabTitles[tab]).toLower());
    const QString path = platform().chooseSaveFile(
        this, u"Esporta la tabella"_s, proposed,
        u"Foglio di Microsoft Excel (*.xls);;Cartella di lavoro di Excel (*.xlsx)"_s);
    // An empty path means the user cancelled the choice.
    if (path.isEmpty())
        return;
    const ExportTable e = exportTable(table);
    const SpreadsheetExport::Kind kind{TripSheetFields::layout(), e.columns, u"Statistiche",
                                       u"Statistiche.xls"};
    try {
        // The extension picks the format: a workbook name goes to WorkbookExport, any other to the
        // older spreadsheet format.
        if (WorkbookExport::isWorkbookName(path))
            WorkbookExport::save(path, kind, e.cells);
        else
            SpreadsheetExport::save(path, kind, e.cells);
    } catch (const StorageError&) {
        // A storage failure stops with a message and no confirmation.
        Msg::plain(this, u"Attenzione: la tabella non è stata esportata. Se il file è aperto in "
                         u"un altro programma, chiuderlo e riprovare."_s);
        return;
    }
    Msg::information(this, u"La tabella è stata esportata nel file:\n\r\n\r"_s +
                               QDir::toNativeSeparators(path));
}
