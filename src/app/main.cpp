#include "AutoBackup.h"
#include "Desktop.h"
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

    const auto registry = startProgram();
    AutoBackup::startIfDue(&app);
    const int code = QApplication::exec();
    // The windows are closed: nothing is being saved any more.
    AutoBackup::atExit();
    return code;
}
