#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class FieldEntry;
class RecordForm;

// The field rules of the trip-sheet editor, group by group: fills, key
// filters, leaving actions and the Enter chain through the sheet.
namespace FogliEntry {

// Sets the rules on the editor's 94 fields and the Enter chain through them
// and the two CALCOLA buttons, which is also the tab order.
FieldEntry* install(QWidget* editor, const RecordForm& form, QWidget* btnCalcolaRif,
                    QWidget* btnCalcolaKm);

// The editor's controls in Enter and tab order.
std::vector<QString> chainNames();

// Whether leaving the field (by object name) asks for the notices again: the
// fields the checks read.
bool checkedOnLeaving(QStringView objectName);

} // namespace FogliEntry
