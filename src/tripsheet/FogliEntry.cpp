/*
 * Gives each field of the trip-sheet editor its entry rule and sets the Enter and tab order.
 * ruleFor derives a rule from the record field's name alone: fill colour, key filter, text colour
 * and leaving action. install applies that rule to every field of the record table, then walks
 * chainNames, turning each txt name into its edit and the two button names into the CALCOLA
 * buttons. That sequence becomes both the tab order and the FieldEntry chain. checkedOnLeaving
 * relies on the same object names, so a renamed field must be changed in all three places.
 */
#include "FogliEntry.h"

#include "FieldEntry.h"
#include "RecordForm.h"
#include "SheetMath.h"
#include "TripSheetRecord.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const QColor AliceBlue(0xF0, 0xF8, 0xFF);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor LightSteelBlue(0xB0, 0xC4, 0xDE);
const QColor SaddleBrown(0x8B, 0x45, 0x13); // the sheet number

// Leg fields are those whose name holds Par0 or Arr0, e.g. DataPar03 or KmArr08; they get a white
// fill, the other fields Alice blue.
bool isLeg(QLatin1StringView n)
{
    return n.contains("Par0"_L1) || n.contains("Arr0"_L1);
}

FieldEntry::Rule ruleFor(QLatin1StringView n)
{
    using Keys = FieldEntry::Keys;
    using Leaving = FieldEntry::Leaving;
    // The totals are tested first because their rule replaces everything; otherwise LitriTot and
    // ImportoTot would fall into the Litri and Importo branches below.
    if (n == "LitriTot"_L1 || n == "ImportoTot"_L1 || n == "KmPercorsi"_L1)
        return {.base = LightSteelBlue,
                .highlight = false,
                .keys = Keys::Total,
                .leaving = Leaving::Trim};
    FieldEntry::Rule r{.base = isLeg(n) ? White : AliceBlue};
    // Branch order matters: KmPar02 keeps its white leg fill and only gets digit keys, while
    // Litri02 and KmPartenza get a whole new rule with Alice blue, digit keys and trimming, and
    // Importo02 gets digit-and-comma keys with an amount normalised on leaving.
    if (n == "NumFoglio"_L1)
        r.text = SaddleBrown;
    else if (n.startsWith("Data"_L1))
        r.keys = Keys::Date;
    else if (n.startsWith("KmPar"_L1) || n.startsWith("KmArr"_L1))
        r.keys = Keys::Digits;
    else if (n.startsWith("Litri"_L1) || n == "KmPartenza"_L1 || n == "KmRientro"_L1)
        r = {.base = AliceBlue, .keys = Keys::Digits, .leaving = Leaving::Trim};
    else if (n.startsWith("Importo"_L1))
        r = {.base = AliceBlue,
             .keys = Keys::DigitsComma,
             .leaving = Leaving::Custom,
             .normalise = [](const QString& t) { return SheetMath::normaliseAmount(t); }};
    return r;
}

} // namespace

namespace FogliEntry {

// Ten header fields, the eight legs with departure before arrival, the three stops, then the
// totals and kilometre block with the CALCOLA buttons in place: 10 + 64 + 15 + 7 = 96 entries.
std::vector<QString> chainNames()
{
    std::vector<QString> names = {u"txtNumFoglio"_s,    u"txtDataApertura"_s, u"txtOraApertura"_s,
                                  u"txtDataChiusura"_s, u"txtOraChiusura"_s,  u"txtUfficio"_s,
                                  u"txtConduttore"_s,   u"txtTelCel"_s,       u"txtVeicolo"_s,
                                  u"txtTarga"_s};
    for (int leg = 1; leg <= 8; ++leg) {
        for (const char16_t* part : {u"DataPar", u"OraPar", u"KmPar", u"LuogoPar", u"DataArr",
                                     u"OraArr", u"KmArr", u"LuogoArr"})
            names.push_back(u"txt"_s + TripSheetFields::numbered(part, leg));
    }
    for (int stop = 1; stop <= 3; ++stop) {
        for (const char16_t* part : {u"DataRif", u"OraRif", u"Stazione", u"Litri", u"Importo"})
            names.push_back(u"txt"_s + TripSheetFields::numbered(part, stop));
    }
    for (const char16_t* name :
         {u"btnCalcolaRif", u"txtLitriTot", u"txtImportoTot", u"txtKmPartenza", u"txtKmRientro",
          u"btnCalcolaKm", u"txtKmPercorsi"})
        names.push_back(QString::fromUtf16(name));
    return names;
}

bool checkedOnLeaving(QStringView objectName)
{
    // The prefixes cover every leg, stop and total of those kinds, e.g. txtKmPar05, txtDataRif02,
    // txtLitriTot and txtKmPercorsi.
    for (QStringView prefix : {u"txtKm", u"txtData", u"txtOra", u"txtLitri", u"txtImporto"}) {
        if (objectName.startsWith(prefix))
            return true;
    }
    return objectName == u"txtNumFoglio" || objectName == u"txtTarga" ||
           objectName == u"txtConduttore";
}

FieldEntry* install(QWidget* editor, const RecordForm& form, QWidget* btnCalcolaRif,
                    QWidget* btnCalcolaKm)
{
    auto* entry = new FieldEntry(editor);
    // Rules are added by table index, the same index form.edit(int) takes.
    for (std::size_t i = 0; i < TripSheetFields::Table.size(); ++i)
        entry->add(form.edit(int(i)), ruleFor(TripSheetFields::Table[i].latin1Name()));

    std::vector<QWidget*> chain;
    for (const QString& name : chainNames()) {
        // The two button names have no edit; every other name drops its txt prefix to find its
        // field, e.g. txtKmPar03 gives KmPar03.
        if (name == u"btnCalcolaRif")
            chain.push_back(btnCalcolaRif);
        else if (name == u"btnCalcolaKm")
            chain.push_back(btnCalcolaKm);
        else
            chain.push_back(form.edit(QStringView(name).sliced(3)));
    }
    // Each adjacent pair sets the tab order, so Tab follows the same route as Enter.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    entry->setChain(std::move(chain));
    return entry;
}

} // namespace FogliEntry
