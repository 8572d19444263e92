#include "ArchiveTool.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<NativeFile::Path> args;
#ifdef _WIN32
    for (const QString& a : app.arguments().mid(1))
        args.push_back(a.toStdWString());
#else
    // The bytes of the command line, not a decoding of them: a file name
    // that is not valid in the locale's encoding still opens.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
#endif
    return ArchiveTool::run(args, stdout, stderr);
}
