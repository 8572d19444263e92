// The settings file and the password store as Windows reads and writes them.
#include "Fixtures.h"
#include "IniFile.h"
#include "NativeFile.h"
#include "StorageError.h"
#include "StorageFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering the two enums as metatypes lets them be QTest columns and fetched with QFETCH.
Q_DECLARE_METATYPE(StorageFaults::Stage)
Q_DECLARE_METATYPE(StorageFaults::Effect)

namespace {

// The bytes of a text in one of the encodings a settings file may be in.
QByteArray encoded(const QString& text, const QByteArray& encoding)
{
    // Only the exact name utf-8 is encoded as UTF-8; every other name is written as UTF-16, little
    // endian for utf-16le and big endian otherwise.
    if (encoding == "utf-8") {
        return text.toUtf8();
    }
    QByteArray out;
    // Each UTF-16 code unit becomes two bytes with no byte-order mark, which callers prepend: à
    // gives E0 00 little endian and 00 E0 big endian.
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        if (encoding == "utf-16le")
            out.append(lo).append(hi);
        else
            out.append(hi).append(lo);
    }
    return out;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void reads_data();
    void reads();
    void missingFileReadsEmpty();
    void firstWriteCreatesTheFile();
    void writes_data();
    void writes();
    void valuesAreWindows1252();
    void unicodeFileStaysUnicode();
    void lineBreaksInAValueStayOnOneLine();
    void readOnlyFileIsLeftIntactAndNamed();
    void missingFolderIsNamed();
    void otherEncodingsAreKept_data();
    void otherEncodingsAreKept();
    void textNotValidInItsEncodingIsNotRewritten();
    void interruptedWriteLeavesTheOldFile_data();
    void interruptedWriteLeavesTheOldFile();
    void leftoverOfAKilledWriterIsReused();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    // QtTest calls init before every test; replacing the pointer deletes the previous
    // QTemporaryDir, which removes its folder, so no test sees another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(u"Fogli_di_Marcia.ini"_s);
}

void TestIniFile::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray settings = "[Fogli di Marcia]\r\nUfficio Emittente=Sede di Roma\r\n"
                                "[Numerazione Fogli di Marcia]\r\nInizio=150\r\n";
    QTest::newRow("exact") << settings << u"Numerazione Fogli di Marcia"_s << u"Inizio"_s
                           << u"150"_s;
    // Section and key names match regardless of letter case.
    QTest::newRow("any letter case")
        << settings << u"fogli DI marcia"_s << u"UFFICIO EMITTENTE"_s << u"Sede di Roma"_s;
    QTest::newRow("missing section") << settings << u"Accesso"_s << u"Valore"_s << QString();
    QTest::newRow("missing key") << settings << u"Fogli di Marcia"_s << u"Inizio"_s << QString();
    // A key is looked up only in its own section, never in a neighbouring one.
    QTest::newRow("key of another section is not seen")
        << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n") << u"B"_s << u"x"_s << QString();
    // Blanks and tabs around brackets, names and values are trimmed.
    QTest::newRow("blanks around names and values")
        << QByteArray("  [ Accesso ]  \r\n\t Valore \t=  5EFB  \r\n") << u"Accesso"_s << u"Valore"_s
        << u"5EFB"_s;
    // A value wrapped in double quotes loses them but keeps the blanks inside.
    QTest::newRow("quotes are dropped")
        << QByteArray("[S]\r\nk=\"  a b \"\r\n") << u"S"_s << u"k"_s << u"  a b "_s;
    QTest::newRow("unmatched quote kept")
        << QByteArray("[S]\r\nk=\"ab\r\n") << u"S"_s << u"k"_s << u"\"ab"_s;
    // Where a section or key appears twice, differing only in case, the first match wins.
    QTest::newRow("first of two sections")
        << QByteArray("[S]\r\nk=1\r\n[s]\r\nk=2\r\n") << u"S"_s << u"k"_s << u"1"_s;
    QTest::newRow("first of two keys")
        << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << u"S"_s << u"k"_s << u"1"_s;
    QTest::newRow("unix line ends") << QByteArray("[S]\nk=1\n") << u"S"_s << u"k"_s << u"1"_s;
    QTest::newRow("no final line end") << QByteArray("[S]\r\nk=1") << u"S"_s << u"k"_s << u"1"_s;
    // The line splits at its first equals sign, so later ones stay in the value.
    QTest::newRow("equals sign in the value")
        << QByteArray("[S]\r\nk=a=b\r\n") << u"S"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << u"S"_s << u"k"_s << QString();
    // The bytes are Windows-1252, where E0 is à and 80 is the euro sign.
    QTest::newRow("windows-1252 text")
        << QByteArray("[Fogli di Marcia]\r\nUfficio Emittente=Citt\xE0 \x80\r\n")
        << u"Fogli di Marcia"_s << u"Ufficio Emittente"_s << u"Citt\u00E0 \u20AC"_s;
    // Case folding reaches accented letters: the section written À is found as à.
    QTest::newRow("accented section name, other case")
        << QByteArray("[CITT\xC0]\r\nk=1\r\n") << u"citt\u00E0"_s << u"k"_s << u"1"_s;
}

void TestIniFile::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    // The file is written raw, so rows can hold bytes that no write of IniFile would produce.
    Fixtures::writeAll(m_path, file);
    QTEST(IniFile::read(m_path, section, key), "value");
}

void TestIniFile::missingFileReadsEmpty()
{
    // A missing file reads as empty and the read does not create it.
    QCOMPARE(IniFile::read(m_path, u"Accesso", u"Valore"), QString());
    QVERIFY(!QFile::exists(m_path));
}

void TestIniFile::firstWriteCreatesTheFile()
{
    // The first write creates the file with the section header and key, each line ending in CR LF.
    IniFile::write(m_path, u"Numerazione Fogli di Marcia", u"Inizio", u"150");
    QCOMPARE(Fixtures::readAll(m_path),
             QByteArray("[Numerazione Fogli di Marcia]\r\nInizio=150\r\n"));
    // A section not yet in the file is appended after the last line; an empty value is still
    // written as key and equals sign.
    IniFile::write(m_path, u"Fogli di Marcia", u"Ufficio Emittente", u"");
    QCOMPARE(Fixtures::readAll(m_path), QByteArray("[Numerazione Fogli di Marcia]\r\nInizio=150\r\n"
                                                   "[Fogli di Marcia]\r\nUfficio Emittente=\r\n"));
}

void TestIniFile::writes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The key keeps its spelling in the file though it was asked for in lower case; the comment
    // line, the blanks around Altro and the blank line are copied unchanged.
    QTest::newRow("replace keeps the key's spelling and every other line")
        << QByteArray("; note\r\n[Fogli di Marcia]\r\nUfficio Emittente=Roma\r\nAltro = x \r\n\r\n"
                      "[Numerazione Fogli di Marcia]\r\nInizio=1\r\n")
        << u"fogli di marcia"_s << u"ufficio emittente"_s << u"Milano"_s
        << QByteArray(
               "; note\r\n[Fogli di Marcia]\r\nUfficio Emittente=Milano\r\nAltro = x \r\n\r\n"
               "[Numerazione Fogli di Marcia]\r\nInizio=1\r\n");
    // The new key goes after the section's last key line, ahead of the blank line that separates
    // it from the next section.
    QTest::newRow("new key after the section's last line")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << u"A"_s << u"z"_s << u"3"_s
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    // The last line gets its missing CR LF before the new key is added.
    QTest::newRow("new key in the last section without final line end")
        << QByteArray("[A]\r\nx=1") << u"A"_s << u"z"_s << u"3"_s
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[A]\r\nx=1") << u"Accesso"_s << u"Valore"_s << u"5EFB"_s
        << QByteArray("[A]\r\nx=1\r\n[Accesso]\r\nValore=5EFB\r\n");
    // A file with LF line ends keeps them on every line, the rewritten one included.
    QTest::newRow("line ends of other lines kept")
        << QByteArray("[A]\nx=1\ny=2\n") << u"A"_s << u"x"_s << u"9"_s
        << QByteArray("[A]\nx=9\ny=2\n");
    // In a section with no keys the new one follows its header directly.
    QTest::newRow("empty section gets the key") << QByteArray("[A]\r\n[B]\r\n") << u"A"_s << u"k"_s
                                                << u"v"_s << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
    QTest::newRow("stray bytes survive")
        << QByteArray("\x81\x9D garbage\r\n[A]\r\nk=1\r\n") << u"A"_s << u"k"_s << u"2"_s
        << QByteArray("\x81\x9D garbage\r\n[A]\r\nk=2\r\n");
}

void TestIniFile::writes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    Fixtures::writeAll(m_path, before);
    IniFile::write(m_path, section, key, value);
    QTEST(Fixtures::readAll(m_path), "after");
    QCOMPARE(IniFile::read(m_path, section, key), value);
}

void TestIniFile::valuesAreWindows1252()
{
    // Characters with no Windows-1252 byte become a question mark: à is E0, € is 80, Ł becomes ?.
    IniFile::write(m_path, u"Fogli di Marcia", u"Ufficio Emittente", u"Citt\u00E0 \u20AC \u0141");
    QCOMPARE(Fixtures::readAll(m_path),
             QByteArray("[Fogli di Marcia]\r\nUfficio Emittente=Citt\xE0 \x80 ?\r\n"));
}

void TestIniFile::unicodeFileStaysUnicode()
{
    // Notepad's "Unicode": UTF-16 little endian with its byte-order mark.
    const QString text = u"[Accesso]\r\nValore=AB\r\n"_s;
    // Mark FF FE, then the text's UTF-16 code units copied byte for byte as they lie in memory.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    Fixtures::writeAll(m_path, bytes);
    QCOMPARE(IniFile::read(m_path, u"accesso", u"valore"), u"AB"_s);

    // Ł is kept, not turned into a question mark, because the file stays UTF-16 with its mark.
    IniFile::write(m_path, u"Accesso", u"Valore", u"C\u0141");
    const QString expected = u"[Accesso]\r\nValore=C\u0141\r\n"_s;
    QByteArray after("\xFF\xFE");
    after.append(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2);
    QCOMPARE(Fixtures::readAll(m_path), after);
}

void TestIniFile::lineBreaksInAValueStayOnOneLine()
{
    // CR and LF in the value each become a blank, so the value is stored as Roma, two blanks and
    // [Accesso], and no Accesso section appears.
    IniFile::write(m_path, u"Fogli di Marcia", u"Ufficio Emittente", u"Roma\r\n[Accesso]");
    QCOMPARE(IniFile::read(m_path, u"Accesso", u"Valore"), QString());
    QCOMPARE(IniFile::read(m_path, u"Fogli di Marcia", u"Ufficio Emittente"), u"Roma  [Accesso]"_s);
}

void TestIniFile::readOnlyFileIsLeftIntactAndNamed()
{
    const QByteArray before("[Numerazione Fogli di Marcia]\r\nInizio=7\r\n");
    Fixtures::writeAll(m_path, before);
    // Read permission only, for owner, group and others, so the write must fail.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        IniFile::write(m_path, u"Numerazione Fogli di Marcia", u"Inizio", u"9");
        QFAIL("writing a read-only settings file reported success");
    } catch (const StorageError& e) {
        // The error carries the full path, and its message includes the file name.
        QCOMPARE(e.file(), m_path);
        QVERIFY(e.message().contains(u"Fogli_di_Marcia.ini"));
    }
    QCOMPARE(Fixtures::readAll(m_path), before);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestIniFile::missingFolderIsNamed()
{
    // The folder gone does not exist, so the write cannot create the file.
    const QString p = m_dir->filePath(u"gone/unins000.dll"_s);
    QVERIFY_THROWS_EXCEPTION(StorageError, IniFile::write(p, u"Accesso", u"Valore", u"00"));
    QVERIFY(!QFile::exists(p));
}

void TestIniFile::otherEncodingsAreKept_data()
{
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("utf-8") << QByteArray();
    QTest::newRow("UTF-16 big-endian with its mark")
        << QByteArray("\xFE\xFF") << QByteArray("utf-16be") << QByteArray();
    QTest::newRow("UTF-16 without a mark")
        << QByteArray() << QByteArray("utf-16le") << QByteArray();
    QTest::newRow("UTF-16 big-endian without a mark")
        << QByteArray() << QByteArray("utf-16be") << QByteArray();
    // A single extra byte after the UTF-16 text makes the length odd; it must survive the rewrite.
    QTest::newRow("UTF-16 of odd length")
        << QByteArray("\xFF\xFE") << QByteArray("utf-16le") << QByteArray("\x0A");
}

// A file saved by an editor in another encoding: its first section is read,
// and a write changes the one value and keeps the encoding, the mark and
// every other byte (a stray last byte included).
void TestIniFile::otherEncodingsAreKept()
{
    QFETCH(QByteArray, bom);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, tail);
    const QString text =
        u"[Fogli di Marcia]\r\nUfficio Emittente=Citt\u00E0\r\n[Altro]\r\nX=1\r\n"_s;
    // The file is mark, encoded text, then the stray tail bytes.
    Fixtures::writeAll(m_path, bom + encoded(text, encoding) + tail);
    QCOMPARE(IniFile::read(m_path, u"Fogli di Marcia", u"Ufficio Emittente"), u"Citt\u00E0"_s);
    QCOMPARE(IniFile::read(m_path, u"Altro", u"X"), u"1"_s);

    // These characters have no Windows-1252 byte, so writing them shows that the file's own
    // encoding is used.
    IniFile::write(m_path, u"Fogli di Marcia", u"Ufficio Emittente", u"\u0141\u00F3d\u017A");
    const QString after =
        u"[Fogli di Marcia]\r\nUfficio Emittente=\u0141\u00F3d\u017A\r\n[Altro]\r\nX=1\r\n"_s;
    // Every byte but the changed value must match, mark and tail included.
    QCOMPARE(Fixtures::readAll(m_path), bom + encoded(after, encoding) + tail);
    QCOMPARE(IniFile::read(m_path, u"Fogli di Marcia", u"Ufficio Emittente"),
             u"\u0141\u00F3d\u017A"_s);
}

void TestIniFile::textNotValidInItsEncodingIsNotRewritten()
{
    // UTF-8 mark, then a C3 lead byte with no continuation byte, which is invalid UTF-8.
    const QByteArray before("\xEF\xBB\xBF[Accesso]\r\nValore=\xC3\r\n");
    Fixtures::writeAll(m_path, before);
    // The write throws instead of rewriting a file it cannot decode, and the bytes stay as they
    // were.
    QVERIFY_THROWS_EXCEPTION(StorageError, IniFile::write(m_path, u"Accesso", u"Valore", u"00"));
    QCOMPARE(Fixtures::readAll(m_path), before);
}

void TestIniFile::interruptedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<StorageFaults::Stage>("stage");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<StorageFaults::Effect>("effect");
    using S = StorageFaults::Stage;
    using E = StorageFaults::Effect;
    // Each stage is tried twice: with Fail the write ends in a StorageError with the no-space
    // reason, with Crash it throws SimulatedCrash.
    for (E effect : {E::Fail, E::Crash}) {
        const char* how = effect == E::Crash ? "crash" : "full disk";
        // The fault is armed at writing the temporary text, 10 bytes in, then at flushing it and
        // at putting it in place.
        QTest::addRow("new text half written, %s", how) << S::WriteTemp << 10 << effect;
        QTest::addRow("new text not flushed, %s", how) << S::SyncTemp << 0 << effect;
        QTest::addRow("not yet in place, %s", how) << S::ReplaceFile << 0 << effect;
    }
}

// A full disk or a crash while the settings are written: the old file
// stays whole; a full disk says so in the system's words and leaves no
// temporary file behind.
void TestIniFile::interruptedWriteLeavesTheOldFile()
{
    QFETCH(StorageFaults::Stage, stage);
    QFETCH(int, bytes);
    QFETCH(StorageFaults::Effect, effect);
    const QByteArray before("[Numerazione Fogli di Marcia]\r\nInizio=7\r\n");
    Fixtures::writeAll(m_path, before);

    // The armed fault stops the next write at the chosen stage; disarm below lets the later write
    // run normally.
    StorageFaults::arm(stage, std::size_t(bytes), effect);
    try {
        IniFile::write(m_path, u"Numerazione Fogli di Marcia", u"Inizio", u"12345");
        QFAIL("the write reported success");
    } catch (const StorageFaults::SimulatedCrash&) {
        QCOMPARE(effect, StorageFaults::Effect::Crash);
    } catch (const StorageError& e) {
        QCOMPARE(effect, StorageFaults::Effect::Fail);
        // The reason must be the system's no-space text from NativeFile, converted from UTF-8.
        QCOMPARE(e.reason(), QString::fromUtf8(NativeFile::noSpace().text.c_str()));
        // After a reported failure the temporary file beside the settings file must be gone; after
        // a crash it is not checked.
        QVERIFY(!QFile::exists(m_path + u".tmp"_s));
    }
    StorageFaults::disarm();
    QCOMPARE(Fixtures::readAll(m_path), before);
    // Once disarmed, the next write must succeed over whatever the fault left and be read back.
    IniFile::write(m_path, u"Numerazione Fogli di Marcia", u"Inizio", u"8");
    QCOMPARE(IniFile::read(m_path, u"Numerazione Fogli di Marcia", u"Inizio"), u"8"_s);
}

// A writer killed half way leaves one temporary file; the next write reuses
// it, so they never pile up in the program folder.
void TestIniFile::leftoverOfAKilledWriterIsReused()
{
    // A leftover temporary file holding a half line, as a killed writer might leave.
    Fixtures::writeAll(m_path + u".tmp"_s, QByteArray("[half"));
    IniFile::write(m_path, u"Accesso", u"Valore", u"00");
    IniFile::write(m_path, u"Accesso", u"Valore", u"01");
    // Afterwards only the settings file and a lock file remain, the temporary file gone; QDir
    // lists files sorted by name by default.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{u"Fogli_di_Marcia.ini"_s, u"Fogli_di_Marcia.ini.lock"_s}));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
