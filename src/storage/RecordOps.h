#pragma once

#include "Record.h"

#include <QString>

#include <stdexcept>

// The commands an editor runs on its record file, shared by the trip-sheet
// and the driver editors: save the record on screen and browse. Positions
// are the 1-based texts the editors show ("" for a new record). Each touches
// the file size and at most one record, so it takes the same time on any
// size of file. Failures throw StorageError, or BadValue for a text that is
// not the number it must be.
namespace RecordOps {

class BadValue : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The trimmed text as a whole number, or BadValue naming "what".
qint64 integer(const QString& text, const char* what);

// Appends the record (empty position) or writes it over its own; returns
// the position it now has. A position that is not in the file throws
// StorageError.
qint64 save(const QString& path, const QString& position, const Record& record);

enum class Move
{
    First,
    Previous,
    Next,
    Last
};

struct Browse
{
    enum Outcome
    {
        Load,      // the record read is the one at position
        Nothing,   // already at the end the command moves to
        EmptyFile, // the file holds no record
    };
    Outcome outcome = Nothing;
    qint64 position = 0;
    // The position on screen must be emptied (Next on an empty file).
    bool clearPosition = false;
};

// One browsing command from the record at "position" (empty for a new
// record); on Load the record is read into "into".
Browse browse(const QString& path, Move move, const QString& position, Record& into);

} // namespace RecordOps
