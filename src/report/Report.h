#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// Report templates as data, in millimetres and points, and their layout
// into pages of positioned items (the display list the renderer draws).

namespace ReportUnits {
// Heights are read and set in units of 1/96 inch, as the windows size them.
constexpr double mmPerUnit = 25.4 / 96.0;
constexpr double toMm(double units)
{
    return units * mmPerUnit;
}
constexpr double toUnits(double mm)
{
    return mm / mmPerUnit;
}
// A thin frame is one unit wide.
constexpr double thinMm = mmPerUnit;
} // namespace ReportUnits

enum class TextAlign
{
    Left,
    Centre,
    Right,
};

struct ReportFont
{
    QString family;
    double points = 8;
    bool bold = false;
};

// One object of a template, or of a prepared page. Text objects never wrap:
// each line is drawn on its own, clipped to the box.
struct ReportObject
{
    enum class Kind
    {
        Text,
        Rect,
        Line,
        Picture,
    };

    Kind kind = Kind::Text;
    QString name; // empty for fixed texts and shapes, which nobody addresses
    // Left, top, width, height in mm from the band's or the printable
    // area's corner; a line runs from the top-left to the bottom-right.
    QRectF box;

    QStringList lines;
    ReportFont font;
    QColor colour = Qt::black;
    TextAlign align = TextAlign::Left;
    bool vCentre = false;
    double linePitch = 0; // mm from one line to the next; 0 follows the font

    QColor fill;                             // invalid: not filled
    QColor frame;                            // invalid: no frame; a line's colour
    double frameWidth = ReportUnits::thinMm; // mm; a line's width

    QString picture; // resource path of a picture
    QImage image;    // a picture drawn by the program (a chart), in place of a resource

    QString text() const { return lines.join(QLatin1Char('\n')); }
    // The whole text; line breaks start new lines.
    void setText(const QString& text);
    void clearLines() { lines.clear(); }
    void appendLine(const QString& line) { lines.append(line); }
    double heightUnits() const { return ReportUnits::toUnits(box.height()); }
    void setHeightUnits(double units) { box.setHeight(ReportUnits::toMm(units)); }
    double pitch() const;
};

struct ReportBand
{
    enum class Kind
    {
        Title,  // at the top of every page
        Data,   // one after the other; may continue on the next page
        Footer, // after the data on every page
    };

    QString name;
    Kind kind = Kind::Data;
    double height = 0; // mm
    bool canSplit = false;
    std::vector<ReportObject> objects;

    double heightUnits() const { return ReportUnits::toUnits(height); }
    void setHeightUnits(double units) { height = ReportUnits::toMm(units); }
};

struct ReportPage
{
    QString name;
    // The engine's own page at index 0 of every report: it holds no objects
    // and prints nothing; the designed pages follow it.
    bool dataPage = false;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    std::vector<ReportBand> bands;
    std::vector<ReportObject> objects; // placed directly on the page

    void setOrientation(QPageLayout::Orientation o) { orientation = o; }
    // A4 in mm, turned with the orientation.
    QSizeF paperSize() const;
    QRectF printableArea() const;
};

// Items in mm from the paper's top-left corner, in drawing order.
struct PreparedPage
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paper; // mm
    std::vector<ReportObject> items;
};

struct PreparedReport
{
    QString name;
    std::vector<PreparedPage> pages;
};

class Report
{
public:
    explicit Report(QString name);

    const QString& name() const { return m_name; }
    // Adds a designed page after the data page and the pages before it.
    ReportPage& addPage(ReportPage page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    ReportPage& page(int index);
    const ReportPage& page(int index) const;

    // Objects by name; a name that is not there, or names an object of
    // another kind, raises ReportError.
    ReportObject& text(const QString& name);
    ReportBand& band(const QString& name);
    // Heights of a text object or a band, in 1/96 inch.
    double heightUnits(const QString& name);
    void setHeightUnits(const QString& name, double units);

    // Lays every designed page out, discarding what was prepared before;
    // "[DATE]" becomes now's date as dd/mm/yyyy.
    const PreparedReport& prepare(const QDateTime& now);
    const PreparedReport& prepared() const { return m_prepared; }

private:
    ReportObject* findObject(const QString& name);
    ReportBand* findBand(const QString& name);

    QString m_name;
    std::vector<ReportPage> m_pages;
    PreparedReport m_prepared;
};
