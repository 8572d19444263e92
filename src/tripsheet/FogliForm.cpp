// The controls of the trip-sheet editor and where they stand; the behaviour
// is in Fogli.cpp.
#include "Fogli.h"
#include "FogliCommands.h"

#include "Avvisi.h"
#include "PictureButton.h"
#include "RecordForm.h"
#include "TripSheetRecord.h"
#include "Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fields the user does not type into: dates come from the date picker or
// from New, totals from the two CALCOLA buttons.
bool isReadOnly(QLatin1StringView name)
{
    return name.startsWith("Data"_L1) || name == "LitriTot"_L1 || name == "ImportoTot"_L1 ||
           name == "KmPercorsi"_L1;
}

int widthFor(QLatin1StringView name, int capacity)
{
    if (name.startsWith("Data"_L1))
        return 92;
    if (name.startsWith("Ora"_L1))
        return 52;
    if (name.startsWith("Km"_L1) || name.startsWith("Importo"_L1))
        return 96;
    if (name.startsWith("Litri"_L1))
        return name == "LitriTot"_L1 ? 96 : 56;
    return capacity >= 100 ? 0 : 150; // 0: let the layout stretch it
}

QLabel* heading(QWidget* parent, const char* name, const QString& text)
{
    QLabel* l = Widgets::label(parent, name, text);
    l->setFont(Widgets::font(u"Tahoma", 8, true));
    l->setStyleSheet(u"color: #1F3A5F;"_s);
    return l;
}

QFrame* whiteGroup(QWidget* parent)
{
    auto* g = new QFrame(parent);
    g->setStyleSheet(u"QFrame { background: white; border-radius: 6px; } QLabel { background: "
                     u"transparent; }"_s);
    auto* layout = new QHBoxLayout(g);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    return g;
}

QFrame* panel(QWidget* parent, const char* name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1StringView(name));
    p->setStyleSheet(u"QFrame#%1 { background: rgba(255,255,255,150); border-radius: 8px; }"_s.arg(
        QLatin1StringView(name)));
    return p;
}

struct Column
{
    const char* name;
    QString heading;
    QWidget* control;
};

// A row of controls, each under its heading.
void addColumns(QGridLayout* grid, QWidget* panel, std::initializer_list<Column> columns)
{
    int col = 0;
    for (const Column& c : columns) {
        grid->addWidget(heading(panel, c.name, c.heading), 0, col);
        grid->addWidget(c.control, 1, col++);
    }
}

// A framed section of controls, each under its heading.
QFrame* section(QWidget* parent, const char* name, std::initializer_list<Column> columns)
{
    QFrame* p = panel(parent, name);
    auto* grid = new QGridLayout(p);
    for (const Column& c : columns)
        c.control->setParent(p);
    addColumns(grid, p, columns);
    return p;
}

// A small picture of a section; the pointer over it empties the status line.
QLabel* icon(QWidget* parent, const char* name, const QString& asset)
{
    return new Picture(QLatin1StringView(name), u":/assets/"_s + asset + u".svg"_s, QSize(28, 28),
                       parent);
}

struct FieldColumn
{
    const char* name;
    QString heading;
    QString group; // the record fields of the column: group + 01, 02, ...
};

// Repeated rows (legs, refuelling stops): one column per field group, one
// row per member, the headings above.
void addFieldGrid(QGridLayout* grid, QWidget* panel, const RecordForm& form, int firstColumn,
                  std::initializer_list<FieldColumn> columns, int rows)
{
    int col = firstColumn;
    for (const FieldColumn& c : columns) {
        grid->addWidget(heading(panel, c.name, c.heading), 0, col);
        for (int row = 1; row <= rows; ++row)
            grid->addWidget(form.edit(TripSheetFields::numbered(c.group, row)), row, col);
        ++col;
    }
}

} // namespace

void TfrmFogli::buildForm(Commands& c)
{
    auto* panMain = new QWidget(this);
    panMain->setObjectName(u"shpContainer"_s);
    panMain->setMaximumWidth(1240);

    // Every record field gets its edit, named after it.
    for (const FieldSpec& f : TripSheetFields::Table) {
        auto* e = new QLineEdit(panMain);
        e->setObjectName(RecordForm::editName(f.latin1Name()));
        Widgets::singleLine(e);
        e->setMaxLength(f.capacity);
        e->setReadOnly(isReadOnly(f.latin1Name()));
        if (f.latin1Name().startsWith("Km"_L1))
            e->setAlignment(Qt::AlignRight);
        if (const int w = widthFor(f.latin1Name(), f.capacity))
            e->setFixedWidth(w);
    }
    m_form = std::make_unique<RecordForm>(panMain, TripSheetFields::layout());
    auto field = [this](const QString& name) { return m_form->edit(name); };
    QLineEdit* txtNumFoglio = field(u"NumFoglio"_s);
    txtNumFoglio->setFont(Widgets::font(u"Verdana", 12, true)); // brown: its field rule

    // Command bar, six groups.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    c.build(panMain);
    int groupNumber = 0;
    for (const auto& group : c.groups()) {
        QFrame* g = whiteGroup(panMain);
        g->setObjectName(u"shpPulsanti%1"_s.arg(++groupNumber, 2, 10, QLatin1Char('0')));
        for (QWidget* w : group) {
            w->setParent(g);
            g->layout()->addWidget(w);
        }
        bar->addWidget(g);
    }
    bar->addStretch(1);
    auto* sign = new QToolButton(panMain);
    bar->addWidget(sign, 0, Qt::AlignVCenter);
    m_lblPosizione = c.lblPosizione;

    // Header row: the sheet number, the opening, the closing and the office,
    // each in a frame of its own.
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(section(panMain, "bkgNumFoglio",
                                 {{"imgNumFoglio", u"FOGLIO DI MARCIA N."_s, txtNumFoglio}}));
    headerRow->addWidget(
        section(panMain, "bkgDataApertura",
                {{"lblDataApertura", u"Data apertura:"_s, field(u"DataApertura"_s)},
                 {"lblOraApertura", u"Ora apertura:"_s, field(u"OraApertura"_s)}}));
    headerRow->addWidget(
        section(panMain, "bkgDataChiusura",
                {{"lblDataChiusura", u"Data chiusura:"_s, field(u"DataChiusura"_s)},
                 {"lblOraChiusura", u"Ora chiusura:"_s, field(u"OraChiusura"_s)}}));
    headerRow->addWidget(section(panMain, "bkgUfficio",
                                 {{"lblUfficio", u"Ufficio emittente:"_s, field(u"Ufficio"_s)}}),
                         1);

    // Driver and vehicle row; the import arrow stands right of the driver.
    auto* conduttore = new QWidget(panMain);
    auto* pair = new QHBoxLayout(conduttore);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(2);
    field(u"Conduttore"_s)->setMinimumWidth(220);
    pair->addWidget(field(u"Conduttore"_s));
    c.impConduttore->setParent(conduttore);
    pair->addWidget(c.impConduttore);
    auto* driverRow = new QHBoxLayout;
    driverRow->addWidget(section(panMain, "bkgConduttore",
                                 {{"lblConduttore", u"Conduttore:"_s, conduttore},
                                  {"lblTelCel", u"Tel. cellulare:"_s, field(u"TelCel"_s)}}));
    driverRow->addWidget(
        section(panMain, "bkgVeicolo",
                {{"lblVeicolo", u"Marca e modello veicolo:"_s, field(u"Veicolo"_s)},
                 {"lblTarga", u"Targa:"_s, field(u"Targa"_s)}}),
        1);

    // Eight legs, one row each: departure, then arrival.
    QFrame* legs = panel(panMain, "bkgTratte");
    auto* l = new QGridLayout(legs);
    l->setVerticalSpacing(2);
    addFieldGrid(l, legs, *m_form, 1,
                 {{"imgDataPar", u"Data partenza"_s, u"DataPar"_s},
                  {"imgOraPar", u"Ora"_s, u"OraPar"_s},
                  {"imgKmPar", u"Km partenza"_s, u"KmPar"_s},
                  {"imgLuogoPar", u"Luogo di partenza"_s, u"LuogoPar"_s},
                  {"imgDataArr", u"Data arrivo"_s, u"DataArr"_s},
                  {"imgOraArr", u"Ora"_s, u"OraArr"_s},
                  {"imgKmArr", u"Km arrivo"_s, u"KmArr"_s},
                  {"imgLuogoArr", u"Luogo di arrivo"_s, u"LuogoArr"_s}},
                 8);
    for (int leg = 1; leg <= 8; ++leg)
        l->addWidget(heading(legs, "", QString::number(leg)), leg, 0);
    l->setColumnStretch(4, 1);
    l->setColumnStretch(8, 1);

    // Refuelling panel, bottom left.
    QFrame* fuel = panel(panMain, "bkgRifornimenti");
    auto* r = new QGridLayout(fuel);
    r->setVerticalSpacing(2);
    r->addWidget(icon(fuel, "icoRifornimenti", u"pompa"_s), 1, 0, 3, 1, Qt::AlignTop);
    addFieldGrid(r, fuel, *m_form, 1,
                 {{"imgDataRif", u"Data"_s, u"DataRif"_s},
                  {"imgOraRif", u"Ora"_s, u"OraRif"_s},
                  {"imgStazione", u"Distributore"_s, u"Stazione"_s},
                  {"imgLitri", u"Litri"_s, u"Litri"_s},
                  {"imgImporto", u"Importo"_s, u"Importo"_s}},
                 3);
    r->addWidget(c.btnCalcolaRif, 4, 3, Qt::AlignRight);
    r->addWidget(field(u"LitriTot"_s), 4, 4);
    r->addWidget(field(u"ImportoTot"_s), 4, 5);
    r->setColumnStretch(3, 1);
    r->setRowStretch(5, 1);
    // The notices take the room the kilometre panel beside leaves under the
    // stops; hidden or shown, they move nothing.
    m_lblAvvisi = new NoticeStrip(fuel);
    r->addWidget(m_lblAvvisi, 5, 0, 1, 6);
    m_lblAvvisi->addSign(sign, [this] {
        if (auto* scroller = findChild<QScrollArea*>(u"scrCampi"_s))
            scroller->ensureWidgetVisible(m_lblAvvisi, 0, 0);
    });

    // Kilometre panel, bottom right.
    QFrame* km = panel(panMain, "bkgCalcoloKm");
    auto* k = new QGridLayout(km);
    k->addWidget(icon(km, "icoCalcoloKm", u"contakm"_s), 0, 0, 4, 1, Qt::AlignTop);
    k->addWidget(heading(km, "imgKmPartenza", u"Km alla partenza"_s), 0, 1);
    k->addWidget(field(u"KmPartenza"_s), 1, 1);
    k->addWidget(heading(km, "imgKmRientro", u"Km al rientro"_s), 2, 1);
    k->addWidget(field(u"KmRientro"_s), 3, 1);
    k->addWidget(c.btnCalcolaKm, 4, 1);
    k->addWidget(icon(km, "icoTotKm", u"totkm"_s), 5, 0, 2, 1, Qt::AlignBottom);
    k->addWidget(heading(km, "imgKmPercorsi", u"Km percorsi"_s), 5, 1);
    field(u"KmPercorsi"_s)->setFixedWidth(140);
    k->addWidget(field(u"KmPercorsi"_s), 6, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fuel, 1);
    bottom->addWidget(km);

    m_panInfo =
        Widgets::label(panMain, "panInfo", u"Pronto per archiviare un nuovo Foglio di Marcia..."_s);
    m_panInfo->setFrameShape(QFrame::StyledPanel);
    m_panInfo->setFont(Widgets::font(u"Tahoma", 12));
    m_panInfo->setStyleSheet(u"background: #1F3A5F; color: white; padding: 4px;"_s);

    // The hidden state of the editor.
    m_lblFile = Widgets::hiddenLabel(panMain, "lblFile");
    m_lblInizio = Widgets::hiddenLabel(panMain, "lblInizio", u"1"_s);
    for (const char* name : {"memLitri01", "memLitri02", "memLitri03"})
        Widgets::hiddenLabel(panMain, name, u"0"_s);
    for (const char* name : {"memImporto01", "memImporto02", "memImporto03"})
        Widgets::hiddenLabel(panMain, name, u"0,00"_s);
    m_btnFocus = Widgets::button(panMain, "btnFocus", QString());
    m_btnFocus->hide();

    // The sheet's fields scroll where the screen is small; the command bar
    // above them and the status line below stay in view.
    auto* fields = new QWidget(panMain);
    fields->setObjectName(u"panCampi"_s);
    auto* sheet = new QVBoxLayout(fields);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addLayout(headerRow);
    sheet->addLayout(driverRow);
    sheet->addWidget(legs);
    sheet->addLayout(bottom);
    sheet->addStretch(1);

    auto* main = new QVBoxLayout(panMain);
    main->addLayout(bar);
    main->addWidget(Widgets::scrollingPart(fields, "scrCampi"), 1);
    main->addWidget(m_panInfo);

    auto* window = new QHBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(panMain, 1, Qt::AlignHCenter);
}
