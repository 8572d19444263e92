#pragma once

#include <QString>

class QWidget;

// Hands one string to the shell's OPEN verb: a file path in double quotes
// ("Guida.pdf", an export, an attached document), a "mailto:" link in double
// quotes, or a bare web address. Where the desktop has no program for it,
// a plain message over parent says so, naming what (as "il file Guida.pdf").
namespace TMisc {
void Open(QWidget* parent, const QString& target, const QString& what);
// The message shown then.
QString notOpened(const QString& what);
} // namespace TMisc
