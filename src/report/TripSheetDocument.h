#pragma once

#include "Report.h"
#include "TemplateParts.h"

#include <QStringList>

// The trip sheet as a one-page A4 document: "Foglio di Marcia".
namespace TripSheetDocument {

// The template, its page at index 1, every object placed on the page.
Report make();
// The 94 text objects the program fills, in the order of the page.
QStringList valueNames();
// Turns the page to portrait and fills each value from the trimmed text of
// the editor's control of the same name (the title from txtNumFoglio).
void fill(Report& report, const ControlTexts& controls);

} // namespace TripSheetDocument
