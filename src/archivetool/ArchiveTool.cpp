/*
 * Implements the velandra-archive command line over the program's record files. run checks the
 * command word and the argument count, then calls one command: dump, check, export, pdf, stats,
 * repair, backup or restore. Record files are opened in Inspect mode and only read. Every write to
 * a named OUT goes through writeReplacing, a temporary file put in OUT's place in one step.
 * Failures travel up to run as StorageError, ReportError, UsageError or LostOutput exceptions; run
 * prints them and returns 2. check and repair return 1 when they found problems, and every other
 * success returns 0.
 */
#include "ArchiveTool.h"

#include "Backup.h"
#include "DriverCard.h"
#include "DriverRecord.h"
#include "FleetStats.h"
#include "FleetTables.h"
#include "Formats.h"
#include "Journal.h"
#include "RecordFile.h"
#include "ReportError.h"
#include "ReportRender.h"
#include "ShortText.h"
#include "SpreadsheetExport.h"
#include "StorageError.h"
#include "StorageFaults.h"
#include "TripSheetDocument.h"
#include "TripSheetRecord.h"
#include "WorkbookExport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace ArchiveTool {
namespace {

// The suffix is what follows the last dot, compared without regard to case: "conducenti.PRO" is a
// driver registry, while "2024.fdm" and "copia.pro.bak" are read as trip-sheet archives.
bool isDriverRegistry(const NativeFile::Path& path)
{
    return QFileInfo(RecordFile::displayPath(path)).suffix().compare(u"pro", Qt::CaseInsensitive) ==
           0;
}

const RecordLayout& layoutFor(const NativeFile::Path& path)
{
    // Every command picks the record size and field list from the name alone, so a file with the
    // wrong suffix is read with the other layout.
    return isDriverRegistry(path) ? DriverFields::layout() : TripSheetFields::layout();
}

void appendJsonString(QString& out, const QString& s)
{
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

void print(std::FILE* f, const QString& line)
{
    // Adds the newline and writes the UTF-8 bytes. The result of fwrite is not checked here: a
    // failure is left to the stream's error flag, which checkOutput and run test.
    const QByteArray utf8 = (line + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), f);
}

// The text as it is, in UTF-8.
void printRaw(std::FILE* f, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), f);
}

// A command line that does not say what to do: the reason, then the usage.
struct UsageError
{
    QString reason;
};

// Output that cannot be written (a full disk, a closed pipe) ends the run
// with an error: a report cut short must never look complete.
struct LostOutput
{
    // The errno value from the moment the failure was seen; run turns it into text.
    int error;
};

void checkOutput(std::FILE* out)
{
    // errno is taken at the moment the stream's error flag is found set.
    if (std::ferror(out))
        throw LostOutput{errno};
}

// This bounds each locked read at 16 records.
constexpr qint64 BlockRecords = 16;

// Every record in file order, a block at a time: the file's lock is held
// while a block is read, never while its records are printed, so that a
// reader who pauses the output keeps no workstation from saving.
template <class Visit> void eachRecord(RecordFile& file, const RecordLayout& layout, Visit visit)
{
    const auto size = std::size_t(layout.size);
    std::vector<char> block(std::size_t(BlockRecords) * size);
    Record record(layout);
    qint64 position = 0;
    // readBlock gives the number of whole records it read, and 0 ends the loop. Positions run on
    // across blocks from 1: a 40-record file comes as blocks of 16, 16 and 8, with positions 1 to
    // 40.
    while (const qint64 n = file.readBlock(block.data(), BlockRecords)) {
        for (qint64 i = 0; i < n; ++i) {
            // A single Record is reused: each record is copied out of the block before visit sees
            // it.
            std::memcpy(record.data(), block.data() + std::size_t(i) * size, size);
            visit(++position, record);
        }
    }
}

// An unfinished save is read as the program reads it: the record as it
// was before that save, which the program's next operation puts back.
void warnOfUnfinishedSave(const RecordFile& file, const NativeFile::Path& path, std::FILE* err)
{
    // This is only a warning on err: the command still goes on, and its exit code stays 0.
    if (file.unfinishedSave())
        print(err, QStringLiteral("%1: attenzione: un salvataggio non è finito (il suo diario "
                                  "%2 è ancora lì); il record che scriveva è letto com'era prima "
                                  "di quel salvataggio")
                       .arg(file.path(), RecordFile::displayPath(RecordFile::journalPath(path))));
}

// The journal beside the file, and those set aside earlier because they
// did not belong to it; returns the findings.
int reportJournals(const RecordFile& file, const NativeFile::Path& path, std::FILE* out)
{
    using State = RecordFile::JournalState;
    const QString journal = RecordFile::displayPath(RecordFile::journalPath(path));
    int findings = 0;
    // Unfinished, Foreign and Unreadable journals count as findings. Finished and CutShort
    // journals are only mentioned, since they leave nothing to put back.
    switch (file.journalState()) {
    case State::None:
        break;
    case State::Unfinished:
        ++findings;
        print(out, QStringLiteral("salvataggio non finito: il suo diario %1 è ancora lì; i record "
                                  "sono letti com'erano prima di quel salvataggio, che la "
                                  "prossima operazione del programma sul file annullerà")
                       .arg(journal));
        break;
    case State::Finished:
    case State::CutShort:
        print(out, QStringLiteral("diario %1: resta da un salvataggio già concluso o mai "
                                  "cominciato; non c'è nulla da rimettere a posto")
                       .arg(journal));
        break;
    case State::Foreign:
        ++findings;
        print(out, QStringLiteral("diario estraneo: %1 non appartiene al file com'è ora (lasciato "
                                  "accanto a un archivio ripristinato, copiato da un altro file); "
                                  "il programma non lo applicherà e lo metterà da parte")
                       .arg(journal));
        break;
    case State::Unreadable:
        ++findings;
        print(out, QStringLiteral("diario illeggibile: %1; un salvataggio può essere rimasto a "
                                  "metà: serve il permesso di leggerlo")
                       .arg(journal));
        break;
    }
    const QFileInfo info(journal);
    const QString prefix = info.fileName() + QLatin1StringView(Journal::SetAsideSuffix);
    // Set-aside journals are found by name: the journal's file name plus SetAsideSuffix, followed
    // by anything. Hidden and system files are included, the list is in name order, and each one
    // counts as a finding.
    const QStringList aside = info.dir().entryList(
        {prefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : aside) {
        ++findings;
        print(out, QStringLiteral("diario messo da parte: %1 non apparteneva al file e non è "
                                  "stato applicato; può essere esaminato, poi eliminato")
                       .arg(QDir::toNativeSeparators(info.dir().filePath(name))));
    }
    return findings;
}

// The tool never changes a record file: an OUT that is the file read (the
// same name, a link to it, another name of it) is refused before anything.
void refuseOutOverInput(const NativeFile::Path& path, const NativeFile::Path& out)
{
    bool same = false;
    const NativeFile::Error e = NativeFile::sameFile(path, out, same);
    // An equal name is refused whatever sameFile found. If the comparison itself failed, OUT is
    // refused with the system's text, so a command goes on only when the check succeeded.
    if (same || path == out)
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto: è il file da leggere (%1), che lo "
                                          "strumento non cambia mai")
                               .arg(RecordFile::displayPath(path)));
    if (e.failed())
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto: %1").arg(QString::fromStdString(e.text)));
}

int dump(const NativeFile::Path& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
    QString line;
    eachRecord(file, layout, [&](qint64 position, const Record& record) {
        // Each record is one line: "_position" first, then every field under its layout name in
        // layout order, each value a JSON string.
        line = QStringLiteral("{\"_position\":%1").arg(position);
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            line += QStringLiteral(",\"") + layout.fields[i].latin1Name() + QStringLiteral("\":");
            appendJsonString(line, record.text(int(i)));
        }
        line += u'}';
        print(out, line);
        // The output is checked after each record, so a closed pipe stops the dump at the next
        // record rather than after the whole file.
        checkOutput(out);
    });
    return 0;
}

bool everyRequiredFieldEmpty(const RecordLayout& layout, const Record& record)
{
    // A layout without required fields never flags a record here.
    if (layout.required.empty())
        return false;
    for (std::string_view name : layout.required) {
        const int i = layout.indexOf(QString::fromLatin1(name.data(), qsizetype(name.size())));
        // Each field is trimmed first, so a field of blanks counts as empty.
        if (!ShortText::trimmed(record.text(i)).isEmpty())
            return false;
    }
    return true;
}

// What does not fit the format in one record, each printed; how many.
int recordFindings(qint64 position, const Record& record, const RecordLayout& layout,
                   std::FILE* out)
{
    int findings = 0;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec& f = layout.fields[i];
        const int stored = record.storedLength(int(i));
        // Each overlong field is a finding of its own, so one record can give one finding per
        // field plus one more for empty required fields.
        if (stored > f.capacity) {
            ++findings;
            print(out, QStringLiteral("record %1, campo %2: lunghezza %3 oltre la capienza %4")
                           .arg(position)
                           .arg(f.latin1Name())
                           .arg(stored)
                           .arg(f.capacity));
        }
    }
    // Such as the zero-filled record a crash can leave on some file systems.
    if (everyRequiredFieldEmpty(layout, record)) {
        ++findings;
        print(out, QStringLiteral("record %1: sospetto, tutti i campi obbligatori sono vuoti (il "
                                  "programma non salva mai un record così)")
                       .arg(position));
    }
    return findings;
}

QString findingsLine(int findings)
{
    // 0 gives "nessun problema trovato", 1 the singular, and 3 gives "3 problemi trovati".
    return findings == 0   ? QStringLiteral("nessun problema trovato")
           : findings == 1 ? QStringLiteral("1 problema trovato")
                           : QStringLiteral("%1 problemi trovati").arg(findings);
}

int check(const NativeFile::Path& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
    int findings = 0;
    // The header is printed first, so the count shows even when a later step throws.
    print(out, QStringLiteral("%1: %2 record completi di %3 byte")
                   .arg(file.path())
                   .arg(file.count())
                   .arg(layout.size));
    // Bytes after the last whole record are a single finding, however many there are.
    if (const qint64 partial = file.trailingBytes()) {
        ++findings;
        print(out, QStringLiteral("record incompleto in fondo: %1 byte").arg(partial));
    }
    findings += reportJournals(file, path, out);
    eachRecord(file, layout, [&](qint64 position, const Record& record) {
        findings += recordFindings(position, record, layout, out);
        checkOutput(out);
    });
    print(out, findingsLine(findings));
    // Any finding makes the exit code 1, none makes it 0; an exception thrown on the way becomes 2
    // in run.
    return findings == 0 ? 0 : 1;
}

// A target that cannot be written is refused before anything is written:
// a read-only file stays so even for an administrator, as on Windows.
void checkTarget(const NativeFile::Path& out)
{
    NativeFile::File existing;
    const NativeFile::Error e = existing.open(out, NativeFile::Open::ReadExisting);
    // A name that is not a regular file, such as a folder, is refused outright.
    if (e.kind == NativeFile::Error::NotRegular)
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto: non è un file normale"));
    // An OUT that opens and is read-only is refused. Any other open failure, OUT not existing yet
    // for instance, is left for the write itself to meet.
    if (!e.failed() && !existing.writable())
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto: il file è di sola lettura"));
}

// OUT is written whole beside itself, then put in its place in one step:
// a failure leaves no half-written OUT, and an earlier OUT as it was.
void writeReplacing(const NativeFile::Path& out,
                    const std::function<void(const SpreadsheetExport::Sink&)>& produce)
{
    using StorageFaults::Stage;
    checkTarget(out);
    // The temporary name is OUT plus ".<pid>.tmp", for example "copia.xls.4312.tmp" for process
    // 4312, so two runs writing the same OUT use different files.
    const NativeFile::Path temp =
        out +
        RecordFile::nativePath(QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid()));
    NativeFile::Error e;
    {
        NativeFile::File file;
        e = file.open(temp, NativeFile::Open::WriteTruncate);
        std::int64_t offset = 0;
        if (!e.failed()) {
            // Stop carries nothing: it only unwinds produce after a failed write, whose error is
            // already in e.
            struct Stop
            {};
            try {
                // Each chunk goes at the running offset, so chunks land one after another in the
                // order produce hands them over.
                produce([&](const char* bytes, qsizetype size) {
                    e = StorageFaults::write(file, Stage::WriteTemp, offset, bytes,
                                             std::size_t(size));
                    if (e.failed())
                        throw Stop{};
                    offset += size;
                });
            } catch (const Stop&) {
            } catch (...) {
                // What refused to make the bytes is said as it is.
                file.close();
                NativeFile::remove(temp);
                throw;
            }
        }
        // The sync runs only after every byte was written, and the replace runs only after a
        // successful sync.
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncTemp, [&] { return file.sync(); });
    }
    // The File's block has ended before the replace is tried.
    if (!e.failed())
        e = StorageFaults::step(Stage::ReplaceFile, [&] { return NativeFile::replace(temp, out); });
    // A failure at the open, a write, the sync or the replace removes the temporary file and
    // leaves OUT as it was.
    if (e.failed()) {
        NativeFile::remove(temp);
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto, un file precedente è rimasto com'era: %1")
                               .arg(QString::fromStdString(e.text)));
    }
    NativeFile::syncFolderOf(out);
}

int exportTo(const NativeFile::Path& path, const NativeFile::Path& out, std::FILE* err)
{
    // The check comes before any read, so an OUT naming FILE is refused even when FILE cannot be
    // read.
    refuseOutOverInput(path, out);
    const SpreadsheetExport::Kind& kind =
        isDriverRegistry(path) ? SpreadsheetExport::drivers() : SpreadsheetExport::tripSheets();
    // The whole file is read before OUT is touched: a file that cannot be
    // read leaves OUT alone.
    SpreadsheetExport::CellTable table = kind.newTable();
    {
        // The record size comes from the export kind, which was chosen by the same suffix rule as
        // the layouts.
        RecordFile file(path, kind.records.size, RecordFile::Mode::Inspect);
        SpreadsheetExport::load(file, kind, table);
        warnOfUnfinishedSave(file, path, err);
    }
    // A workbook name goes to WorkbookExport, which also gets OUT's name. Any other name gets the
    // other spreadsheet format; both go through writeReplacing.
    if (WorkbookExport::isWorkbookName(RecordFile::displayPath(out))) {
        writeReplacing(out, [&](const SpreadsheetExport::Sink& sink) {
            WorkbookExport::write(kind, table, RecordFile::displayPath(out), sink);
        });
        return 0;
    }
    writeReplacing(out, [&](const SpreadsheetExport::Sink& sink) {
        SpreadsheetExport::write(kind, table, sink);
    });
    return 0;
}

// The record's position as typed: digits only, from 1; anything else is a
// mistake worth naming rather than a record chosen by guess.
qint64 positionFrom(const NativeFile::Path& file, const NativeFile::Path& arg)
{
    const QString text = RecordFile::displayPath(arg);
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    bool ok = false;
    // Too many digits overflow toLongLong, which leaves ok false, and "0" fails the lower bound;
    // both cases get the message.
    const qint64 position = digits ? text.toLongLong(&ok) : 0;
    if (!ok || position < 1)
        throw StorageError(RecordFile::displayPath(file),
                           QStringLiteral("\"%1\" non è la posizione di un record: le posizioni "
                                          "sono numeri interi da 1, il primo record")
                               .arg(text));
    return position;
}

// The control that shows each field in the editor, as its window binds
// them: the driver's PEC sits in the control once used for the fax, the
// attachments in hidden labels, and the flags in check boxes, which hold no
// text to print.
QString driverControl(QLatin1StringView field)
{
    if (field == QLatin1StringView("Ferie") || field == QLatin1StringView("Trasferte"))
        return QString();
    if (field == QLatin1StringView("Pec"))
        return QStringLiteral("txtFax");
    if (field.startsWith(QLatin1StringView("File")) || field.startsWith(QLatin1StringView("Desc")))
        return QStringLiteral("lbl") + field;
    // Any other field F is shown in the control "txtF".
    return QStringLiteral("txt") + field;
}

// The record as the editor would show it, control by control (a control
// character as a blank, as in the editor's one-line fields); a control the
// editor does not have shows nothing.
ControlTexts controlsOf(const Record& record, const RecordLayout& layout, bool driver)
{
    QHash<QString, int> fieldOf;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const QLatin1StringView name = layout.fields[i].latin1Name();
        // Trip-sheet fields all use "txt" plus the field name; only driver fields go through
        // driverControl.
        const QString control = driver ? driverControl(name) : QStringLiteral("txt") + name;
        // Flag fields map to no control, so asking for them gives an empty text.
        if (!control.isEmpty())
            fieldOf.insert(control, int(i));
    }
    // The map is copied into the result, but the record is captured by reference, so the result
    // may be used only while that record lives. pdfOf keeps it alive until the PDF is written.
    return [&record, fieldOf](const QString& control) {
        const auto it = fieldOf.constFind(control);
        return it == fieldOf.constEnd() ? QString() : ShortText::oneLine(record.text(*it));
    };
}

int pdfOf(const NativeFile::Path& path, const NativeFile::Path& positionArg,
          const NativeFile::Path& out, std::FILE* err)
{
    refuseOutOverInput(path, out);
    // The position is parsed before any file is opened, so a bad position is the first thing
    // reported.
    const qint64 position = positionFrom(path, positionArg);
    // Fonts are measured and embedded through Qt Gui.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("non scritto: per disegnare un PDF serve "
                                          "l'applicazione grafica, che non è stata avviata"));
    const QString outName = RecordFile::displayPath(out);
#ifndef _WIN32
    // QSaveFile takes a Qt name: one that does not name the same bytes would
    // write somewhere else.
    if (RecordFile::nativePath(outName) != out)
        throw StorageError(outName, QStringLiteral("non scritto: un PDF si scrive solo con un nome "
                                                   "nella codifica del sistema"));
#endif

    const bool driver = isDriverRegistry(path);
    const RecordLayout& layout = layoutFor(path);
    Record record(layout);
    {
        RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
        // The count is used only for the message. The read itself decides whether the record is
        // there.
        const qint64 count = file.count();
        // Read in one locked step, counted anew, so that a file cut short
        // meanwhile gives this message and not a half record.
        qint64 read = 0;
        // A position past the count skips the read, so read stays 0: position 5 in a file of 3
        // records gives "non c'è il record 5: il file ne contiene 3".
        if (position <= count) {
            // Positions count from 1, the file from 0, hence position - 1.
            file.seek(position - 1);
            read = file.readBlock(record.data(), 1);
        }
        if (read != 1)
            throw StorageError(file.path(),
                               QStringLiteral("non c'è il record %1: il file ne contiene %2")
                                   .arg(position)
                                   .arg(count));
        warnOfUnfinishedSave(file, path, err);
    }

    // The target is checked only once the record has been found, so a missing record is reported
    // before a read-only OUT.
    checkTarget(out);
    // One moment serves both the filling of the driver card and the preparation of the report, so
    // the times printed agree.
    const QDateTime now = QDateTime::currentDateTime();
    Report report = driver ? DriverCard::make() : TripSheetDocument::make();
    const ControlTexts controls = controlsOf(record, layout, driver);
    if (driver)
        DriverCard::fill(report, controls, now);
    else
        TripSheetDocument::fill(report, controls);
    ReportRender::toPdf(report.prepare(now), outName);
    return 0;
}

// "stats FILE... [--by targa|conduttore|mese] [--from D] [--to D] [--csv]":
// the statistics window's tables, from the same computation.
int stats(const std::vector<NativeFile::Path>& args, std::FILE* out)
{
    std::vector<FleetStats::Source> sources;
    FleetStats::Filter filter;
    std::optional<FleetTables::Kind> by;
    bool csv = false;
    // fail throws, so the code after a fail call in the same branch runs only when the test
    // passed; for example *d is reached only with a parsed date.
    auto fail = [](const QString& why) { throw UsageError{why}; };
    // Index 0 is "stats" itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const QString a = RecordFile::displayPath(args[i]);
        auto value = [&]() {
            // An option given last has no value, so a lone "--by" gives "--by vuole un valore".
            // value() also moves i past the argument it takes.
            if (i + 1 == args.size())
                fail(QStringLiteral("%1 vuole un valore").arg(a));
            return RecordFile::displayPath(args[++i]);
        };
        // An option given twice keeps its last value.
        if (a == u"--csv") {
            csv = true;
        } else if (a == u"--by") {
            const QString v = value();
            if (v == u"targa")
                by = FleetTables::Kind::Vehicles;
            else if (v == u"conduttore")
                by = FleetTables::Kind::Drivers;
            else if (v == u"mese")
                by = FleetTables::Kind::Months;
            else
                fail(QStringLiteral("--by vuole targa, conduttore o mese, non \"%1\"").arg(v));
        } else if (a == u"--from" || a == u"--to") {
            const QString v = value();
            const auto d = Formats::parseDate(v);
            if (!d)
                fail(QStringLiteral("%1 vuole una data GG/MM/AAAA, non \"%2\"").arg(a, v));
            (a == u"--from" ? filter.from : filter.to) = *d;
        } else if (a.startsWith(u"--")) {
            fail(QStringLiteral("opzione sconosciuta: %1").arg(a));
        } else {
            // A .pro file among the sources is a StorageError, not a usage error, so no usage text
            // follows it.
            if (isDriverRegistry(args[i]))
                throw StorageError(a, QStringLiteral("è l'anagrafica dei conducenti: le "
                                                     "statistiche si leggono dagli archivi dei "
                                                     "fogli di marcia"));
            // Each source is labelled by its name without the last suffix: "archivi/2024.fdm"
            // becomes "2024".
            sources.push_back({args[i], QFileInfo(a).completeBaseName()});
        }
    }
    if (sources.empty())
        fail(QStringLiteral("manca l'archivio da leggere"));
    // Either date may be missing; only when both are given must --from not come after --to.
    if (filter.from && filter.to && *filter.from > *filter.to)
        fail(QStringLiteral("--from viene dopo --to"));

    const FleetStats::Result result = FleetStats::compute(sources, filter);
    using FleetTables::Kind;
    if (csv) {
        // With --csv a single table is printed, per vehicle when --by is missing, and nothing
        // else, the unreadable list included.
        printRaw(out, FleetTables::asCsv(FleetTables::table(result, by.value_or(Kind::Vehicles))));
        return 0;
    }
    QStringList names;
    for (const FleetStats::Source& s : sources)
        names << RecordFile::displayPath(s.path);
    QString text = QStringLiteral("Statistiche di %1, %2: %3 fogli letti\n%4\n%5\n\n")
                       .arg(names.join(QStringLiteral(", ")), FleetTables::period(filter))
                       .arg(result.sheetsRead)
                       .arg(FleetTables::methodLine(), FleetTables::unreliableNote());
    std::vector<Kind> kinds;
    // Without --by the tables are vehicles, drivers, months and gaps. "--by targa" gives vehicles
    // and gaps, "conduttore" only drivers, "mese" only months. Unreadable archives add their table
    // in every case.
    if (!by || *by == Kind::Vehicles)
        kinds.push_back(Kind::Vehicles);
    if (!by || *by == Kind::Drivers)
        kinds.push_back(Kind::Drivers);
    if (!by || *by == Kind::Months)
        kinds.push_back(Kind::Months);
    if (!by || *by == Kind::Vehicles)
        kinds.push_back(Kind::Gaps);
    if (!result.unreadable.empty())
        kinds.push_back(Kind::Unreadable);
    for (Kind k : kinds)
        text += FleetTables::asText(FleetTables::table(result, k));
    printRaw(out, text);
    return 0;
}

// A readable copy of a damaged file: the records as the program would read
// them after settling an unfinished save (the record put back as it was
// before it), a partial record at the end left out, every record that
// check flags listed, not changed. FILE and its journal are only read.
int repair(const NativeFile::Path& path, const NativeFile::Path& target, std::FILE* out)
{
    refuseOutOverInput(path, target);
    const RecordLayout& layout = layoutFor(path);
    // The file stays open for the whole copy.
    RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
    // The count taken here bounds the copy: records appended afterwards are not copied, and
    // neither is a trailing partial record.
    const qint64 count = file.count();
    int findings = 0;
    print(out, QStringLiteral("%1: %2 record completi di %3 byte")
                   .arg(file.path())
                   .arg(count)
                   .arg(layout.size));
    if (const qint64 partial = file.trailingBytes()) {
        ++findings;
        print(out, QStringLiteral("record incompleto in fondo: %1 byte, lasciati fuori dalla copia")
                       .arg(partial));
    }
    // An unfinished save is reported in place of the journal report, in wording that speaks of the
    // copy.
    if (file.unfinishedSave()) {
        ++findings;
        print(out, QStringLiteral("salvataggio non finito: nella copia il record che scriveva è "
                                  "com'era prima di quel salvataggio; il file e il suo diario %1 "
                                  "restano come sono")
                       .arg(RecordFile::displayPath(RecordFile::journalPath(path))));
    } else {
        findings += reportJournals(file, path, out);
    }
    int flagged = 0;
    writeReplacing(target, [&](const SpreadsheetExport::Sink& sink) {
        const auto size = std::size_t(layout.size);
        // Blocks here are sized by RecordFile's own figure, not by BlockRecords.
        const qint64 perBlock = RecordFile::recordsPerBlock(layout.size);
        std::vector<char> block(std::size_t(perBlock) * size);
        Record record(layout);
        for (qint64 copied = 0; copied < count;) {
            // The last read asks only for what remains: with 40 records and 16 records a block,
            // the reads ask for 16, 16 and 8.
            const qint64 n = file.readBlock(block.data(), std::min(perBlock, count - copied));
            // A file that is now shorter than its count ends the copy early.
            if (n == 0)
                break;
            for (qint64 i = 0; i < n; ++i) {
                std::memcpy(record.data(), block.data() + std::size_t(i) * size, size);
                // Positions run from 1 across blocks, as in check, so the record numbers of both
                // commands match.
                flagged += recordFindings(copied + i + 1, record, layout, out);
            }
            // Each block is written after its records have been checked, with the records
            // unchanged.
            sink(block.data(), qsizetype(std::size_t(n) * size));
            copied += n;
            checkOutput(out);
        }
    });
    // flagged joins the findings only after writeReplacing returned, that is, once the copy is in
    // place.
    findings += flagged;
    if (flagged > 0)
        print(out, QStringLiteral("i record segnalati sono copiati come sono: vanno guardati nel "
                                  "programma"));
    print(out, QStringLiteral("copia scritta: %1 (%2 record)")
                   .arg(RecordFile::displayPath(target))
                   .arg(count));
    print(out, findingsLine(findings));
    // A trailing partial record or an unfinished save makes the exit code 1, even when every
    // copied record passed.
    return findings == 0 ? 0 : 1;
}

QString folderArg(const NativeFile::Path& arg)
{
    // A relative folder is taken from the current directory and cleaned: "../copie" given in
    // "/home/u/app" becomes "/home/u/copie".
    return QDir::cleanPath(QDir::current().absoluteFilePath(RecordFile::displayPath(arg)));
}

int backupOf(const NativeFile::Path& programArg, const NativeFile::Path& destArg, std::FILE* out)
{
    const QString program = folderArg(programArg);
    const QString dest = folderArg(destArg);
    if (!QFileInfo(program).isDir())
        throw StorageError(program, QStringLiteral("non è una cartella"));
    const QDateTime now = QDateTime::currentDateTime();
    // The program folder is passed with a trailing slash. madeByAnother means this minute's copy
    // was already there and complete, so nothing new was written.
    const Backup::Made made = Backup::make(program + u'/', dest, now);
    if (made.madeByAnother) {
        print(out, QStringLiteral("la copia di questo minuto c'è già, completa: %1")
                       .arg(QDir::toNativeSeparators(made.folder)));
    } else {
        print(out, QStringLiteral("copia di sicurezza fatta: %1 (%2 file, di cui %3 uguali alla "
                                  "copia precedente e collegati a essa; %4 byte copiati)")
                       .arg(QDir::toNativeSeparators(made.folder))
                       .arg(made.files)
                       .arg(made.linked)
                       .arg(made.bytes));
    }
    // Pruning runs in both cases, with the keep count and months read from the program folder's
    // settings and counted from today's date.
    const Backup::Settings s = Backup::settingsFor(program + u'/');
    for (const QString& removed : Backup::prune(dest, s.keep, s.months, now.date()))
        print(out,
              QStringLiteral("copia vecchia eliminata: %1").arg(QDir::toNativeSeparators(removed)));
    return 0;
}

int restoreFrom(const NativeFile::Path& backupArg, const NativeFile::Path& programArg,
                std::FILE* out)
{
    const QString program = folderArg(programArg);
    if (!QFileInfo(program).isDir())
        throw StorageError(program, QStringLiteral("non è una cartella"));
    const Backup::Restored r =
        Backup::restore(folderArg(backupArg), program + u'/', QDateTime::currentDateTime());
    // The copy of what was replaced is printed first, then each restored file.
    print(out, QStringLiteral("copia di quanto è stato sostituito: %1")
                   .arg(QDir::toNativeSeparators(r.safetyCopy)));
    for (const QString& name : r.files)
        print(out, QStringLiteral("ripristinato: %1").arg(QDir::toNativeSeparators(name)));
    return 0;
}

} // namespace

int run(const std::vector<NativeFile::Path>& args, std::FILE* out, std::FILE* err)
{
    // Compares the raw bytes of argument i with word, so "Export" is not "export", and an argument
    // that is missing is no match.
    auto is = [&](std::size_t i, const char* word) {
        return args.size() > i &&
               args[i] == NativeFile::Path(word, word + std::char_traits<char>::length(word));
    };
    const bool exporting = is(0, "export");
    const bool pdf = is(0, "pdf");
    const bool statistics = is(0, "stats");
    const bool twoPaths = exporting || is(0, "repair") || is(0, "backup") || is(0, "restore");
    // The counts include the command word: "pdf FILE POSIZIONE OUT" is 4, the two-path commands
    // are 3, and dump and check are 2.
    const std::size_t wanted = pdf ? 4 : twoPaths ? 3 : 2;
    const QString usage =
        QStringLiteral("uso: velandra-archive dump FILE\n"
                       "     velandra-archive check FILE\n"
                       "     velandra-archive export FILE OUT.xls|OUT.xlsx\n"
                       "     velandra-archive pdf FILE POSIZIONE OUT.pdf\n"
                       "     velandra-archive stats FILE... [--by targa|conduttore|mese] "
                       "[--from GG/MM/AAAA] [--to GG/MM/AAAA] [--csv]\n"
                       "     velandra-archive repair FILE OUT\n"
                       "     velandra-archive backup CARTELLA_PROGRAMMA DESTINAZIONE\n"
                       "     velandra-archive restore CARTELLA_COPIA CARTELLA_PROGRAMMA\n"
                       "Un file che finisce in .pro si legge come anagrafica dei "
                       "conducenti, ogni altro come archivio di fogli di marcia. Il "
                       "file è soltanto letto; export scrive OUT.xls come la finestra "
                       "di esportazione del programma, oppure una cartella di lavoro "
                       "di Excel con numeri e date se OUT finisce in .xlsx, e lo "
                       "lascia com'era quando non può scriverlo intero. pdf scrive il "
                       "record alla POSIZIONE (1 "
                       "è il primo) come lo stampa il programma, il foglio di marcia "
                       "o la scheda del conducente, allo stesso modo. OUT non può "
                       "essere il file letto. stats scrive le tabelle della finestra "
                       "Statistiche per gli archivi dati (per veicolo con i chilometri non "
                       "documentati, per conducente, per mese, oppure la sola chiesta con "
                       "--by) nel periodo dei fogli aperti tra --from e --to; con --csv "
                       "una sola tabella (per veicolo se --by manca) in valori separati "
                       "da virgole, con i numeri nel formato 1234.50. repair scrive in OUT "
                       "una copia leggibile di un file danneggiato (un salvataggio non "
                       "finito annullato, un record incompleto in fondo lasciato fuori) ed "
                       "elenca i record sospetti; il file e il suo diario restano come sono. "
                       "backup fa nella DESTINAZIONE la stessa copia di sicurezza che fa il "
                       "programma alla chiusura. restore rimette nella cartella del "
                       "programma una copia di sicurezza, dopo aver copiato quello che "
                       "sostituisce; rifiuta se Velandra è aperto su un archivio.");
    const bool known = pdf || twoPaths || is(0, "dump") || is(0, "check");
    // stats is exempt from the count test because it takes any number of archives and options; its
    // own parsing reports mistakes as UsageError.
    if (!statistics && (args.size() != wanted || !known)) {
        print(err, usage);
        return 2;
    }
    try {
        // After the test above, only "check" can reach the last branch.
        const int code = statistics         ? stats(args, out)
                         : pdf              ? pdfOf(args[1], args[2], args[3], err)
                         : exporting        ? exportTo(args[1], args[2], err)
                         : is(0, "repair")  ? repair(args[1], args[2], out)
                         : is(0, "backup")  ? backupOf(args[1], args[2], out)
                         : is(0, "restore") ? restoreFrom(args[1], args[2], out)
                         : is(0, "dump")    ? dump(args[1], out)
                                            : check(args[1], out);
        // The flush comes before the exit code is returned, so a write error still waiting in the
        // buffer is found rather than lost.
        if (std::fflush(out) != 0 || std::ferror(out))
            throw LostOutput{errno};
        return code;
    } catch (const StorageError& e) {
        // Storage and report errors carry a full message of their own, printed without the usage
        // text.
        print(err, e.message());
        return 2;
    } catch (const ReportError& e) {
        print(err, e.message());
        return 2;
    } catch (const UsageError& e) {
        // A usage error names its reason after the tool's name, then repeats the usage.
        print(err, QStringLiteral("velandra-archive: %1").arg(e.reason));
        print(err, usage);
        return 2;
    } catch (const LostOutput& lost) {
        // Lost output exits with 2 too, the same code as every other failure.
        print(err, QStringLiteral("velandra-archive: l'uscita non può essere scritta: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(lost.error))));
        return 2;
    }
}

} // namespace ArchiveTool
