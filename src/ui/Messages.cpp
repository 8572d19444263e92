/*
 * Builds the one shared message that needs an argument: the settings file's path, shown with the
 * platform's own separators.
 */
#include "Messages.h"

#include <QDir>

QString Messages::settingsNotWritten(const QString& file)
{
    // QDir::toNativeSeparators turns "C:/x/a.ini" into "C:\x\a.ini" on Windows.
    return QStringLiteral("Attenzione: non è stato possibile scrivere il file delle impostazioni "
                          "\"%1\".\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella "
                          "cartella di installazione del programma.")
        .arg(QDir::toNativeSeparators(file));
}
