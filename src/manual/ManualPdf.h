#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// The manual as a PDF from its Markdown source: each chapter (a first-level
// heading) on a new page, the window pictures fitted to the page, page
// numbers at the foot. The source may show only pictures that were made
// ("finestre/NAME.png" for a NAME of pictures); anything else throws
// std::runtime_error, so a manual never shows a window that no longer
// exists. Returns the PDF's bytes.
QByteArray manualPdf(const QString& markdown, const QMap<QString, QImage>& pictures);
