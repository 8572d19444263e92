// The attachments dialog over a real program folder: the copies it makes in
// "Documenti_Allegati", what "Apri" hands the shell, and what it writes
// back into the editor's hidden labels.
#include "AllegaCartella.h"
#include "FakePlatform.h"
#include "Fixtures.h"
#include "Gui.h"
#include "Messages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Makes MessageKind known to Qt's meta-type system, which QVariant needs of any type it holds.
Q_DECLARE_METATYPE(MessageKind)

// The pictures, which the program loads at start.
void initAssets()
{
    // Q_INIT_RESOURCE may not be used inside a namespace, so this wrapper stays at file scope. It
    // registers the "assets" resource once, from initTestCase, before any dialog is built.
    Q_INIT_RESOURCE(assets);
}

namespace {

// A file's bytes; a missing file reads as a mark no test writes.
QByteArray contents(const QString& path)
{
    // A marker instead of empty bytes keeps a file that was never copied apart from one copied
    // with no content. A QCOMPARE against the expected bytes then shows "(missing)" rather than
    // passing or failing silently.
    return QFileInfo::exists(path) ? Fixtures::readAll(path) : QByteArray("(missing)");
}

// The confirmation text is compared whole in sameNameAsks, including both CRLF pairs, so any
// change of wording or line ends fails there.
const QString Overwrite = u"Attenzione: nella cartella dei documenti allegati è presente un file "
                          u"con lo stesso nome.\r\n\r\nSi vuole sovrascrivere il file esistente?"_s;

} // namespace

// Every slot drives TfrmAllegaCartella through run(). init and cleanup run around each test and
// each data row, so each row gets a fresh fake platform, temporary folder and editor with six
// labels, and no copy or stored value carries over.
class TestAllegaCartella : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so the pictures are registered before the first dialog opens.
    void initTestCase() { initAssets(); }
    void init();
    void cleanup();
    // Defined last; it checks the whole dialog through one Gui helper rather than one field.
    void everyFieldKeepsOneLine();

    void looks();
    void storedValuesShownTrimmed_data();
    void storedValuesShownTrimmed();
    void firstAttachmentCreatesFolderAndCopy();
    void chooserOffersEveryFile();
    void cancelledChoiceChangesNothing();
    void sameNameAsks_data();
    void sameNameAsks();
    void choosingTheAttachmentItselfKeepsIt_data();
    void choosingTheAttachmentItselfKeepsIt();
    void folderThatCannotBeMadeCopiesNothing();
    void eraserEmptiesTheNameOnly();
    void closingWithoutApplyingWritesNothing_data();
    void closingWithoutApplyingWritesNothing();
    void applicaWritesTrimmedValues_data();
    void applicaWritesTrimmedValues();
    void hostileStoredNameOpensNothing_data();
    void hostileStoredNameOpensNothing();
    void hostileChosenNameCopiesNothing_data();
    void hostileChosenNameCopiesNothing();
    void linkInTheFolderIsNotWrittenThrough();
    void brokenCopyLeavesNoFile_data();
    void brokenCopyLeavesNoFile();

private:
    // Opens the dialog over the editor's labels, with the mode the editor
    // gives, and hands it to drive; whether it was still open afterwards.
    bool run(const std::function<void(QDialog&)>& drive, const QString& mode = u"anagrafica"_s);
    // Values go in label order: three file names, then three descriptions. Index i and i + 3
    // therefore belong to the same slot, e.g. 1 and 4 for the second file.
    void setStored(const std::array<QString, 6>& values);
    std::array<QString, 6> stored() const;
    // Built from the fake's program folder at each call, so after setProgramFolder it follows the
    // new folder.
    QString attachments() const { return m_platform->file(u"Documenti_Allegati"_s); }
    QString attachment(const QString& name) const { return attachments() + u'/' + name; }
    // A file outside the program folder, as the user would pick it.
    QString outside(const QString& name, const QByteArray& bytes);

    // cleanup resets these by hand, editor first, then the temporary folder, then the platform.
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    std::unique_ptr<QWidget> m_editor;
    // The labels are children of m_editor, which deletes them. They are valid only between init
    // and cleanup.
    std::array<QLabel*, 6> m_labels{};
};

void TestAllegaCartella::init()
{
    m_platform = std::make_unique<FakePlatform>();
    m_elsewhere = std::make_unique<QTemporaryDir>();
    m_editor = std::make_unique<QWidget>();
    // The order of names fixes which index is which: files first, then descriptions, matching
    // setStored and stored.
    const char* names[] = {"lblFile01", "lblFile02", "lblFile03",
                           "lblDesc01", "lblDesc02", "lblDesc03"};
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = new QLabel(m_editor.get());
        m_labels[i]->setObjectName(QLatin1StringView(names[i]));
    }
}

void TestAllegaCartella::cleanup()
{
    // Deleting the editor deletes the six labels with it. m_labels then dangles until the next
    // init fills it again.
    m_editor.reset();
    m_elsewhere.reset();
    m_platform.reset();
}

bool TestAllegaCartella::run(const std::function<void(QDialog&)>& drive, const QString& mode)
{
    // The dialog lives on the stack for this call only and takes the label array. Each run
    // therefore starts from the labels' text as it stands now.
    TfrmAllegaCartella dialog(m_editor.get(), m_labels);
    dialog.setMode(mode);
    return m_platform->runModal(dialog, drive);
}

void TestAllegaCartella::setStored(const std::array<QString, 6>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        m_labels[i]->setText(values[i]);
}

std::array<QString, 6> TestAllegaCartella::stored() const
{
    std::array<QString, 6> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = m_labels[i]->text();
    return values;
}

QString TestAllegaCartella::outside(const QString& name, const QByteArray& bytes)
{
    // The path lies in the temporary folder, outside the program folder, and is removed when
    // m_elsewhere is reset in cleanup.
    const QString path = m_elsewhere->filePath(name);
    Fixtures::writeAll(path, bytes);
    return path;
}

void TestAllegaCartella::looks()
{
    // Values are set before run because the dialog is built from the labels at that point.
    setStored({u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s, QString(), QString(), QString()});
    run([](QDialog& d) {
        QCOMPARE(d.windowTitle(), u" Allega file"_s);
        QCOMPARE(d.objectName(), u"frmAllegaCartella"_s);
        // Neither minimise, maximise nor close is offered, so the only ways out are the dialog's
        // own buttons and Escape.
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)));
        QCOMPARE(Gui::find<QLabel>(&d, u"lblIntestazione"_s)->text(),
                 u"Selezionare i file da allegare alla scheda corrente servendosi del pulsante "
                 u"Sfoglia. Quindi fare clic su Applica e chiudi e poi sul pulsante Salva per "
                 u"salvare le modifiche. Per aprire un file è sufficiente premere il pulsante "
                 u"Apri."_s);
        QCOMPARE(Gui::find<QLabel>(&d, u"lblNome02"_s)->text(), u"Nome 2° file allegato:"_s);
        QCOMPARE(Gui::find<QLabel>(&d, u"lblDescrizione03"_s)->text(),
                 u"Descrizione 3° file allegato:"_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnSfoglia01"_s)->text(), u"Sfoglia..."_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnApri03"_s)->text(), u"Apri"_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnApplica"_s)->text(), u"Applica e chiudi"_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnAnnulla"_s)->text(), u"Annulla"_s);
        // The pointing-hand cursor marks the eraser picture as something to click, although it is
        // no button.
        QVERIFY(Gui::findWidget(&d, u"imgCancella02"_s)->cursor().shape() ==
                Qt::PointingHandCursor);
        auto* file = Gui::find<QLineEdit>(&d, u"txtFile01"_s);
        QVERIFY(file->isReadOnly());
        QCOMPARE(file->font().family(), u"Verdana"_s);
        QVERIFY(file->font().bold());
        auto* desc = Gui::find<QLineEdit>(&d, u"txtDesc01"_s);
        QCOMPARE(desc->font().family(), u"Verdana"_s);
        QCOMPARE(desc->font().pointSize(), 12);
        QVERIFY(desc->font().bold());
        // Room for more than 300 characters lets the 300-character description in
        // applicaWritesTrimmedValues pass untruncated.
        QVERIFY(desc->maxLength() > 300);
        QVERIFY(Gui::find<QLabel>(&d, u"lblMemory"_s)->isHidden());

        QStringList order;
        file->setFocus();
        // Fourteen Tab presses visit fourteen widgets. The eraser pictures and the hidden
        // lblMemory must not take focus.
        for (int i = 0; i < 14; ++i) {
            order << Gui::focused()->objectName();
            QTest::keyClick(Gui::focused(), Qt::Key_Tab);
        }
        QCOMPARE(order,
                 QStringList({u"txtFile01"_s, u"btnSfoglia01"_s, u"btnApri01"_s, u"txtDesc01"_s,
                              u"txtFile02"_s, u"btnSfoglia02"_s, u"btnApri02"_s, u"txtDesc02"_s,
                              u"txtFile03"_s, u"btnSfoglia03"_s, u"btnApri03"_s, u"txtDesc03"_s,
                              u"btnApplica"_s, u"btnAnnulla"_s}));
        // reject closes the dialog without writing anything back.
        d.reject();
    });
}

void TestAllegaCartella::storedValuesShownTrimmed_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedDesc");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<bool>("apri");
    // Traced: "  patente.pdf " shows as "patente.pdf" and enables Apri. "   " trims to empty and
    // leaves Apri disabled, like an empty slot.
    QTest::newRow("name and description")
        << u"  patente.pdf "_s << u" Patente B\t"_s << u"patente.pdf"_s << u"Patente B"_s << true;
    QTest::newRow("blank name") << u"   "_s << u"Contratto"_s << QString() << u"Contratto"_s
                                << false;
    QTest::newRow("empty slot") << QString() << QString() << QString() << QString() << false;
}

void TestAllegaCartella::storedValuesShownTrimmed()
{
    QFETCH(QString, storedName);
    QFETCH(QString, storedDesc);
    // Indices 1 and 4 fill the second slot. The first slot stays empty, so btnApri01 must stay
    // disabled.
    setStored({QString(), storedName, QString(), QString(), storedDesc, QString()});
    run([&](QDialog& d) {
        QTEST(Gui::find<QLineEdit>(&d, u"txtFile02"_s)->text(), "name");
        QTEST(Gui::find<QLineEdit>(&d, u"txtDesc02"_s)->text(), "desc");
        QTEST(Gui::findWidget(&d, u"btnApri02"_s)->isEnabled(), "apri");
        QVERIFY(!Gui::findWidget(&d, u"btnApri01"_s)->isEnabled());
        d.reject();
    });
}

void TestAllegaCartella::firstAttachmentCreatesFolderAndCopy()
{
    const QByteArray bytes("%PDF-1.4 patente\n");
    m_platform->chooseNextFile(outside(u"patente.pdf"_s, bytes));
    // The attachments folder does not exist yet; Sfoglia must create it.
    QVERIFY(!QFileInfo::exists(attachments()));
    run([&](QDialog& d) {
        Gui::click(&d, u"btnSfoglia01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        QVERIFY(Gui::findWidget(&d, u"btnApri01"_s)->isEnabled());
        // The copy is made when the file is chosen, before Applica. Listing hidden files too shows
        // that no temporary file is left beside it.
        QCOMPARE(contents(attachment(u"patente.pdf"_s)), bytes);
        QCOMPARE(QDir(attachments()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"patente.pdf"_s});

        Gui::click(&d, u"btnApri01"_s);
#ifdef Q_OS_WIN
        const QChar separator = u'\\';
#else
        const QChar separator = u'/';
#endif
        // The shell gets the full path in double quotes with the native separator. programFolder
        // is joined directly to the folder name, so it must end in a separator. E.g. "/p/" gives
        // "\"/p/Documenti_Allegati/patente.pdf\"".
        QCOMPARE(m_platform->shellRequests,
                 QStringList{u'"' + m_platform->programFolder() + u"Documenti_Allegati"_s +
                             separator + u"patente.pdf\""_s});
        d.reject();
    });
    // One chooser, no message: a first copy neither asks nor warns.
    QCOMPARE(m_platform->messages.size(), 0);
    QCOMPARE(m_platform->openChoices.size(), 1);
    QCOMPARE(m_platform->openChoices[0].caption, u"Selezionare il file da allegare:"_s);
}

void TestAllegaCartella::chooserOffersEveryFile()
{
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia02"_s);
        d.reject();
    });
    // One click opens exactly one chooser.
    QCOMPARE(m_platform->openChoices.size(), 1);
    // Exactly the filter Windows offers; the desktop makes it mean every
    // file on the other systems too.
    QCOMPARE(m_platform->openChoices[0].filter, u"Tutti i file (*.*)"_s);
}

void TestAllegaCartella::cancelledChoiceChangesNothing()
{
    setStored({u"patente.pdf"_s, QString(), QString(), QString(), QString(), QString()});
    run([](QDialog& d) {
        // No file is queued with the fake, so the chooser comes back empty. The stored name must
        // survive and no folder may appear.
        Gui::click(&d, u"btnSfoglia01"_s); // nothing chosen
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    QVERIFY(!QFileInfo::exists(attachments()));
    QCOMPARE(m_platform->messages.size(), 0);
}

void TestAllegaCartella::sameNameAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("kept");
    // Yes puts the new bytes in place; No keeps the old ones. In both rows the chosen name still
    // shows in txtFile03.
    QTest::newRow("Yes replaces") << true << QByteArray("new licence");
    QTest::newRow("No keeps") << false << QByteArray("old licence");
}

void TestAllegaCartella::sameNameAsks()
{
    QFETCH(bool, yes);
    // An attachment with the same name already in the folder forces the overwrite question.
    QVERIFY(QDir().mkpath(attachments()));
    Fixtures::writeAll(attachment(u"patente.pdf"_s), "old licence");
    m_platform->chooseNextFile(outside(u"patente.pdf"_s, "new licence"));
    m_platform->answerNextConfirmation(yes);
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia03"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile03"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    // Exactly one message: the confirmation, with no error after it.
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].kind, MessageKind::Confirmation);
    QCOMPARE(m_platform->messages[0].text, Overwrite);
    QTEST(contents(attachment(u"patente.pdf"_s)), "kept");
    // Either way, no second or temporary file is left in the folder.
    QCOMPARE(QDir(attachments()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"patente.pdf"_s});
}

void TestAllegaCartella::choosingTheAttachmentItselfKeepsIt_data()
{
    // Four ways to pick the file that is already the attachment. Each must be seen as the same
    // file, so there is no question and no copy onto itself.
    QTest::addColumn<QString>("how");
    QTest::newRow("its own path") << u"path"_s;
    QTest::newRow("another spelling of it") << u"spelling"_s;
    QTest::newRow("a link to it") << u"link"_s;
    QTest::newRow("a second name of it") << u"hard link"_s;
}

void TestAllegaCartella::choosingTheAttachmentItselfKeepsIt()
{
    QFETCH(QString, how);
    const QByteArray bytes("the only copy");
    QVERIFY(QDir().mkpath(attachments()));
    Fixtures::writeAll(attachment(u"patente.pdf"_s), bytes);
    QString chosen = attachment(u"patente.pdf"_s);
    if (how == u"spelling") {
        // The ".." and "." segments lead back to the same file under a different string.
        chosen = attachments() + u"/../Documenti_Allegati/./patente.pdf"_s;
    } else if (how == u"link") {
        chosen = m_elsewhere->filePath(u"patente.pdf"_s);
#ifdef Q_OS_WIN
        // Skipped before QFile::link is tried, since on Windows a .lnk shortcut would be made
        // instead.
        QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a link");
#endif
        if (!QFile::link(attachment(u"patente.pdf"_s), chosen))
            QSKIP("no symbolic links here");
    } else if (how == u"hard link") {
#ifdef Q_OS_UNIX
        chosen = m_elsewhere->filePath(u"patente.pdf"_s);
        // POSIX link gives the same file a second name in the temporary folder. Comparing paths
        // alone cannot tell the two are one file.
        QCOMPARE(::link(QFile::encodeName(attachment(u"patente.pdf"_s)).constData(),
                        QFile::encodeName(chosen).constData()),
                 0);
#else
        QSKIP("hard links are made here with POSIX link()");
#endif
    }
    m_platform->chooseNextFile(chosen);
    // A Yes is queued so that, if the dialog did ask, it would go ahead. The zero message count
    // below proves it never asked.
    m_platform->answerNextConfirmation(true);
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    // The only copy keeps its bytes; it was not truncated by a copy onto itself.
    QCOMPARE(contents(attachment(u"patente.pdf"_s)), bytes);
    QCOMPARE(QDir(attachments()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"patente.pdf"_s});
    QCOMPARE(m_platform->messages.size(), 0);
}

void TestAllegaCartella::folderThatCannotBeMadeCopiesNothing()
{
    // A program folder below a plain file: no folder can be made in it.
    Fixtures::writeAll(m_platform->file(u"bloccato"_s), "x");
    // The program folder now lies under a plain file, so no folder can be made inside it.
    m_platform->setProgramFolder(m_platform->file(u"bloccato/"_s));
    m_platform->chooseNextFile(outside(u"patente.pdf"_s, "licence"));
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia02"_s);
        // The chosen name still shows, yet no folder, no copy and no message follow.
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile02"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    QVERIFY(!QFileInfo::exists(attachments()));
    QCOMPARE(m_platform->messages.size(), 0);
}

void TestAllegaCartella::eraserEmptiesTheNameOnly()
{
    QVERIFY(QDir().mkpath(attachments()));
    Fixtures::writeAll(attachment(u"patente.pdf"_s), "licence");
    setStored({u"patente.pdf"_s, QString(), QString(), u"Patente B"_s, QString(), QString()});
    run([](QDialog& d) {
        // The eraser clears only the file name. The description and the file in the folder stay as
        // they are.
        Gui::click(&d, u"imgCancella01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), QString());
        QVERIFY(!Gui::findWidget(&d, u"btnApri01"_s)->isEnabled());
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtDesc01"_s)->text(), u"Patente B"_s);
        Gui::click(&d, u"btnApplica"_s);
    });
    // Applica writes the empty name into label 0 and keeps the description in label 3.
    QCOMPARE(stored(), (std::array<QString, 6>{QString(), QString(), QString(), u"Patente B"_s,
                                               QString(), QString()}));
    QCOMPARE(contents(attachment(u"patente.pdf"_s)), QByteArray("licence"));
}

void TestAllegaCartella::closingWithoutApplyingWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Annulla") << u"Annulla"_s;
    QTest::newRow("Escape") << u"Escape"_s;
    QTest::newRow("window manager") << u"close"_s;
}

void TestAllegaCartella::closingWithoutApplyingWritesNothing()
{
    QFETCH(QString, how);
    const std::array<QString, 6> before{u"a.pdf"_s, QString(), QString(),
                                        u"A"_s,     QString(), QString()};
    setStored(before);
    m_platform->chooseNextFile(outside(u"b.pdf"_s, "bee"));
    // Three ways out: the button, Escape and a close from the window system. None of them may
    // write the changed description or the new name back.
    const bool open = run([&](QDialog& d) {
        Gui::click(&d, u"btnSfoglia02"_s);
        auto* desc = Gui::find<QLineEdit>(&d, u"txtDesc01"_s);
        desc->selectAll();
        // selectAll first makes typing replace "A" instead of adding to it.
        Gui::type(desc, u"Altro"_s);
        if (how == u"Annulla")
            Gui::click(&d, u"btnAnnulla"_s);
        else if (how == u"Escape")
            QTest::keyClick(desc, Qt::Key_Escape);
        else
            d.close();
    });
    QVERIFY(!open);
    // The labels are unchanged, but the copy Sfoglia made stays, as the next check shows.
    QCOMPARE(stored(), before);
    // What "Sfoglia..." copied stays in the folder.
    QCOMPARE(contents(attachment(u"b.pdf"_s)), QByteArray("bee"));
}

void TestAllegaCartella::applicaWritesTrimmedValues_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("writes");
    // The mode is trimmed before it is compared. Only "anagrafica" lets Applica write and close;
    // any other mode leaves the dialog open with the labels untouched.
    QTest::newRow("from the driver editor") << u"anagrafica"_s << true;
    QTest::newRow("mode word with blanks") << u" anagrafica "_s << true;
    QTest::newRow("no mode word") << QString() << false;
    QTest::newRow("another mode word") << u"fogli"_s << false;
}

void TestAllegaCartella::applicaWritesTrimmedValues()
{
    QFETCH(QString, mode);
    QFETCH(bool, writes);
    const std::array<QString, 6> before{u"a.pdf"_s, u"b.pdf"_s, QString(),
                                        u"A"_s,     QString(),  u"C"_s};
    setStored(before);
    m_platform->chooseNextFile(outside(u"contratto.pdf"_s, "contract"));
    // 300 characters, to check that the whole description is typed and written back without being
    // cut.
    const QString longDesc(300, u'd');
    const bool open = run(
        [&](QDialog& d) {
            Gui::click(&d, u"btnSfoglia03"_s);
            // The eraser on slot 2 empties label 1, while its description is filled below.
            Gui::click(&d, u"imgCancella02"_s);
            auto* desc1 = Gui::find<QLineEdit>(&d, u"txtDesc01"_s);
            desc1->selectAll();
            // The surrounding blanks must be gone when written: "  Patente B  " becomes "Patente
            // B".
            Gui::type(desc1, u"  Patente B  "_s);
            auto* desc2 = Gui::find<QLineEdit>(&d, u"txtDesc02"_s);
            Gui::type(desc2, longDesc);
            QCOMPARE(desc2->text(), longDesc);
            Gui::click(&d, u"btnApplica"_s);
            // When Applica does not write, the dialog stays open, so it is rejected here for run
            // to return.
            if (!writes) {
                QVERIFY(d.isVisible());
                d.reject();
            }
        },
        mode);
    QVERIFY(!open);
    if (writes) {
        // Slot 1 is unchanged, slot 2 is emptied, slot 3 gets the chosen name, descriptions are
        // trimmed, and the untouched "C" stays.
        QCOMPARE(stored(), (std::array<QString, 6>{u"a.pdf"_s, QString(), u"contratto.pdf"_s,
                                                   u"Patente B"_s, longDesc, u"C"_s}));
    } else {
        QCOMPARE(stored(), before);
    }
}

void TestAllegaCartella::hostileStoredNameOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    // Only a plain name directly inside the folder opens. "patente..pdf" passes, since dots inside
    // a name climb nowhere. Both separators, drive prefixes, absolute paths, "." and ".." are
    // refused silently.
    QTest::newRow("plain name") << u"patente.pdf"_s << true;
    QTest::newRow("dots inside a name") << u"patente..pdf"_s << true;
    QTest::newRow("up, Windows") << u"..\\x.pdf"_s << false;
    QTest::newRow("up") << u"../x.pdf"_s << false;
    QTest::newRow("drive") << u"C:x.pdf"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("the folder above") << u".."_s << false;
    QTest::newRow("the attachments folder itself") << u"."_s << false;
    QTest::newRow("into a folder") << u"sub\\x.pdf"_s << false;
}

void TestAllegaCartella::hostileStoredNameOpensNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    setStored({QString(), QString(), name, QString(), QString(), QString()});
    run([](QDialog& d) {
        auto* apri = Gui::find<QPushButton>(&d, u"btnApri03"_s);
        // Apri is enabled by any non-blank name; the refusal happens only on click.
        QVERIFY(apri->isEnabled()); // a name is there; it just is no attachment's
        Gui::click(apri);
        d.reject();
    });
    // A refused name reaches neither the shell nor a message.
    QCOMPARE(m_platform->shellRequests.size(), opens ? 1 : 0);
    QCOMPARE(m_platform->messages.size(), 0);
    if (!opens)
        return;
    // An attachment no program opens: a message names it.
    m_platform->shellOpens = false;
    run([](QDialog& d) {
        Gui::click(&d, u"btnApri03"_s);
        d.reject();
    });
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(
        m_platform->messages[0].text.startsWith(
            u"Attenzione: non \u00E8 stato possibile aprire l'allegato "_s + name + u".\r\n"_s),
        qPrintable(m_platform->messages[0].text));
}

void TestAllegaCartella::hostileChosenNameCopiesNothing_data()
{
    // Names a Linux file may have that Windows would read as a way out.
    QTest::addColumn<QString>("name");
    // Backslash and colon are legal in Linux names but would lead out of the folder on Windows, so
    // copying under such a name is refused.
    QTest::newRow("up, Windows") << u"..\\x.pdf"_s;
    QTest::newRow("drive") << u"C:x.pdf"_s;
}

void TestAllegaCartella::hostileChosenNameCopiesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows file names cannot hold these");
#endif
    QFETCH(QString, name);
    setStored({u"patente.pdf"_s, QString(), QString(), QString(), QString(), QString()});
    m_platform->chooseNextFile(outside(name, "x"));
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    // The program folder stays empty: no attachments folder and no stray file anywhere in it.
    QVERIFY(!QFileInfo::exists(attachments()));
    QCOMPARE(QDir(m_platform->programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(m_platform->messages.size(), 0);
}

void TestAllegaCartella::linkInTheFolderIsNotWrittenThrough()
{
    const QString elsewhere = outside(u"fuori.txt"_s, "outside");
    QVERIFY(QDir().mkpath(attachments()));
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a link");
#endif
    // The attachment is a symbolic link to a file outside. Replacing it, even after Yes, must not
    // write through it.
    if (!QFile::link(elsewhere, attachment(u"patente.pdf"_s)))
        QSKIP("no symbolic links here");
    QTemporaryDir other;
    const QString chosen = other.filePath(u"patente.pdf"_s);
    Fixtures::writeAll(chosen, "licence");
    m_platform->chooseNextFile(chosen);
    m_platform->answerNextConfirmation(true);
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    QCOMPARE(contents(elsewhere), QByteArray("outside"));
    // The outside file keeps its bytes and the entry is still a link, not a file copied in its
    // place.
    QVERIFY(QFileInfo(attachment(u"patente.pdf"_s)).isSymLink());
}

void TestAllegaCartella::brokenCopyLeavesNoFile_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("first copy") << false;
    QTest::newRow("replacing an attachment") << true;
}

void TestAllegaCartella::brokenCopyLeavesNoFile()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size limit that breaks the copy off is a POSIX one");
#else
    QFETCH(bool, replacing);
    QVERIFY(QDir().mkpath(attachments()));
    if (replacing)
        Fixtures::writeAll(attachment(u"patente.pdf"_s), "old licence");
    m_platform->chooseNextFile(outside(u"patente.pdf"_s, QByteArray(512 * 1024, 'p')));
    m_platform->answerNextConfirmation(true);

    // Writes beyond 64 KiB fail in this process while the limit holds.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    // With a 64 KiB limit, copying the 512 KiB file fails partway, whether it is a first copy or a
    // replacement.
    limited.rlim_cur = 64 * 1024;
    // SIGXFSZ is ignored so an over-limit write fails with an error instead of killing the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    run([](QDialog& d) {
        Gui::click(&d, u"btnSfoglia01"_s);
        QCOMPARE(Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text(), u"patente.pdf"_s);
        d.reject();
    });
    // Restored before the checks below, because a failing QCOMPARE returns from this function and
    // would leave the limit in place for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    const QStringList left = QDir(attachments()).entryList(QDir::Files | QDir::Hidden);
    if (replacing) {
        // A failed replacement leaves the old attachment whole and no partial file beside it.
        QCOMPARE(left, QStringList{u"patente.pdf"_s});
        QCOMPARE(contents(attachment(u"patente.pdf"_s)), QByteArray("old licence"));
    } else {
        QCOMPARE(left, QStringList());
    }
    // value() gives a default Message when the list is empty, so the kind check fails instead of
    // reading past the end.
    const FakePlatform::Message last = m_platform->messages.value(m_platform->messages.size() - 1);
    QCOMPARE(last.kind, MessageKind::Error);
    QCOMPARE(last.text, Messages::archiveAccess());
    // Replacing gives the confirmation and then the error; a first copy gives only the error.
    QCOMPARE(m_platform->messages.size(), replacing ? 2 : 1);
#endif
}

void TestAllegaCartella::everyFieldKeepsOneLine()
{
    QStringList holding;
    run([&](QDialog& d) {
        holding = Gui::editsHoldingControls(&d);
        d.reject();
    });
    // The names the helper reports are printed when the check fails, so every offending field is
    // named at once.
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
}

// QTEST_MAIN builds the QApplication the widgets need. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAllegaCartella)
#include "tst_allegacartella.moc"
