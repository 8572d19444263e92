// append_worker FILE TAG COUNT: appends COUNT trip sheets numbered
// "TAG-1".."TAG-COUNT" to FILE, one operation each, as a workstation would.
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int count = args[3].toInt();
    try {
        for (int i = 1; i <= count; ++i) {
            TripSheetRecord r;
            r.setText(u"NumFoglio", args[2] + u'-' + QString::number(i));
            TripSheetArchive::append(args[1], r);
        }
    } catch (const StorageError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
