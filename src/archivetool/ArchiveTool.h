#pragma once

#include "NativeFile.h"

#include <cstdio>
#include <vector>

// The support staff's look into a record file, without the program:
// "dump" prints every record as one JSON object a line, "check" reports
// what does not fit the format, "export" writes the spreadsheet file the
// program's export window writes, "pdf" writes one record as the program
// prints it (the trip sheet, or the driver card stamped with the time of
// the run). All only read the record file: they never create, change or
// repair it. Exit codes: 0 fine, 1 findings, 2 the file
// could not be read, the output could not be written, or the command line
// is wrong.
// Arguments are as the system gave them, so that any file name it can open
// is opened. "pdf" needs a QGuiApplication for its fonts.
namespace ArchiveTool {

int run(const std::vector<NativeFile::Path>& args, std::FILE* out, std::FILE* err);

} // namespace ArchiveTool
