#pragma once

#include <QString>

namespace Checks {

// What a check dialog shows after "Controlla": one message box, and whether
// the dialog then closes (a verdict) or stays open for a correction.
struct CheckResult
{
    enum class Outcome
    {
        NoVerdict, // wrong length or nothing typed: the dialog stays open
        Valid,
        Wrong,
    };
    enum class Box
    {
        Warning,
        Information
    };

    Outcome outcome = Outcome::NoVerdict;
    Box box = Box::Warning;
    QString message;

    bool closesDialog() const { return outcome != Outcome::NoVerdict; }
};

} // namespace Checks
