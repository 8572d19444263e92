#pragma once

#include "Report.h"

#include <QFont>
#include <QImage>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Drawing prepared pages: the printer, the PDF file, the preview's images
// and the tests all go through drawPage, so they show the same thing.
namespace ReportRender {

// The Qt font of a template font. Where Arial, Courier New or Verdana are
// not installed their metric stand-ins are drawn instead.
QFont font(const ReportFont& font);

// One page, the paper's top-left corner at the painter's origin, with the
// given device dots per millimetre across and down.
void drawPage(QPainter& painter, const PreparedPage& page, double dotsPerMmX, double dotsPerMmY);

// Every page, one after the other, on a paged device (a printer, a PDF
// writer), each page set to A4 in its orientation with the paper's corner
// as origin. A device that cannot be painted on raises ReportError.
void toDevice(const PreparedReport& report, QPagedPaintDevice& device, int copies = 1);

// On a printer chosen by the caller: the whole paper as the page, and the
// copies drawn here when the printer cannot make them itself.
void print(const PreparedReport& report, QPrinter& printer);

// A PDF file with the fonts embedded and the texts selectable; written
// whole or not at all, so a failure leaves an older file as it was.
void toPdf(const PreparedReport& report, const QString& path);

// One page as an image at dpi dots per inch, on white.
QImage pageImage(const PreparedPage& page, double dpi);

// The start of line that the text item shows whole inside its box; the
// rest is clipped.
QString visiblePart(const ReportObject& item, const QString& line);

} // namespace ReportRender
