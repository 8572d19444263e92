#pragma once

#include "Report.h"

#include <QString>

#include <functional>

// Small builders the three templates are written with, so that each
// template reads as a table of positions, sizes, fonts and texts.
namespace TemplateParts {

// Left, top, width, height in millimetres.
struct Box
{
    double left;
    double top;
    double width;
    double height;

    QRectF rect() const { return QRectF(left, top, width, height); }
    // The box with d millimetres taken off every side.
    Box inset(double d) const { return {left + d, top + d, width - 2 * d, height - 2 * d}; }
    // The box with d millimetres taken off its left and right sides.
    Box insetX(double d) const { return {left + d, top, width - 2 * d, height}; }
};

inline ReportObject rect(Box b, const QColor& fill, const QColor& frame)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Rect;
    o.box = b.rect();
    o.fill = fill;
    o.frame = frame;
    return o;
}

inline ReportObject text(const QString& name, Box b, const ReportFont& font, TextAlign align,
                         const QString& initial, const QColor& colour = Qt::black)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = name;
    o.box = b.rect();
    o.font = font;
    o.align = align;
    o.colour = colour;
    o.lines = QStringList{initial};
    return o;
}

inline ReportObject line(double left, double top, double width, double height,
                         const QColor& colour = Qt::black)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.box = QRectF(left, top, width, height);
    o.frame = colour;
    return o;
}

inline ReportObject picture(const QString& resource, Box b)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Picture;
    o.box = b.rect();
    o.picture = resource;
    return o;
}

} // namespace TemplateParts

// The text of an editor's control by its object name, as the windows and
// the archive tool fill a document.
using ControlTexts = std::function<QString(const QString& controlName)>;
