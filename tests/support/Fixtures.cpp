/*
 * Byte-level helpers for tests: reading and writing whole files (throwing std::runtime_error on
 * failure), writing a record field directly, running a save with a simulated crash armed,
 * converting a file with headless soffice, listing a folder and running a program with a time
 * limit. Only the storage-fault arming is state shared with other code, and crashDuring disarms it
 * after a save that returns or crashes.
 */
#include "Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include <QFile>

#include <stdexcept>

namespace Fixtures {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture cannot be read: " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("fixture cannot be written: " + path.toStdString());
}

void storeRaw(Record& record, const QString& field, const QString& text)
{
    const int index = record.layout().indexOf(field);
    // QVERIFY2 fails the current test and returns from this function, so an unknown field or an
    // overlong text stops before any byte is written.
    QVERIFY2(index >= 0, qPrintable(field));
    const FieldSpec& f = record.layout().fields[std::size_t(index)];
    // toLatin1 gives one byte per character, so the byte count is the stored length; characters
    // outside Latin-1 become '?'.
    const QByteArray bytes = text.toLatin1();
    QVERIFY2(bytes.size() <= f.capacity, qPrintable(field));
    // Writes the length byte at the field's offset and the bytes after it, leaving the rest of the
    // field as it was.
    record.data()[f.offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.data() + f.offset + 1);
}

bool crashDuring(StorageFaults::Stage stage, std::size_t bytes, const std::function<void()>& save)
{
    StorageFaults::arm(stage, bytes, StorageFaults::Effect::Crash);
    bool crashed = false;
    try {
        save();
    } catch (const StorageFaults::SimulatedCrash&) {
        crashed = true;
    }
    // Disarmed whether the save crashed or ran to its end, so later saves in the test run
    // normally.
    StorageFaults::disarm();
    return crashed;
}

QString convertWithLibreOffice(const QString& file, const QString& format, const QString& ending,
                               const QString& folder, QByteArray& log)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        log = "LibreOffice (soffice) is not installed: run tools/install-deps";
        return {};
    }
    const QDir work(folder);
    const QString out = work.filePath(QStringLiteral("converted"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the user installation both point into folder, so soffice builds its profile there;
    // the locale goes in both LANG and LC_ALL, since LC_ALL overrides LANG.
    env.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A first start takes its time.
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
             QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out, file});
    // 240000 ms is four minutes.
    if (!p.waitForFinished(240000)) {
        log = "LibreOffice did not finish in four minutes";
        return {};
    }
    log = p.readAll();
    // The output is named after the input's complete base name with the given ending, e.g.
    // lista.odt with ending pdf is looked for as converted/lista.pdf under folder; success needs
    // both exit code 0 and that file.
    const QString converted = out + u'/' + QFileInfo(file).completeBaseName() + u'.' + ending;
    return p.exitCode() == 0 && QFile::exists(converted) ? converted : QString();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    // A program still running after 60000 ms reports exit code -1 with empty outputs.
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace Fixtures
