/*
 * Turns the manual's Markdown into PDF bytes. The text is parsed into a QTextDocument, then
 * adjusted in three passes: pictures are replaced by the images given and sized to the column,
 * headings are coloured and spaced with page breaks, and tables get borders and a shaded first
 * row. The document is then cut into pages in units of 1/96 inch and drawn page by page onto a 300
 * dpi PDF, each with a numbered foot. An empty source, a picture not given or a failed drawing
 * throws std::runtime_error.
 */
#include "ManualPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A picture named "finestre/X.png" in the Markdown is looked up as "X" in the map of pictures.
const QString PictureFolder = u"finestre/"_s;
// The document is laid out in units of 1/96 inch on an A4 page with 20 mm
// margins and a line at the foot for the page number.
constexpr double PageMargin = 20;
constexpr double Dpi = 96;
// 170 mm at 96 units per inch is about 642.5 units, the width of the text column.
constexpr double ColumnWidth = (210 - 2 * PageMargin) / 25.4 * Dpi;
constexpr double FootHeight = 30;
// Pictures of the windows are shown at three quarters of their size, the
// widest ones across the column.
constexpr double PictureScale = 0.75;

void fitPictures(QTextDocument& doc, const QMap<QString, QImage>& pictures)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QString name = image.name();
            const QString picture = name.startsWith(PictureFolder) && name.endsWith(u".png")
                                        ? name.sliced(PictureFolder.size()).chopped(4)
                                        : QString();
            if (!pictures.contains(picture))
                throw std::runtime_error("the manual shows a picture that is not made: " +
                                         name.toStdString());
            const QImage& shown = pictures.value(picture);
            // Registering the image under the Markdown's name makes the document draw it from
            // memory instead of looking for a file.
            doc.addResource(QTextDocument::ImageResource, QUrl(name), shown);
            // The picture is shown at three quarters of its width but no wider than the column,
            // keeping its proportions. A 1000×600 picture becomes 642.5×385.5, and a 400×300 one
            // becomes 300×225.
            const double width = std::min(ColumnWidth, shown.width() * PictureScale);
            image.setWidth(width);
            image.setHeight(width * shown.height() / shown.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The new size is set back on the fragment through a cursor spanning it.
            cursor.setCharFormat(image);
        }
    }
}

void styleHeadings(QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        // Every level-1 heading but the first starts a new page and so needs no space above. first
        // stays true until one has passed, so with H2, H1, H1 only the third breaks.
        if (level == 1 && !first)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        format.setTopMargin(level == 1 ? 0 : 14);
        format.setBottomMargin(6);
        cursor.setBlockFormat(format);
        first = first && level != 1;
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat chars;
        chars.setForeground(QColor(0x1F, 0x4E, 0x79));
        // Merged rather than set, so the heading's other character formatting stays.
        cursor.mergeCharFormat(chars);
    }
}

void styleTables(QTextDocument& doc)
{
    // Only tables directly under the root frame are found; each is made full width with collapsed
    // borders, and its first row is shaded as a header.
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorder(0.8);
        format.setBorderBrush(QColor(0x9F, 0xB6, 0xCD));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(4);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat heading = cell.format();
            heading.setBackground(QColor(0xDC, 0xE8, 0xF5));
            cell.setFormat(heading);
        }
    }
}

} // namespace

QByteArray manualPdf(const QString& markdown, const QMap<QString, QImage>& pictures)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(u"Verdana"_s, 10));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (doc.isEmpty())
        throw std::runtime_error("the manual's source is empty");
    fitPictures(doc, pictures);
    styleHeadings(doc);
    styleTables(doc);

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // Kept in a block so that the painter and writer are gone before pdf is checked below.
        QPdfWriter writer(&buffer);
        writer.setTitle(u"Velandra - Guida all'utilizzo del software"_s);
        writer.setCreator(u"Velandra"_s);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(PageMargin, PageMargin, PageMargin, PageMargin),
                                         QPageLayout::Millimeter));
        // At 300 dpi the scale is 3.125. The writer's size in pixels over scale gives its page
        // inside the margins in document units, about 642.5 by 971.3, and the document gets all of
        // it but FootHeight.
        const double scale = writer.resolution() / Dpi;
        const QSizeF paper = QSizeF(writer.width(), writer.height()) / scale;
        doc.setPageSize(QSizeF(paper.width(), paper.height() - FootHeight));
        const double pageHeight = doc.pageSize().height();

        QPainter painter(&writer);
        // Lossless, or the PDF would store the pictures as JPEG and blur the
        // windows' small text.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.scale(scale, scale);
        QFont foot(u"Verdana"_s);
        foot.setPixelSize(11); // in the document's units, as the painter is scaled
        painter.setFont(foot);
        // Each sheet shows the document's slice starting at page*pageHeight: the painter moves up
        // by that much and draws only that slice. The second sheet thus starts about 941.3 units
        // into the document.
        for (int page = 0; page < doc.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -page * pageHeight);
            doc.drawContents(&painter, QRectF(0, page * pageHeight, paper.width(), pageHeight));
            painter.restore();
            painter.setPen(QColor(0x1F, 0x4E, 0x79));
            // The foot sits in the strip left below the document's page, 8 units under its top.
            painter.drawText(
                QRectF(0, paper.height() - FootHeight + 8, paper.width(), 20), Qt::AlignCenter,
                u"Velandra - Guida all'utilizzo del software  \u2014  pagina %1"_s.arg(page + 1));
        }
        if (!painter.end())
            throw std::runtime_error("the PDF could not be drawn");
    }
    if (pdf.isEmpty())
        throw std::runtime_error("the PDF could not be drawn");
    return pdf;
}
