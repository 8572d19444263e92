#pragma once

#include <QString>

#include <cstdio>

// The support staff's look into a record file, without the program:
// "dump" prints every record as one JSON object a line, "check" reports
// what does not fit the format. Exit codes: 0 fine, 1 findings, 2 the file
// could not be read or the command line is wrong.
namespace ArchiveTool {

int run(const QStringList& args, std::FILE* out, std::FILE* err);

} // namespace ArchiveTool
