// The desktop side of the seams: message boxes and what the shell is asked.
#include "Desktop.h"
#include "FakePlatform.h"
#include "Fixtures.h"
#include "OpenURL.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the desktop-facing helpers against real Qt widgets and against FakePlatform. The areas
// covered are the message box built for each MessageKind, the URL handed to the shell for a target
// string, what TMisc::Open requests and reports on failure, recorded messages and scripted
// confirmations, and the handler for modal windows. They also include the Italian Qt translations
// and the filter for every file. As these tests show, once a FakePlatform exists, Msg, TMisc::Open
// and platform() report to it, and its fields can be read afterwards.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBoxes_data();
    void messageBoxes();
    void shellUrls_data();
    void shellUrls();
    void shellOpenPassesTheStringAsGiven();
    void testsSeeMessagesAndAnswerConfirmations();
    void modalWindowsGoToTheirHandler();
    void qtTextsInItalian();
    void everyFileFilterOffersEveryFile();
};

// Each kind gets its own caption. Plain offers only OK, Confirmation offers the Sì and No pair,
// and every other kind offers OK and Annulla.
void TestPlatform::messageBoxes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("plain") << int(MessageKind::Plain) << u"Velandra"_s << QStringList{u"OK"_s};
    QTest::newRow("warning") << int(MessageKind::Warning) << u"Attenzione"_s
                             << QStringList{u"OK"_s, u"Annulla"_s};
    QTest::newRow("error") << int(MessageKind::Error) << u"Errore"_s
                           << QStringList{u"OK"_s, u"Annulla"_s};
    QTest::newRow("information") << int(MessageKind::Information) << u"Informazione"_s
                                 << QStringList{u"OK"_s, u"Annulla"_s};
    QTest::newRow("confirmation") << int(MessageKind::Confirmation) << u"Conferma"_s
                                  << QStringList{u"S\u00EC"_s, u"No"_s};
}

void TestPlatform::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(QStringList, buttons);
    // Mixed line breaks must reach the box unchanged.
    const QString text = u"Attenzione: prima riga.\n\r\n\rSeconda riga."_s;
    const auto box = makeMessageBox(MessageKind(kind), nullptr, text);
    QTEST(box->windowTitle(), "title");
    QCOMPARE(box->text(), text);
    QStringList seen;
    for (QAbstractButton* b : box->buttons())
        seen << b->text().remove(u'&');
    // Sorting both lists makes the check independent of the order the platform's button layout
    // gives.
    seen.sort();
    buttons.sort();
    QCOMPARE(seen, buttons);
}

// Surrounding quotes are stripped, and local paths, blanks included, become file URLs. Query
// values in mailto are percent-encoded, and a bare web address gets http.
void TestPlatform::shellUrls_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("quoted file path")
        << u"\"/opt/Velandra/Guida.pdf\""_s << QUrl::fromLocalFile(u"/opt/Velandra/Guida.pdf"_s);
    QTest::newRow("quoted path with blanks")
        << u"\"/opt/Velandra/Documenti_Allegati/patente rossi.pdf\""_s
        << QUrl::fromLocalFile(u"/opt/Velandra/Documenti_Allegati/patente rossi.pdf"_s);
    QTest::newRow("quoted mailto")
        << u"\"mailto:mario.rossi@example.it\""_s << QUrl(u"mailto:mario.rossi@example.it"_s);
    // Mail programs read each header value percent-decoded: blanks, commas,
    // "#" and "+" reach them as written.
    QTest::newRow("mailto with subject and body")
        << u"\"mailto:info@velandra.it?subject=Software Velandra&body=Salve, desidererei avere "
           u"le seguenti informazioni sul software in oggetto:\""_s
        << QUrl::fromEncoded("mailto:info@velandra.it?subject=Software%20Velandra&body=Salve%2C%20"
                             "desidererei%20avere%20le%20seguenti%20informazioni%20sul%20software"
                             "%20in%20oggetto%3A");
    QTest::newRow("mailto with # and +")
        << u"\"mailto:a@b.it?subject=Fattura #12&body=1+1 = 2\""_s
        << QUrl::fromEncoded("mailto:a@b.it?subject=Fattura%20%2312&body=1%2B1%20%3D%202");
    QTest::newRow("bare web address") << u"www.example.it"_s << QUrl(u"http://www.example.it"_s);
    QTest::newRow("web address with scheme")
        << u"https://www.example.it/velandra"_s << QUrl(u"https://www.example.it/velandra"_s);
}

void TestPlatform::shellUrls()
{
    QFETCH(QString, target);
    QTEST(shellUrl(target), "url");
}

void TestPlatform::shellOpenPassesTheStringAsGiven()
{
    FakePlatform fake;
    QWidget parent;
    TMisc::Open(&parent, u"\"C:\\Velandra\\Fogli_di_Marcia.xls\""_s, u"il file"_s);
    // The shell receives the string exactly as given, quotes and backslashes included, and no
    // message is shown.
    QCOMPARE(fake.shellRequests, QStringList{u"\"C:\\Velandra\\Fogli_di_Marcia.xls\""_s});
    QVERIFY(fake.messages.isEmpty());
    // Where no program opens it, a plain message names what was not opened.
    fake.shellOpens = false;
    TMisc::Open(&parent, u"\"C:\\Velandra\\Guida.pdf\""_s, u"il file C:\\Velandra\\Guida.pdf"_s);
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].kind, MessageKind::Plain);
    QCOMPARE(fake.messages[0].parent.data(), &parent);
    // The message opens with the third argument of Open and is followed by two CRLF pairs.
    QVERIFY(fake.messages[0].text.startsWith(
        u"Attenzione: non \u00E8 stato possibile aprire il file C:\\Velandra\\Guida.pdf.\r\n\r\n"_s));
}

void TestPlatform::testsSeeMessagesAndAnswerConfirmations()
{
    FakePlatform fake;
    QWidget parent;
    Msg::error(&parent, u"e"_s);
    // The scripted answer covers only the next confirmation.
    fake.answerNextConfirmation(false);
    QVERIFY(!Msg::confirm(&parent, u"c"_s));
    // Unless the script says No, the action goes on.
    QVERIFY(Msg::confirm(&parent, u"c2"_s));
    // Every call is recorded, including both confirmations, with its kind and parent.
    QCOMPARE(fake.messages.size(), 3);
    QCOMPARE(fake.messages[0].kind, MessageKind::Error);
    QCOMPARE(fake.messages[0].parent.data(), &parent);
    QCOMPARE(fake.messages[1].kind, MessageKind::Confirmation);
    // today() returns the date the fake sets, not the clock's.
    QCOMPARE(today(), QDate(2024, 3, 5));
    // The program folder ends with a separator.
    QVERIFY(fake.programFolder().endsWith(u'/'));
}

void TestPlatform::modalWindowsGoToTheirHandler()
{
    FakePlatform fake;
    QDialog dialog;
    fake.onNextModal([](QDialog& d) {
        QVERIFY(d.isVisible());
        d.setWindowTitle(u"driven"_s);
        d.accept();
    });
    // The handler runs while the dialog is shown, and its accept becomes the return value.
    QCOMPARE(platform().showModal(dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.windowTitle(), u"driven"_s);
    QVERIFY(!fake.modalLeftOpen);
    // With no handler registered, the dialog is rejected and counted as unexpected.
    QCOMPARE(platform().showModal(dialog), int(QDialog::Rejected));
    QCOMPARE(fake.unexpectedModals, 1);
}

void TestPlatform::qtTextsInItalian()
{
    QVERIFY(installItalianTranslations());
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text().section(u'\t', 0, 0).remove(u'&');
    // On failure, the message lists the texts found.
    QVERIFY2(texts.contains(u"Incolla"_s) && texts.contains(u"Seleziona tutto"_s),
             qPrintable(texts.join(u", "_s)));

#ifndef Q_OS_WIN
    // The print dialog, whose choice of pages Qt's translation leaves in
    // English, as every other of its texts. Windows shows its own dialog, in
    // the system's language.
    QPrinter printer;
    QPrintDialog print(&printer);
    auto* pages = print.findChild<QAbstractButton*>(u"pagesRadioButton"_s);
    QVERIFY(pages);
    QCOMPARE(pages->text(), u"Pagine"_s);
    QCOMPARE(print.findChild<QAbstractButton*>(u"printAll"_s)->text(), u"Stampa tutto"_s);
#endif
    // The translation is looked up by context, so this runs on every platform, Windows included.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Long side binding"),
             u"Rilegatura sul lato lungo"_s);
}

// "Tutti i file (*.*)" must offer names without a dot too ("LEGGIMI").
void TestPlatform::everyFileFilterOffersEveryFile()
{
    const QString filter = systemFilter(u"Tutti i file (*.*)"_s);
#ifdef Q_OS_WIN
    QCOMPARE(filter, u"Tutti i file (*.*)"_s); // the system's dialog reads it so
#else
    QVERIFY(filter.startsWith(u"Tutti i file"_s));
    // Captures the text inside the final parentheses, where patterns are separated by blanks.
    const QRegularExpressionMatch patterns = QRegularExpression(u"\\(([^()]*)\\)$"_s).match(filter);
    QVERIFY(patterns.hasMatch());
    QTemporaryDir dir;
    // One name carries a dot and one does not, and the listing made with the captured patterns
    // must contain both, sorted by name.
    for (const QString& name : {u"patente.pdf"_s, u"LEGGIMI"_s})
        Fixtures::writeAll(dir.filePath(name), "x");
    QCOMPARE(QDir(dir.path()).entryList(patterns.captured(1).split(u' '), QDir::Files, QDir::Name),
             (QStringList{u"LEGGIMI"_s, u"patente.pdf"_s}));
#endif
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
