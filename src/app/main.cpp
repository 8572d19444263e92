#include "AutoBackup.h"
#include "Backup.h"
#include "Desktop.h"
#include "Platform.h"
#include "Windows.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    // Software drawing, as on the office PCs whose graphics drivers vary.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velandra"));
    // Month and day names of the calendars; the program's own date and
    // number texts go through Formats and do not depend on it.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    installItalianTranslations();

    // While it runs, a restore of its folder keeps off.
    const Backup::Running running(platform().programFolder());
    const auto registry = startProgram();
    AutoBackup::startIfDue(&app);
    const int code = QApplication::exec();
    // The windows are closed: nothing is being saved any more.
    AutoBackup::atExit();
    return code;
}
