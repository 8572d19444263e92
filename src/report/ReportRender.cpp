/*
 * Turns prepared pages into drawing and sends it to a printer, a PDF file or an image. Every route
 * goes through drawPage, which walks a page's items in list order, converts each box from
 * millimetres with the caller's dots per millimetre, and hands the item by kind to the frame,
 * text, line or picture drawer. toDevice runs the paged-device sequence: set the layout, begin the
 * painter on the first page, call newPage for each later page, and end at the close. print and
 * toPdf prepare the device around it and check the outcome. Font conversion is shared by drawing
 * and visiblePart, and addStandIns runs once before any font or page is made.
 */
#include "ReportRender.h"

#include "ReportError.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Outside any namespace, as the resource initialiser must be.
static void initReportPictures()
{
    // The macro declares a function at namespace scope, so it cannot be used inside the anonymous
    // namespace below.
    Q_INIT_RESOURCE(reportpictures);
}

namespace {

// Pictures are drawn as images no finer than this, which keeps a PDF small.
constexpr double pictureDpi = 300;

void addStandIns()
{
    // The static's initialiser runs once, on the first call from font or drawPage. This registers
    // the substitutions and the picture resources before any text is measured or any picture is
    // read.
    static const bool done = [] {
        // The documents name Windows fonts; elsewhere these have the same
        // metrics (Liberation) or, for Verdana, the nearest shapes (DejaVu).
        QFont::insertSubstitutions(u"Arial"_s, {u"Liberation Sans"_s, u"Arimo"_s});
        QFont::insertSubstitutions(u"Courier New"_s, {u"Liberation Mono"_s, u"Cousine"_s});
        QFont::insertSubstitutions(u"Verdana"_s, {u"DejaVu Sans"_s});
        initReportPictures();
        return true;
    }();
    Q_UNUSED(done);
}

Qt::Alignment alignment(TextAlign a)
{
    switch (a) {
    case TextAlign::Centre:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        // Left, and any value outside the enum, falls through to the return below.
        break;
    }
    return Qt::AlignLeft;
}

QImage picture(const QString& path, QSize size)
{
    // Decoded pictures are cached by path and pixel size, so one resource drawn at two sizes is
    // held twice. When more than 32 entries are held, the whole cache is emptied before the next
    // insert. A failed read is cached as a null image.
    static QHash<QString, QImage> cache;
    const QString key =
        path + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QImageReader reader(path);
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (cache.size() > 32)
        cache.clear();
    cache.insert(key, image);
    return image;
}

void drawPicture(QPainter& painter, const ReportObject& item, const QRectF& r)
{
    const bool drawn = !item.image.isNull();
    // For a resource, only the header is read here to get the natural size. An empty size means
    // the picture cannot be read, and nothing is drawn.
    QSizeF natural = drawn ? QSizeF(item.image.size()) : QSizeF(QImageReader(item.picture).size());
    if (natural.isEmpty())
        return;
    // Whole picture, its proportions kept, centred in the box.
    natural.scale(r.size(), Qt::KeepAspectRatio);
    const QRectF target(r.center() - QPointF(natural.width() / 2, natural.height() / 2), natural);
    // Device dots per mm, recovered from the box. The image is capped at 300 dpi: on a 1200 dpi
    // PDF, dotsPerMm is about 47.24 and 300/25.4 is about 11.81, so scale is 0.25 and a 25 mm
    // target 1181 dots wide is drawn from a 295-pixel image. At 96 dpi the ratio exceeds 1, so the
    // scale stays 1.
    const double dotsPerMm = r.width() / item.box.width();
    const double scale = std::min(1.0, pictureDpi / 25.4 / dotsPerMm);
    // Each side is at least one pixel, so a tiny box still gets an image.
    const QSize pixels(std::max(1, qRound(target.width() * scale)),
                       std::max(1, qRound(target.height() * scale)));
    const QImage image =
        drawn ? item.image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
              : picture(item.picture, pixels);
    if (!image.isNull())
        painter.drawImage(target, image);
}

void drawText(QPainter& painter, const ReportObject& item, const QRectF& r, double dotsPerMmY)
{
    if (item.lines.isEmpty())
        return;
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.setFont(ReportRender::font(item.font));
    painter.setPen(item.colour);
    // The pitch is converted to device dots. For example, with a 4 mm pitch at 10 dots/mm and 3
    // lines, the block is 120 dots. In a vertically centred 100-dot box, top is 10 dots above the
    // box, and from = floor(10/40) = 0, so the first line starts partly clipped.
    const double pitch = item.pitch() * dotsPerMmY;
    const double block = pitch * double(item.lines.size());
    const double top = item.vCentre ? r.top() + (r.height() - block) / 2 : r.top();
    // Each line is centred vertically in its own pitch-high slot. TextDontClip leaves clipping to
    // the painter's clip rectangle set above.
    const int flags =
        int(alignment(item.align)) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // Only the lines that fall inside the box are drawn: a long list's
    // text holds many more than a page shows.
    const auto from = std::max<qsizetype>(0, qsizetype(std::floor((r.top() - top) / pitch)));
    for (qsizetype i = from; i < item.lines.size(); ++i) {
        const QRectF line(r.left(), top + pitch * double(i), r.width(), pitch);
        // The loop stops at the first line that starts at or below the box's bottom edge.
        if (line.top() >= r.bottom())
            break;
        painter.drawText(line, flags, item.lines.at(i));
    }
    painter.restore();
}

void drawFrame(QPainter& painter, const ReportObject& item, const QRectF& r, double dotsPerMm)
{
    if (item.fill.isValid())
        painter.fillRect(r, item.fill);
    if (item.frame.isValid()) {
        // Square caps and mitred joins keep the rectangle's corners closed. The width uses the
        // horizontal scale for every side.
        painter.setPen(QPen(item.frame, item.frameWidth * dotsPerMm, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

} // namespace

namespace ReportRender {

QFont font(const ReportFont& f)
{
    addStandIns();
    QFont font(f.family);
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    // With kerning off, the advance of a prefix is the sum of the advances of its characters,
    // which visiblePart relies on when it measures prefixes.
    font.setKerning(false);
    return font;
}

void drawPage(QPainter& painter, const PreparedPage& page, double dotsPerMmX, double dotsPerMmY)
{
    addStandIns();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ReportObject& item : page.items) {
        const QRectF r(item.box.left() * dotsPerMmX, item.box.top() * dotsPerMmY,
                       item.box.width() * dotsPerMmX, item.box.height() * dotsPerMmY);
        switch (item.kind) {
        case ReportObject::Kind::Rect:
            drawFrame(painter, item, r, dotsPerMmX);
            break;
        case ReportObject::Kind::Text:
            // Text objects get their fill and frame first, so the text lands on top.
            drawFrame(painter, item, r, dotsPerMmX);
            drawText(painter, item, r, dotsPerMmY);
            break;
        case ReportObject::Kind::Line:
            // A line with no frame colour is drawn black. Flat caps end it exactly at its two
            // corners, so a zero-width box gives a vertical line and a zero-height box gives a
            // horizontal one.
            painter.setPen(QPen(item.frame.isValid() ? item.frame : QColor(Qt::black),
                                item.frameWidth * dotsPerMmX, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObject::Kind::Picture:
            drawPicture(painter, item, r);
            break;
        }
    }
    painter.restore();
}

void toDevice(const PreparedReport& report, QPagedPaintDevice& device, int copies)
{
    if (report.pages.empty())
        throw ReportError(u"Il report \"%1\" non ha pagine da stampare."_s.arg(report.name));
    QPainter painter;
    bool first = true;
    // With copies at 0 or below, one copy is still drawn.
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (const PreparedPage& page : report.pages) {
            // The paper's corner is the origin: items carry their margins.
            // Printers refuse a new layout while printing, so only a page
            // that turns asks for one.
            const QPageLayout layout(QPageSize(QPageSize::A4), page.orientation,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            // The layout is set before painter.begin on the first page. On later pages it is set
            // only when the orientation changes.
            if (first || !device.pageLayout().isEquivalentTo(layout))
                device.setPageLayout(layout);
            if (first) {
                if (!painter.begin(&device))
                    throw ReportError(
                        u"Impossibile iniziare la stampa di \"%1\"."_s.arg(report.name));
                first = false;
            } else if (!device.newPage()) {
                throw ReportError(
                    u"Impossibile aggiungere una pagina a \"%1\"."_s.arg(report.name));
            }
            // Logical dpi divided by 25.4 gives dots per mm, for example 1200 dpi becomes about
            // 47.24.
            drawPage(painter, page, device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        }
    }
    if (!painter.end())
        throw ReportError(u"La stampa di \"%1\" non è stata completata."_s.arg(report.name));
}

void print(const PreparedReport& report, QPrinter& printer)
{
    // Without a print queue Qt falls back to a PDF with nowhere to go.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        throw ReportError(u"Nessuna stampante disponibile per \"%1\"."_s.arg(report.name));
    printer.setFullPage(true);
    printer.setDocName(report.name);
    // A printer that cannot make copies leaves them to the program.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    toDevice(report, printer, copies);
    // The state is checked after drawing, because a printer can fail or be aborted after every
    // page has been painted.
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw ReportError(u"La stampante non ha accettato \"%1\"."_s.arg(report.name));
}

void toPdf(const PreparedReport& report, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(u"Impossibile scrivere il file %1: %2"_s.arg(
            QDir::toNativeSeparators(path), file.errorString()));
    {
        // The writer lives in its own scope so that it is destroyed before the file is committed.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(report.name);
        writer.setCreator(u"Velandra"_s);
        toDevice(report, writer);
    }
    if (!file.commit())
        throw ReportError(u"Impossibile scrivere il file %1: %2"_s.arg(
            QDir::toNativeSeparators(path), file.errorString()));
}

QImage pageImage(const PreparedPage& page, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    // The paper is sized at the given dpi: A4 portrait at 96 dpi becomes 794 × 1123 pixels.
    QImage image(qRound(page.paper.width() * dotsPerMm), qRound(page.paper.height() * dotsPerMm),
                 QImage::Format_RGB32);
    // Fonts are sized for the image's own resolution, as on a printer.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    // 96 dpi is 96/0.0254, about 3779.5, stored as 3780 dots per metre.
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, page, dotsPerMm, dotsPerMm);
    return image;
}

QString visiblePart(const ReportObject& item, const QString& line)
{
    // Measured at printer resolution, where hinting no longer moves glyphs.
    constexpr double dpi = 1200;
    // A one-pixel image serves only as a 1200 dpi device for the font metrics, and is built once.
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(dpi / 0.0254));
        i.setDotsPerMeterY(qRound(dpi / 0.0254));
        return i;
    }();
    const QFontMetricsF metrics(font(item.font), &device);
    const double width = item.box.width() * dpi / 25.4;
    const double whole = metrics.horizontalAdvance(line);
    // The line's start is placed as drawText aligns it. With centring or right alignment, a line
    // wider than the box starts at a negative x.
    double start = 0;
    if (item.align == TextAlign::Centre)
        start = (width - whole) / 2;
    else if (item.align == TextAlign::Right)
        start = width - whole;
    QString shown;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const double left = start + metrics.horizontalAdvance(line.left(i));
        const double right = start + metrics.horizontalAdvance(line.left(i + 1));
        // A character is kept only when its whole advance, with half a dot of tolerance on each
        // side, lies inside the box. Text that starts outside the box keeps its middle characters.
        if (left >= -0.5 && right <= width + 0.5)
            shown.append(line.at(i));
    }
    return shown;
}

} // namespace ReportRender
