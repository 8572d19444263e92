#pragma once

#include <QString>

// Messages that several windows show with the same words.
namespace Messages {

// Any failure of an operation on a record file.
inline QString archiveAccess()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

// A record saved: its changes into its place, or a new one added.
inline QString recordSaved(bool update)
{
    return update ? QStringLiteral("Le modifiche apportate alla scheda corrente sono state "
                                   "salvate in archivio.")
                  : QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
}

inline QString emptyArchive()
{
    return QStringLiteral("L'archivio non contiene nessuna scheda.");
}

// A print that did not reach the printer.
inline QString printFailed()
{
    return QStringLiteral("Attenzione: la stampa non \u00E8 andata a buon fine.");
}

// A settings file that cannot be written: which file, and what to check.
QString settingsNotWritten(const QString& file);

} // namespace Messages
