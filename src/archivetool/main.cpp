#include "ArchiveTool.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Qt's own notes about the session it runs in (no runtime folder on a
// server, a missing font setting) are not the tool's to report, and not in
// the tool's language; its failures still are.
void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(quietQtNotes);
    // Drawing a PDF measures and embeds fonts, which takes Qt Gui; on a
    // server without a display it runs on the offscreen platform. The other
    // commands need no more than the core.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "pdf") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (drawing) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::vector<NativeFile::Path> args;
#ifdef _WIN32
    for (const QString& a : app->arguments().mid(1))
        args.push_back(a.toStdWString());
#else
    // The bytes of the command line, not a decoding of them: a file name
    // that is not valid in the locale's encoding still opens.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
#endif
    return ArchiveTool::run(args, stdout, stderr);
}
