// The help, information and splash windows: which page each help button
// shows, how the text is laid out, and what the links hand to the shell.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "Avvio.h"
#include "Fogli.h"
#include "Gui.h"
#include "Guida.h"
#include "HelpPages.h"
#include "Info.h"
#include "Link.h"
#include "MenuFogli.h"
#include "Product.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// These are the screens that have a help button; the data rows choose among them.
enum class Screen
{
    Avvio,
    MenuFogli,
    Fogli,
    Anagrafica,
};

// What the user sees of a help window.
struct Seen
{
    QString objectName;
    QString caption;
    QString title;
    QString text;
    // The dialog's parent, which shows over which window the help opened.
    QWidget* owner = nullptr;
};

// Called from the onNextModal handler while the dialog is still open, because the dialog is
// deleted once it closes.
Seen seenIn(QDialog& d)
{
    return {d.objectName(), d.windowTitle(), Gui::find<QLabel>(&d, u"lblTitolo"_s)->text(),
            Gui::find<QPlainTextEdit>(&d, u"txtGuida"_s)->toPlainText(), d.parentWidget()};
}

// The colour is read from the label's style-sheet text, which the tests search for the pressed or
// released colour without regard to case.
QString colourOf(const QLabel* label)
{
    return label->styleSheet();
}

// One of the three windows, by the name the rows give it.
std::unique_ptr<QDialog> makeWindow(const QString& window)
{
    // Any name other than guida or info gives the splash window.
    if (window == u"guida")
        return std::make_unique<TfrmGuida>(nullptr);
    if (window == u"info")
        return std::make_unique<TfrmInfo>(nullptr);
    return std::make_unique<TfrmSplash>(nullptr);
}

// A null QPoint means the widget's centre, so a press exactly at (0,0) cannot be asked for; the
// same rule holds in release.
void press(QWidget* w, QPoint at = {})
{
    QTest::mousePress(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

void release(QWidget* w, QPoint at = {})
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void helpButtonsOpenTheirPage_data();
    void helpButtonsOpenTheirPage();
    void paragraphsAreSeparatedByAnEmptyLine_data();
    void paragraphsAreSeparatedByAnEmptyLine();
    void eachPageHoldsItsOwnWords_data();
    void eachPageHoldsItsOwnWords();
    void overviewHoldsBothApplicationsPages();
    void linksChangeColourAndAct_data();
    void linksChangeColourAndAct();
    void aReleaseOffTheLinkDoesNotAct();
    void missingManualIsLeftToTheDesktop();
    void textsShownWhole_data();
    void textsShownWhole();
    void startScreenOpensInformationSplashAndSite_data();
    void startScreenOpensInformationSplashAndSite();

private:
    QWidget* screen(Screen which);
    std::unique_ptr<AppFixture> m_app;
};

// Puts the chosen screen on display through the fixture's Windows, so clicks reach a showing
// window, and returns it as the expected owner of the help dialog.
QWidget* TestHelp::screen(Screen which)
{
    Windows& w = m_app->windows();
    QWidget* window = nullptr;
    switch (which) {
    case Screen::Avvio:
        window = w.avvio();
        break;
    case Screen::MenuFogli:
        window = w.menuFogli();
        break;
    case Screen::Fogli:
        window = w.fogli();
        break;
    case Screen::Anagrafica:
        window = w.anagrafica();
        break;
    }
    w.showScreen(window);
    return window;
}

void TestHelp::helpButtonsOpenTheirPage_data()
{
    QTest::addColumn<Screen>("screen");
    // An export window in between, opened by the editor's export button.
    QTest::addColumn<QString>("through");
    QTest::addColumn<QString>("button");
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<QString>("title");

    // The title in each row must match both the dialog's heading and helpPage(topic).title, so the
    // window and the page table are checked against each other.
    QTest::newRow("start screen") << Screen::Avvio << QString() << u"imgGuida"_s
                                  << HelpTopic::Overview << u"Uno sguardo a Velandra"_s;
    QTest::newRow("year menu") << Screen::MenuFogli << QString() << u"imgGuida"_s
                               << HelpTopic::TripSheets << u"App Gestione Fogli di Marcia"_s;
    // The year menu and the trip-sheet editor open the same page.
    QTest::newRow("trip-sheet editor")
        << Screen::Fogli << QString() << u"cmdGuida"_s << HelpTopic::TripSheets
        << u"App Gestione Fogli di Marcia"_s;
    QTest::newRow("driver editor") << Screen::Anagrafica << QString() << u"cmdGuida"_s
                                   << HelpTopic::Drivers << u"App Archivio Conduttori"_s;
    // In the export rows the help opens from inside the modal export window, so that window, not
    // the editor, becomes the expected owner.
    QTest::newRow("trip-sheet export")
        << Screen::Fogli << u"cmdEsporta"_s << u"cmdGuida"_s << HelpTopic::TripSheetExport
        << u"Esportazione archivio Fogli di Marcia in Excel"_s;
    QTest::newRow("driver export")
        << Screen::Anagrafica << u"cmdEsporta"_s << u"cmdGuida"_s << HelpTopic::DriverExport
        << u"Esportazione archivio conduttori in Excel"_s;
}

void TestHelp::helpButtonsOpenTheirPage()
{
    QFETCH(Screen, screen);
    QFETCH(QString, through);
    QFETCH(QString, button);
    QFETCH(HelpTopic, topic);
    QFETCH(QString, title);

    QWidget* window = this->screen(screen);
    QWidget* owner = window;
    Seen seen;
    // The QPointer becomes null when the dialog is deleted, which is how the test shows the help
    // window was made for that one showing.
    QPointer<QDialog> help;
    bool helpClosed = false;
    // The handler is registered before the click because the modal dialog runs inside the click,
    // so the handler must already be waiting.
    const auto openHelp = [&](QWidget* from) {
        m_app->platform().onNextModal([&](QDialog& d) {
            seen = seenIn(d);
            help = &d;
            Gui::click(&d, u"btnChiudi"_s);
            // This is checked inside the handler while the dialog still exists; after the handler
            // returns the dialog may be deleted.
            helpClosed = !d.isVisible();
        });
        Gui::click(from, button);
    };
    if (through.isEmpty()) {
        openHelp(window);
    } else {
        // The export window opens the help from inside and is then rejected, so the click on the
        // export button can return.
        m_app->platform().onNextModal([&](QDialog& exportWindow) {
            owner = &exportWindow;
            openHelp(&exportWindow);
            exportWindow.reject();
        });
        Gui::click(window, through);
    }

    QCOMPARE(seen.objectName, u"frmGuida"_s);
    QCOMPARE(seen.caption, u" Guida all'utilizzo del software"_s);
    QCOMPARE(seen.title, title);
    QCOMPARE(helpPage(topic).title, title);
    // On screen the paragraphs are joined by two newlines, one paragraph, one empty line.
    QCOMPARE(seen.text, helpPage(topic).paragraphs.join(u"\n\n"_s));
    QCOMPARE(seen.owner, owner);
    QVERIFY(helpClosed);
    // Made for that one showing.
    QVERIFY(help.isNull());
    QVERIFY(m_app->takeMessages().isEmpty());
    // unexpectedModals counts dialogs that opened with no handler waiting; zero means only the
    // expected ones opened.
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

void TestHelp::paragraphsAreSeparatedByAnEmptyLine_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<int>("atLeast");
    // Minimum paragraph counts per page, so a page that has been cut short fails.
    QTest::newRow("overview") << HelpTopic::Overview << 30;
    QTest::newRow("trip sheets") << HelpTopic::TripSheets << 12;
    QTest::newRow("drivers") << HelpTopic::Drivers << 12;
    QTest::newRow("trip-sheet export") << HelpTopic::TripSheetExport << 3;
    QTest::newRow("driver export") << HelpTopic::DriverExport << 3;
}

void TestHelp::paragraphsAreSeparatedByAnEmptyLine()
{
    QFETCH(HelpTopic, topic);
    QFETCH(int, atLeast);
    const HelpPage page = helpPage(topic);
    QVERIFY(page.paragraphs.size() >= atLeast);
    const QString text = page.text();
    // text() joins the paragraphs with CR LF CR LF; splitting it again must give back exactly the
    // paragraphs, which is why no paragraph may hold a line break.
    QCOMPARE(text.split(u"\r\n\r\n"_s), page.paragraphs);
    for (const QString& p : page.paragraphs) {
        QVERIFY2(!p.trimmed().isEmpty(), qPrintable(page.title));
        QVERIFY2(!p.contains(u'\n') && !p.contains(u'\r'), qPrintable(p));
    }

    // On screen: a paragraph, an empty line, the next paragraph.
    TfrmGuida window(nullptr);
    window.setPage(page);
    const QTextDocument* doc = Gui::find<QPlainTextEdit>(&window, u"txtGuida"_s)->document();
    // For example, three paragraphs give five blocks: paragraphs at blocks 0, 2 and 4, empty lines
    // at 1 and 3.
    QCOMPARE(doc->blockCount(), 2 * page.paragraphs.size() - 1);
    for (int i = 0; i < doc->blockCount(); ++i) {
        const QString block = doc->findBlockByNumber(i).text();
        // An even block i holds paragraph i / 2, so block 4 holds paragraph 2.
        QCOMPARE(block, i % 2 ? QString() : page.paragraphs.at(i / 2));
    }
}

void TestHelp::eachPageHoldsItsOwnWords_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<QStringList>("holds");
    QTest::addColumn<QStringList>("never");
    // Each row lists words the page must hold and words that belong only to a neighbouring page.
    QTest::newRow("trip sheets") << HelpTopic::TripSheets
                                 << QStringList{u"Nuovo"_s, u"Salva"_s,
                                                u"ricordato quando si chiude la finestra"_s,
                                                u"Statistiche"_s}
                                 << QStringList{u"quando si lascia il suo campo"_s,
                                                u"Conducenti.xls"_s};
    QTest::newRow("drivers") << HelpTopic::Drivers << QStringList{u"Duplica"_s, u"IBAN"_s}
                             << QStringList{u"Fogli_di_Marcia.xls"_s};
    QTest::newRow("trip-sheet export")
        << HelpTopic::TripSheetExport
        << QStringList{u"Fogli_di_Marcia.xls"_s, u"l'archivio dei Fogli di Marcia dell'anno"_s}
        << QStringList{u"Conducenti.xls"_s, u"tutte le schede dei conduttori"_s};
    QTest::newRow("driver export")
        << HelpTopic::DriverExport
        << QStringList{u"Conducenti.xls"_s, u"tutte le schede dei conduttori"_s}
        << QStringList{u"Fogli_di_Marcia.xls"_s, u"l'archivio dei Fogli di Marcia dell'anno"_s};
    QTest::newRow("overview") << HelpTopic::Overview
                              << QStringList{u"\"riconoscimento\""_s, u"chiavetta USB"_s}
                              << QStringList{u"quando si lascia il suo campo"_s};
}

// Each page says what is true of its own window, not of its neighbour's.
void TestHelp::eachPageHoldsItsOwnWords()
{
    QFETCH(HelpTopic, topic);
    QFETCH(QStringList, holds);
    QFETCH(QStringList, never);
    const QString text = helpPage(topic).text();
    for (const QString& words : holds)
        QVERIFY2(text.contains(words), qPrintable(words));
    for (const QString& words : never)
        QVERIFY2(!text.contains(words), qPrintable(words));
}

void TestHelp::overviewHoldsBothApplicationsPages()
{
    const QStringList overview = helpPage(HelpTopic::Overview).paragraphs;
    const QStringList drivers = helpPage(HelpTopic::Drivers).paragraphs;
    const QStringList sheets = helpPage(HelpTopic::TripSheets).paragraphs;
    // The purpose first, then the driver registry's paragraphs and the trip
    // sheets', in that order, then the common topics.
    QCOMPARE(overview.mid(1, drivers.size()), drivers);
    QCOMPARE(overview.mid(1 + drivers.size(), sheets.size()), sheets);
    const QStringList rest = overview.mid(1 + drivers.size() + sheets.size());
    // Exactly six common topics follow, and each is checked in order by the words it holds.
    QCOMPARE(rest.size(), 6);
    QVERIFY(rest.at(0).contains(u"XLS"_s));
    QVERIFY(rest.at(1).contains(u"rete locale"_s));
    QVERIFY(rest.at(2).contains(u"chiavetta USB"_s));
    // The automatic backups, after the copy by hand.
    QVERIFY(rest.at(3).contains(u"cartella Backup"_s));
    QVERIFY(rest.at(3).contains(u"ogni volta che si chiude"_s));
    QVERIFY(rest.at(4).contains(u"\"riconoscimento\""_s));
    QVERIFY(rest.at(4).contains(u"in qualunque momento"_s));
}

void TestHelp::linksChangeColourAndAct_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<QString>("named"); // in the message when nothing opens it

    // The information window hands this quoted mailto text to the shell, for both its link and its
    // picture.
    const QString mail = u"\"mailto:"_s + Product::infoAddress() +
                         u"?subject=Software Velandra&body=Salve, desidererei avere le seguenti "
                         u"informazioni sul software in oggetto:\""_s;
    // For the help window's link and PDF picture the handed and named values are left empty here;
    // the test fills them with the manual's path, which is known only once the fixture exists.
    for (const char* part : {"lnkWeb", "imgPDF"})
        QTest::addRow("help %s", part)
            << u"guida"_s << QString::fromLatin1(part) << u"Visualizza guida in formato PDF"_s
            << QString() << QString();
    for (const char* part : {"lnkWeb", "imgEmail"})
        QTest::addRow("information %s", part)
            << u"info"_s << QString::fromLatin1(part) << Product::infoAddress() << mail
            << u"un messaggio di posta elettronica per info@velandra.it"_s;
    // The splash's link and its picture both hand the site address to the shell.
    for (const char* part : {"lnkWeb", "imgWeb"})
        QTest::addRow("splash %s", part)
            << u"splash"_s << QString::fromLatin1(part) << u"www.velandra.it"_s
            << u"https://www.velandra.it"_s << u"il sito www.velandra.it"_s;
}

void TestHelp::linksChangeColourAndAct()
{
    QFETCH(QString, window);
    QFETCH(QString, part);
    QFETCH(QString, shown);
    QFETCH(QString, handed);
    QFETCH(QString, named);
    // Empty values stand for the manual: the quoted path of Guida.pdf in the fixture folder, named
    // in the message with native separators.
    if (handed.isEmpty())
        handed = u'"' + m_app->file(u"Guida.pdf"_s) + u'"';
    if (named.isEmpty())
        named = u"il file "_s + QDir::toNativeSeparators(m_app->file(u"Guida.pdf"_s));

    const std::unique_ptr<QDialog> dialog = makeWindow(window);
    dialog->show();
    auto* text = Gui::find<QLabel>(dialog.get(), u"lnkWeb"_s);
    QWidget* target = Gui::findWidget(dialog.get(), part);
    QCOMPARE(text->text(), shown);
    QVERIFY(text->font().underline());
    QCOMPARE(text->font().family(), u"Tahoma"_s);
    QCOMPARE(text->font().pointSize(), 14);
    // The click target may be the picture, while the colour is always read from the text label.
    QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);

    press(target);
    // A press alone changes the colour and opens nothing; the request reaches the shell only on
    // release.
    QVERIFY(colourOf(text).contains(QLatin1StringView(Link::PressedColour), Qt::CaseInsensitive));
    QVERIFY(m_app->platform().shellRequests.isEmpty());
    release(target);
    QVERIFY(colourOf(text).contains(QLatin1StringView(Link::ReleasedColour), Qt::CaseInsensitive));
    QCOMPARE(m_app->platform().shellRequests, QStringList{handed});
    QVERIFY(m_app->takeMessages().isEmpty());

    // A desktop with no program for it: a message says what was not opened.
    m_app->platform().shellOpens = false;
    press(target);
    release(target);
    const QStringList said = m_app->takeMessages();
    QCOMPARE(said.size(), 1);
    // The message starts with the warning, the name, a full stop and CR LF.
    QVERIFY2(said[0].startsWith(u"Attenzione: non \u00E8 stato possibile aprire "_s + named +
                                u".\r\n"_s),
             qPrintable(said[0]));
}

void TestHelp::aReleaseOffTheLinkDoesNotAct()
{
    TfrmSplash splash(nullptr);
    splash.show();
    auto* text = Gui::find<QLabel>(&splash, u"lnkWeb"_s);
    press(text);
    // (-20, -20) lies outside the label and is not null, so it is used as given rather than mapped
    // to the centre; the colour returns to released and nothing goes to the shell.
    release(text, QPoint(-20, -20));
    QVERIFY(colourOf(text).contains(QLatin1StringView(Link::ReleasedColour), Qt::CaseInsensitive));
    QVERIFY(m_app->platform().shellRequests.isEmpty());
}

// The program does not look for the manual itself: the desktop says
// whether it opens (where it does not, the link's message follows).
void TestHelp::missingManualIsLeftToTheDesktop()
{
    // The manual is absent from the fixture folder, yet both clicks hand its quoted path to the
    // shell and no message appears.
    QVERIFY(!QFile::exists(m_app->file(u"Guida.pdf"_s)));
    QWidget* editor = screen(Screen::Fogli);
    m_app->platform().onNextModal([](QDialog& d) {
        Gui::click(&d, u"lnkWeb"_s);
        Gui::click(&d, u"imgPDF"_s);
        // Accepting closes the help window so the click on cmdGuida can return.
        d.accept();
    });
    Gui::click(editor, u"cmdGuida"_s);
    const QString quoted = u'"' + m_app->file(u"Guida.pdf"_s) + u'"';
    QCOMPARE(m_app->platform().shellRequests, (QStringList{quoted, quoted}));
    QVERIFY(m_app->takeMessages().isEmpty());
}

void TestHelp::textsShownWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("help") << u"guida"_s;
    QTest::newRow("information") << u"info"_s;
    QTest::newRow("splash") << u"splash"_s;
}

void TestHelp::textsShownWhole()
{
    QFETCH(QString, window);
    const std::unique_ptr<QDialog> dialog = makeWindow(window);
    dialog->show();
    // Pending events are processed so the layout settles and label sizes are final before they are
    // measured.
    QApplication::processEvents();
    // A heading or a link cut at the window's edge reads as another word.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // Hidden, wrapping and empty labels are skipped; a wrapping label may be narrower than its
        // one-line size hint.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
            continue;
        // A label narrower than its size hint would show its text cut.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // The label's rectangle, mapped into the dialog's coordinates, must lie wholly inside the
        // dialog.
        const QRect inWindow(label->mapTo(dialog.get(), QPoint(0, 0)), label->size());
        QVERIFY2(dialog->rect().contains(inWindow), qPrintable(label->objectName()));
    }
}

void TestHelp::startScreenOpensInformationSplashAndSite_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shell");

    QTest::newRow("information") << u"imgInfo"_s << u"frmInfo"_s << u" Informazioni su Velandra"_s
                                 << QString();
    QTest::newRow("splash") << u"imgCopyright"_s << u"frmSplash"_s << u" Velandra"_s << QString();
    // The site picture opens no dialog; it only hands the site address to the shell.
    QTest::newRow("web site") << u"imgSito"_s << QString() << QString()
                              << u"https://www.velandra.it"_s;
}

void TestHelp::startScreenOpensInformationSplashAndSite()
{
    QFETCH(QString, picture);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, shell);

    QWidget* avvio = screen(Screen::Avvio);
    // The site picture is a label that shows the address as text.
    QCOMPARE(Gui::find<QLabel>(avvio, u"imgSito"_s)->text(), u"www.velandra.it"_s);
    QString seenName, seenCaption;
    QWidget* owner = nullptr;
    QPointer<QDialog> shown;
    // Only rows that expect a window register a handler; in the site row any dialog would be
    // counted as unexpected.
    if (!window.isEmpty()) {
        m_app->platform().onNextModal([&](QDialog& d) {
            seenName = d.objectName();
            seenCaption = d.windowTitle();
            owner = d.parentWidget();
            shown = &d;
            // The information and splash windows ask for no close or min/max buttons.
            QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
            Gui::click(&d, u"btnChiudi"_s);
        });
    }
    Gui::click(avvio, picture);
    QCOMPARE(seenName, window);
    QCOMPARE(seenCaption, caption);
    if (!window.isEmpty()) {
        QCOMPARE(owner, avvio);
        // The dialog was deleted after closing, so it was made for that one showing.
        QVERIFY(shown.isNull());
    }
    QCOMPARE(m_app->platform().shellRequests, shell.isEmpty() ? QStringList() : QStringList{shell});
    // The start screen stays visible in every row.
    QVERIFY(avvio->isVisible());
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
