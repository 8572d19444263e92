// The controls of the trip-sheet editor and where they stand; the behaviour
// is in Fogli.cpp.
#include "Fogli.h"
#include "FogliCommands.h"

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
    txtNumFoglio->setFont(Widgets::font(u"Verdana", 12, true));
    txtNumFoglio->setStyleSheet(u"color: #8B4513;"_s);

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
    m_lblPosizione = c.lblPosizione;

    // Header row.
    QFrame* header = panel(panMain, "bkgNumFoglio");
    auto* h = new QGridLayout(header);
    h->addWidget(heading(header, "imgNumFoglio", u"FOGLIO DI MARCIA N."_s), 0, 0);
    h->addWidget(txtNumFoglio, 1, 0);
    h->addWidget(heading(header, "lblDataApertura", u"Data apertura:"_s), 0, 1);
    h->addWidget(field(u"DataApertura"_s), 1, 1);
    h->addWidget(heading(header, "lblOraApertura", u"Ora apertura:"_s), 0, 2);
    h->addWidget(field(u"OraApertura"_s), 1, 2);
    h->addWidget(heading(header, "lblDataChiusura", u"Data chiusura:"_s), 0, 3);
    h->addWidget(field(u"DataChiusura"_s), 1, 3);
    h->addWidget(heading(header, "lblOraChiusura", u"Ora chiusura:"_s), 0, 4);
    h->addWidget(field(u"OraChiusura"_s), 1, 4);
    h->addWidget(heading(header, "lblUfficio", u"Ufficio emittente:"_s), 0, 5);
    h->addWidget(field(u"Ufficio"_s), 1, 5);
    h->setColumnStretch(5, 1);

    // Driver and vehicle row.
    QFrame* driver = panel(panMain, "bkgConduttore");
    auto* d = new QGridLayout(driver);
    d->addWidget(heading(driver, "lblConduttore", u"Conduttore:"_s), 0, 0);
    auto* conduttore = new QHBoxLayout;
    conduttore->setSpacing(2);
    field(u"Conduttore"_s)->setMinimumWidth(220);
    conduttore->addWidget(field(u"Conduttore"_s));
    c.impConduttore->setParent(driver);
    conduttore->addWidget(c.impConduttore);
    d->addLayout(conduttore, 1, 0);
    d->addWidget(heading(driver, "lblTelCel", u"Tel. cellulare:"_s), 0, 1);
    d->addWidget(field(u"TelCel"_s), 1, 1);
    d->addWidget(heading(driver, "lblVeicolo", u"Marca e modello veicolo:"_s), 0, 2);
    d->addWidget(field(u"Veicolo"_s), 1, 2);
    d->addWidget(heading(driver, "lblTarga", u"Targa:"_s), 0, 3);
    d->addWidget(field(u"Targa"_s), 1, 3);
    d->setColumnStretch(2, 1);

    // Eight legs, one row each: departure, then arrival.
    QFrame* legs = panel(panMain, "bkgTratte");
    auto* l = new QGridLayout(legs);
    l->setVerticalSpacing(2);
    const char* const legHeadings[][2] = {
        {"imgDataPar", "Data partenza"}, {"imgOraPar", "Ora"},
        {"imgKmPar", "Km partenza"},     {"imgLuogoPar", "Luogo di partenza"},
        {"imgDataArr", "Data arrivo"},   {"imgOraArr", "Ora"},
        {"imgKmArr", "Km arrivo"},       {"imgLuogoArr", "Luogo di arrivo"},
    };
    const QString legGroups[] = {u"DataPar"_s, u"OraPar"_s, u"KmPar"_s, u"LuogoPar"_s,
                                 u"DataArr"_s, u"OraArr"_s, u"KmArr"_s, u"LuogoArr"_s};
    for (int col = 0; col < 8; ++col) {
        l->addWidget(heading(legs, legHeadings[col][0], QString::fromUtf8(legHeadings[col][1])), 0,
                     col + 1);
        for (int leg = 1; leg <= 8; ++leg)
            l->addWidget(field(legGroups[col] + u"%1"_s.arg(leg, 2, 10, QLatin1Char('0'))), leg,
                         col + 1);
    }
    for (int leg = 1; leg <= 8; ++leg)
        l->addWidget(heading(legs, "", QString::number(leg)), leg, 0);
    l->setColumnStretch(4, 1);
    l->setColumnStretch(8, 1);

    // Refuelling panel, bottom left.
    QFrame* fuel = panel(panMain, "bkgRifornimenti");
    auto* r = new QGridLayout(fuel);
    r->setVerticalSpacing(2);
    const char* const fuelHeadings[][2] = {
        {"imgDataRif", "Data"}, {"imgOraRif", "Ora"},      {"imgStazione", "Distributore"},
        {"imgLitri", "Litri"},  {"imgImporto", "Importo"},
    };
    const QString fuelGroups[] = {u"DataRif"_s, u"OraRif"_s, u"Stazione"_s, u"Litri"_s,
                                  u"Importo"_s};
    for (int col = 0; col < 5; ++col) {
        r->addWidget(heading(fuel, fuelHeadings[col][0], QString::fromUtf8(fuelHeadings[col][1])),
                     0, col);
        for (int stop = 1; stop <= 3; ++stop)
            r->addWidget(field(fuelGroups[col] + u"%1"_s.arg(stop, 2, 10, QLatin1Char('0'))), stop,
                         col);
    }
    r->addWidget(c.btnCalcolaRif, 4, 2, Qt::AlignRight);
    r->addWidget(field(u"LitriTot"_s), 4, 3);
    r->addWidget(field(u"ImportoTot"_s), 4, 4);
    r->setColumnStretch(2, 1);
    r->setRowStretch(5, 1);

    // Kilometre panel, bottom right.
    QFrame* km = panel(panMain, "bkgCalcoloKm");
    auto* k = new QGridLayout(km);
    k->addWidget(heading(km, "imgKmPartenza", u"Km alla partenza"_s), 0, 0);
    k->addWidget(field(u"KmPartenza"_s), 1, 0);
    k->addWidget(heading(km, "imgKmRientro", u"Km al rientro"_s), 2, 0);
    k->addWidget(field(u"KmRientro"_s), 3, 0);
    k->addWidget(c.btnCalcolaKm, 4, 0);
    k->addWidget(heading(km, "imgKmPercorsi", u"Km percorsi"_s), 5, 0);
    field(u"KmPercorsi"_s)->setFixedWidth(140);
    k->addWidget(field(u"KmPercorsi"_s), 6, 0);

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

    auto* main = new QVBoxLayout(panMain);
    main->addLayout(bar);
    main->addWidget(header);
    main->addWidget(driver);
    main->addWidget(legs);
    main->addLayout(bottom);
    main->addStretch(1);
    main->addWidget(m_panInfo);

    auto* outer = new QHBoxLayout(this);
    outer->addStretch(0);
    outer->addWidget(panMain, 1);
    outer->addStretch(0);
}
