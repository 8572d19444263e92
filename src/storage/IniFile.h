#pragma once

#include <QString>
#include <QStringView>

// A Windows INI file read and written as the Windows profile functions do:
// sections and keys match without regard to letter case, blanks around keys
// and values do not count, a value in matching quotes reads without them.
// Text is Windows-1252, unless the file is in UTF-16 (with or without its
// byte-order mark, either byte order) or in UTF-8 with its byte-order mark:
// then it is read, and written back, in that encoding. Lines end in CR LF.
namespace IniFile {

// The value, or the empty text when the file, the section or the key is
// missing or the file cannot be read.
QString read(const QString& path, QStringView section, QStringView key);

// Stores the value, creating the file and the section when missing. Every
// other line stays byte for byte as it was. The file is replaced whole and
// safely, one workstation at a time: when anything fails, the old file is
// left as it was and StorageError names the file and the system's reason.
void write(const QString& path, QStringView section, QStringView key, QStringView value);

} // namespace IniFile
