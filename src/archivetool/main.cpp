#include "ArchiveTool.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return ArchiveTool::run(app.arguments().mid(1), stdout, stderr);
}
