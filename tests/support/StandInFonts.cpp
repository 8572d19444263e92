// Under Wine the tests draw on the offscreen platform, which reads its fonts
// from one folder (QT_QPA_FONTDIR, set by tools/wine-test) where Arial,
// Courier New, Verdana and Tahoma are missing: their metric-compatible fonts
// stand in for them, as fontconfig has them do on Linux, so that layouts and
// reports measure as on Windows. Where the real fonts exist nothing changes.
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
