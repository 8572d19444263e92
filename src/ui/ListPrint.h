#pragma once

#include <QString>

#include <vector>

class QWidget;

// The print of a result list: the list report with the window's title and
// its lines in list order, prepared now and handed to the printer. An empty
// list is printed as well.
namespace ListPrint {

// A printer that fails is told in a warning over the window, in the words
// of the trip sheet's print.
void print(QWidget* window, const QString& title, const std::vector<QString>& lines);

} // namespace ListPrint
