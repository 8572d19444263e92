#pragma once

#include "Report.h"
#include "TemplateParts.h"

#include <QDateTime>
#include <QStringList>

// The driver's card as a one-page A4 document: "Scheda Conduttore".
namespace DriverCard {

// The template, its page at index 1, every object placed on the page.
Report make();
// The 24 row values and the footer, top to bottom.
QStringList valueNames();
// Turns the page to portrait, fills each row from the trimmed texts of the
// editor's controls and the footer with the moment of printing.
void fill(Report& report, const ControlTexts& controls, const QDateTime& now);

} // namespace DriverCard
