#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// The pictures of the program's windows for the manual, drawn from the real
// windows with sample data, each under its name ("fogli", "anagrafica"...).
// The program folder is filled with the sample archives first. Throws
// std::runtime_error when a window could not be drawn as expected.
QMap<QString, QImage> windowPictures(const QString& programFolder);
