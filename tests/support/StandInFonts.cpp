// Under Wine the tests draw on the offscreen platform, which reads its fonts
// from one folder (QT_QPA_FONTDIR, set by tools/wine-test) where Arial,
// Courier New, Verdana and Tahoma are missing, and the platform's default
// "Sans Serif" names no font: the fonts fontconfig gives for them on Linux
// stand in, so that layouts and reports measure alike. Where the real fonts
// exist nothing changes.
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

void standInFonts()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const struct
    {
        const char* family;
        const char* standIn;
    } pairs[] = {
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Verdana", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        // The offscreen platform's default, which fontconfig gives on Linux.
        {"Sans Serif", "DejaVu Sans"},
    };
    for (const auto& p : pairs) {
        const QString family = QString::fromLatin1(p.family);
        const QString standIn = QString::fromLatin1(p.standIn);
        if (!QFontDatabase::hasFamily(family) && QFontDatabase::hasFamily(standIn))
            QFont::insertSubstitution(family, standIn);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(standInFonts)
