#pragma once

#include <QString>

// Hands one string to the shell's OPEN verb: a file path in double quotes
// ("Guida.pdf", an export, an attached document), a "mailto:" link in double
// quotes, or a bare web address. The result is not looked at.
namespace TMisc {
void Open(const QString& target);
} // namespace TMisc
