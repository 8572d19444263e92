#include "ListPrint.h"

#include "ListReport.h"
#include "Messages.h"
#include "Platform.h"
#include "ReportError.h"

using namespace Qt::StringLiterals;

namespace ListPrint {

void print(QWidget* window, const QString& title, const std::vector<QString>& lines)
{
    // No exception may leave a click handler, so the failure ends here.
    try {
        Report report = ListReport::make();
        ListReport::fill(report, title, lines);
        platform().print(window, report.prepare(platform().now()));
    } catch (const ReportError&) {
        Msg::warning(window, Messages::printFailed());
    }
}

} // namespace ListPrint
