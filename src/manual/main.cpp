// Builds "Guida.pdf": the manual's Markdown source with pictures of the real
// windows, drawn offscreen with sample data in a temporary program folder.
//   velandra-manual SOURCE.md OUT.pdf
#include "ManualPdf.h"
#include "WindowPictures.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform tells of every window it cannot raise; the build
// log needs none of that.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(u"This plugin does not support") || text.startsWith(u"QStandardPaths:"))
        return;
    if (defaultHandler)
        defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: velandra-manual SORGENTE.md USCITA.pdf\n");
        return 2;
    }
    // Never a real window, whatever the build machine's display: a screen
    // of a usual office size.
    QTemporaryDir screenDir;
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "ufficio", "x": 0, "y": 0, "width": 1280,
                       "height": 850, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qunsetenv("QT_SCALE_FACTOR");
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + source.toStdString());
        const QString markdown = QString::fromUtf8(in.readAll());

        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QByteArray pdf =
            manualPdf(markdown, windowPictures(folder.path() + QLatin1Char('/')));

        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw std::runtime_error("cannot write " + out.toStdString() + ": " +
                                     file.errorString().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velandra-manual: %s\n", e.what());
        return 2;
    }
    return 0;
}
