#include "ArchiveGenerator.h"

#include "DriverRecord.h"
#include "TripSheetRecord.h"

#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ArchiveGenerator {
namespace {

template <class R, class Fill> void write(const QString& path, int count, Fill fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    R r;
    for (int i = 1; i <= count; ++i) {
        fill(r, i);
        f.write(r.data(), r.size());
    }
}

} // namespace

void tripSheets(const QString& path, int count)
{
    write<TripSheetRecord>(path, count, [](TripSheetRecord& r, int i) {
        const QString n = QString::number(i);
        r.setText(u"NumFoglio", n);
        r.setText(u"DataApertura", u"05/03/2024");
        r.setText(u"OraApertura", u"08:30");
        r.setText(u"DataChiusura", i % 7 ? u"06/03/2024"_s : QString());
        r.setText(u"Ufficio", u"Ufficio trasporti - Sede centrale di Milano");
        r.setText(u"Conduttore", u"Rossi Mario "_s + n);
        r.setText(u"TelCel", u"+39 333 1234567");
        r.setText(u"Veicolo", u"Fiat Ducato 2.3 Multijet");
        r.setText(u"Targa", u"AB123CD");
        for (int leg = 1; leg <= 3; ++leg) {
            const QString s = QStringLiteral("%1").arg(leg, 2, 10, QLatin1Char('0'));
            r.setText(u"DataPar"_s + s, u"05/03/2024");
            r.setText(u"OraPar"_s + s, u"09:00");
            r.setText(u"KmPar"_s + s, QString::number(12500 + leg * 40));
            r.setText(u"LuogoPar"_s + s, u"Milano, via Roma 1");
            r.setText(u"DataArr"_s + s, u"05/03/2024");
            r.setText(u"OraArr"_s + s, u"11:15");
            r.setText(u"KmArr"_s + s, QString::number(12540 + leg * 40));
            r.setText(u"LuogoArr"_s + s, u"Bergamo, piazza Vittorio Veneto");
        }
        r.setText(u"Stazione01", u"Distributore Autostrada A4");
        r.setText(u"Litri01", u"40");
        r.setText(u"Importo01", u"72,50");
        r.setText(u"LitriTot", u"40");
        r.setText(u"ImportoTot", u"72,50");
        r.setText(u"KmPartenza", u"12500");
        r.setText(u"KmRientro", u"12873");
        r.setText(u"KmPercorsi", u"373");
    });
}

void drivers(const QString& path, int count)
{
    write<DriverRecord>(path, count, [](DriverRecord& r, int i) {
        r.setText(u"Conducente", u"Bianchi Giuseppe "_s + QString::number(i));
        r.setText(u"Patenti", u"B, C, CQC");
        r.setText(u"Via", u"Via Garibaldi 12");
        r.setText(u"Cap", u"20121");
        r.setText(u"Citta", u"Milano");
        r.setText(u"Prov", u"MI");
        r.setText(u"TelCel", u"+39 347 7654321");
        r.setText(u"Email", u"g.bianchi@example.it");
        r.setText(u"CodFisc", u"BNCGPP80A01F205X");
        r.setText(u"Marca", u"Iveco");
        r.setText(u"Modello", u"Daily");
        r.setText(u"Targa", u"CD456EF");
        r.setText(u"Note", u"Disponibile nei fine settimana.");
        r.setFlag(DriverFields::Ferie, i % 5 == 0);
        r.setFlag(DriverFields::Trasferte, i % 2 == 0);
    });
}

} // namespace ArchiveGenerator
