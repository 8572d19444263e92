/*
 * Hands the target to the platform's shell and, only when that fails, shows a plain message over
 * parent naming what could not be opened.
 */
#include "OpenURL.h"

#include "Platform.h"

using namespace Qt::StringLiterals;

QString TMisc::notOpened(const QString& what)
{
    // The caller's words are spliced in whole, so they bring their own article, as in "il file
    // Guida.pdf".
    return u"Attenzione: non \u00E8 stato possibile aprire "_s + what +
           u".\r\n\r\nSul computer manca un programma adatto (per esempio un lettore di "
           u"PDF, un programma di posta elettronica o un browser), oppure il programma non \u00E8 "
           u"riuscito ad aprirlo."_s;
}

void TMisc::Open(QWidget* parent, const QString& target, const QString& what)
{
    if (!platform().shellOpen(target))
        Msg::plain(parent, notOpened(what));
}
