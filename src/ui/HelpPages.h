#pragma once

#include <QString>
#include <QStringList>

// The context help of the windows that have a help button: a title and a
// text of paragraphs, constant and in Italian.
enum class HelpTopic
{
    Overview,        // the start screen
    TripSheets,      // the year menu and the trip-sheet editor
    Drivers,         // the driver editor
    TripSheetExport, // the trip-sheet export window
    DriverExport,    // the driver export window
};

struct HelpPage
{
    QString title;
    QStringList paragraphs;

    // The paragraphs joined by an empty line (CR LF CR LF), as the help
    // window shows them.
    QString text() const;
};

HelpPage helpPage(HelpTopic topic);
