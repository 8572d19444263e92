// The windows on a small laptop screen (1280 x 800) scaled to 150 %, as
// office PCs often are: every picture is drawn for the screen's pixel ratio
// and shown whole, and every screen fits with all its controls in reach.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "Avvio.h"
#include "Avvisi.h"
#include "CambiaPassword.h"
#include "ExpFogli.h"
#include "Fogli.h"
#include "FogliEntry.h"
#include "Gui.h"
#include "Guida.h"
#include "Info.h"
#include "MenuFogli.h"
#include "Numerazione.h"
#include "Password.h"
#include "PictureButton.h"
#include "SearchWindows.h"
#include "Statistiche.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal Scale = 1.5;
const QColor Behind(0xFF, 0x00, 0xFF);

// Whether the whole control is on the screen and inside every parent that
// clips it: the user can see it and reach it.
bool shownWhole(QWidget* control)
{
    auto global = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    QRect shown = control->screen()->availableGeometry();
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        shown &= global(w);
    return shown.contains(global(control));
}

} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void picturesDrawnForTheScreen_data();
    void picturesDrawnForTheScreen();
    void roundPicturesWholeWithTheirRing_data();
    void roundPicturesWholeWithTheirRing();
    void screensFitWithEveryControlInReach_data();
    void screensFitWithEveryControlInReach();
    void everyCommandInView_data();
    void everyCommandInView();
    void fieldReachedWithEnterIsShown();
    void fieldWarnedAboutIsShown();
    void noticesReadableBesideTheStops();

private:
    // Shows the window of that name as the program shows it.
    QWidget* open(const QString& window);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<TfrmNumerazione> m_numerazione;
    std::unique_ptr<QDialog> m_dialog;
};

void TestScaling::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), Scale);
}

void TestScaling::init()
{
    m_app = std::make_unique<AppFixture>();
}

void TestScaling::cleanup()
{
    m_numerazione.reset();
    m_dialog.reset();
    m_app.reset();
}

QWidget* TestScaling::open(const QString& window)
{
    Windows& w = m_app->windows();
    QWidget* shown = nullptr;
    if (window == u"guida" || window == u"info" || window == u"splash") {
        w.showScreen(w.avvio());
        if (window == u"guida")
            m_dialog = std::make_unique<TfrmGuida>(w.avvio());
        else if (window == u"info")
            m_dialog = std::make_unique<TfrmInfo>(w.avvio());
        else
            m_dialog = std::make_unique<TfrmSplash>(w.avvio());
        m_dialog->show();
        shown = m_dialog.get();
    } else if (window == u"trovaFogli" || window == u"riepAperti" || window == u"expFogli") {
        const QString archive = m_app->file(u"2024.fdm"_s);
        w.fogli()->setArchivePath(archive);
        w.showScreen(w.fogli());
        if (window == u"trovaFogli")
            m_dialog =
                std::make_unique<TfrmTrovaFogli>(w.fogli(), archive, [](const Record&, qint64) {});
        else if (window == u"riepAperti")
            m_dialog =
                std::make_unique<TfrmRiepAperti>(w.fogli(), archive, [](const Record&, qint64) {});
        else
            m_dialog = std::make_unique<TfrmExpFogli>(w.fogli(), archive);
        m_dialog->show();
        shown = m_dialog.get();
    } else if (window == u"statistiche") {
        w.showScreen(w.menuFogli());
        m_dialog = std::make_unique<TfrmStatistiche>(w.menuFogli(),
                                                     m_app->platform().programFolder(), u"2024"_s);
        m_dialog->show();
        shown = m_dialog.get();
    } else if (window == u"numerazione") {
        w.fogli()->setArchivePath(m_app->file(u"2024.fdm"_s));
        w.showScreen(w.fogli());
        m_numerazione = std::make_unique<TfrmNumerazione>(w.fogli());
        m_numerazione->show();
        shown = m_numerazione.get();
    } else {
        const std::pair<const char16_t*, QWidget*> screens[] = {
            {u"password", w.password()}, {u"cambiaPassword", w.cambiaPassword()},
            {u"avvio", w.avvio()},       {u"menuFogli", w.menuFogli()},
            {u"fogli", w.fogli()},       {u"anagrafica", w.anagrafica()},
        };
        for (const auto& [name, screen] : screens)
            if (window == name)
                shown = screen;
        if (!shown)
            qFatal("no window %s", qPrintable(window));
        if (shown == w.fogli())
            w.fogli()->setArchivePath(m_app->file(u"2024.fdm"_s));
        w.showScreen(shown);
    }
    if (!QTest::qWaitForWindowExposed(shown))
        qFatal("%s was not shown", qPrintable(window));
    // The scrolling parts settle their bars over a few layout passes.
    QTest::qWait(50);
    return shown;
}

void TestScaling::picturesDrawnForTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("pictures");
    QTest::newRow("login") << u"password"_s << 1;
    QTest::newRow("change password") << u"cambiaPassword"_s << 1;
    QTest::newRow("start screen") << u"avvio"_s << 7;
    QTest::newRow("year menu") << u"menuFogli"_s << 3;
    QTest::newRow("trip-sheet editor") << u"fogli"_s << 18;
    QTest::newRow("numbering dialog") << u"numerazione"_s << 1;
    QTest::newRow("driver editor") << u"anagrafica"_s << 26;
}

void TestScaling::picturesDrawnForTheScreen()
{
    // A picture drawn for a ratio of 1 is scaled up blurred; one drawn for
    // the ratio but sized in device pixels shows larger than its place.
    QFETCH(QString, window);
    QWidget* shown = open(window);
    const qreal ratio = shown->windowHandle()->devicePixelRatio();
    QCOMPARE(ratio, Scale);
    int pictures = 0;
    for (QLabel* label : shown->findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull() || !label->isVisible())
            continue;
        ++pictures;
        const QString name = label->objectName();
        QVERIFY2(qFuzzyCompare(picture.devicePixelRatio(), ratio), qPrintable(name));
        const QSize size = picture.deviceIndependentSize().toSize();
        QVERIFY2(picture.size() == size * ratio, qPrintable(name));
        QVERIFY2(label->contentsRect().width() >= size.width() &&
                     label->contentsRect().height() >= size.height(),
                 qPrintable(name));
    }
    QTEST(pictures, "pictures");
}

void TestScaling::roundPicturesWholeWithTheirRing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("diameter");
    QTest::newRow("start screen, drivers") << u"avvio"_s << u"imgApp01"_s << 220;
    QTest::newRow("start screen, trip sheets") << u"avvio"_s << u"imgApp02"_s << 220;
    QTest::newRow("year menu, fuel") << u"menuFogli"_s << u"imgLogo01"_s << 180;
    QTest::newRow("year menu, driver") << u"menuFogli"_s << u"imgLogo02"_s << 180;
    QTest::newRow("year menu, map") << u"menuFogli"_s << u"imgRicevute"_s << 180;
}

void TestScaling::roundPicturesWholeWithTheirRing()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, diameter);
    auto* label = Gui::find<QLabel>(open(window), name);
    QCOMPARE(label->size(), QSize(diameter, diameter));
    QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), QSize(diameter, diameter));

    // The label as the screen draws it, over a colour no picture uses.
    QImage drawn(label->size() * Scale, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(Scale);
    drawn.fill(Behind);
    label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    auto at = [&](qreal x, qreal y) { return drawn.pixelColor(int(x * Scale), int(y * Scale)); };
    auto white = [](const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; };

    // The white ring lies at 104/220 of the diameter from the centre, all
    // round: a picture cut at right or bottom, or off its circle, loses it.
    const qreal centre = diameter / 2.0;
    const qreal ring = diameter * 104.0 / 220.0;
    const std::pair<const char*, QPointF> rim[] = {
        {"right", {centre + ring, centre}},
        {"bottom", {centre, centre + ring}},
        {"left", {centre - ring, centre}},
        {"top", {centre, centre - ring}},
    };
    for (const auto& [side, p] : rim)
        QVERIFY2(white(at(p.x(), p.y())), side);
    QVERIFY(at(centre, centre) != Behind);
    // Round: the corners show what is behind.
    QCOMPARE(at(2, 2), Behind);
    QCOMPARE(at(diameter - 2, diameter - 2), Behind);
}

void TestScaling::screensFitWithEveryControlInReach_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("last");
    QTest::newRow("start screen") << u"avvio"_s << u"imgEsci"_s;
    QTest::newRow("year menu") << u"menuFogli"_s << u"imgEsci"_s;
    QTest::newRow("trip-sheet editor") << u"fogli"_s << u"txtKmPercorsi"_s;
    QTest::newRow("help window") << u"guida"_s << u"btnChiudi"_s;
    QTest::newRow("information window") << u"info"_s << u"btnChiudi"_s;
    QTest::newRow("splash window") << u"splash"_s << u"btnChiudi"_s;
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s << u"btnAnnulla"_s;
    QTest::newRow("open sheets") << u"riepAperti"_s << u"btnChiudi"_s;
    QTest::newRow("trip-sheet export") << u"expFogli"_s << u"cmdEsci"_s;
    QTest::newRow("statistics") << u"statistiche"_s << u"btnChiudi"_s;
}

void TestScaling::screensFitWithEveryControlInReach()
{
    // A screen larger than its window would leave the controls at its right
    // and bottom off the screen, out of reach.
    QFETCH(QString, window);
    QFETCH(QString, last);
    QWidget* shown = open(window);
    // The least size its layout allows, which a window manager keeps to.
    const QSize screen = shown->screen()->availableGeometry().size();
    const QSize least = shown->minimumSize().expandedTo(shown->minimumSizeHint());
    QVERIFY2(least.boundedTo(screen) == least,
             qPrintable(u"%1 x %2"_s.arg(least.width()).arg(least.height())));
    const QRect frame = shown->frameGeometry();
    QVERIFY2(shown->screen()->availableGeometry().contains(frame),
             qPrintable(u"%1,%2 %3 x %4"_s.arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    QWidget* control = Gui::findWidget(shown, last);
    if (!shownWhole(control)) {
        // Where the page is taller than the window, its bar brings the rest.
        auto* scroller = shown->findChild<QScrollArea*>();
        QVERIFY(scroller);
        for (QScrollBar* bar : {scroller->verticalScrollBar(), scroller->horizontalScrollBar()}) {
            bar->setValue(bar->maximum());
            // Plain bars: the screen's gradient on them blurs the handle into the groove.
            QCOMPARE(bar->palette().window().style(), Qt::SolidPattern);
        }
        // A control up in the page's corner comes back into view the same way.
        scroller->ensureWidgetVisible(control, 0, 0);
    }
    QVERIFY(shownWhole(control));
}

void TestScaling::everyCommandInView_data()
{
    QTest::addColumn<QString>("window");
    for (const char* w :
         {"password", "cambiaPassword", "avvio", "menuFogli", "fogli", "anagrafica", "numerazione",
          "guida", "info", "splash", "trovaFogli", "riepAperti", "expFogli", "statistiche"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// Where a window scrolls, its commands stay put: every button, picture
// command and the status line are in view as the window opens, without
// scrolling either way.
void TestScaling::everyCommandInView()
{
    QFETCH(QString, window);
    QWidget* shown = open(window);
    QVERIFY(Gui::activate(shown));
    QStringList out;
    // Controls among the fields that scroll (CALCOLA, the check boxes) are
    // reached as the fields are; a window that scrolls whole has none.
    const auto inScrollingPart = [&](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != shown; p = p->parentWidget()) {
            // The scroller of a whole page is "scrPagina"; a part's has its own name.
            if (auto* area = qobject_cast<QScrollArea*>(p);
                area && area->objectName() != u"scrPagina")
                return true;
        }
        return false;
    };
    const auto check = [&](QWidget* w) {
        if (w->isVisibleTo(shown) && !w->objectName().isEmpty() && !inScrollingPart(w) &&
            !shownWhole(w))
            out << w->objectName();
    };
    for (QPushButton* b : shown->findChildren<QPushButton*>())
        check(b);
    for (PictureButton* p : shown->findChildren<PictureButton*>())
        check(p);
    for (const char* name : {"panInfo", "lblPosizione"}) {
        if (auto* w = shown->findChild<QWidget*>(QLatin1StringView(name)))
            check(w);
    }
    const QRect screen = shown->screen()->availableGeometry();
    QVERIFY2(out.isEmpty(),
             qPrintable(u"out of view on %1 x %2: "_s.arg(screen.width()).arg(screen.height()) +
                        out.join(u", "_s)));
}

void TestScaling::fieldReachedWithEnterIsShown()
{
    // Enter moves the focus from field to field down the sheet; each one it
    // reaches is in view.
    if (!qEnvironmentVariableIsSet("VELANDRA_SCREEN"))
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 853, 533));
    QWidget* editor = open(u"fogli"_s);
    QVERIFY(Gui::activate(editor));
    const std::vector<QString> chain = FogliEntry::chainNames();
    QCOMPARE(Gui::focused(), Gui::findWidget(editor, chain.front()));
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // Enter on a button would press it; Tab goes on along the same chain.
        const bool button = !chain[i - 1].startsWith(u"txt");
        QTest::keyClick(Gui::focused(), button ? Qt::Key_Tab : Qt::Key_Return);
        QWidget* field = Gui::findWidget(editor, chain[i]);
        QCOMPARE(Gui::focused(), field);
        QVERIFY2(shownWhole(field), qPrintable(chain[i]));
    }
}

void TestScaling::fieldWarnedAboutIsShown()
{
    // In a window made smaller, scrolled down to the refuelling stops, the
    // user saves a sheet without its number: the warning sends the focus up
    // to the number, which must come into view for the user to type it.
    QWidget* editor = open(u"fogli"_s);
    editor->showNormal();
    editor->resize(800, 400);
    QVERIFY(Gui::activate(editor));
    QWidget* number = Gui::findWidget(editor, u"txtNumFoglio"_s);
    auto* scroller = editor->findChild<QScrollArea*>();
    QVERIFY(scroller);
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    Gui::click(editor, u"txtStazione03"_s);
    QVERIFY(!shownWhole(number));
    Gui::click(editor, u"cmdSalva"_s);
    QCOMPARE(m_app->takeMessages().size(), 1);
    QCOMPARE(Gui::focused(), number);
    QVERIFY(shownWhole(number));
}

void TestScaling::noticesReadableBesideTheStops()
{
    // The clerk types a refuelling stop wrong: the notice shows whole lines
    // of text under the stops, seen together with them.
    QWidget* editor = open(u"fogli"_s);
    QVERIFY(Gui::activate(editor));
    auto* litres = Gui::find<QLineEdit>(editor, u"txtLitri01"_s);
    auto* scroller = editor->findChild<QScrollArea*>();
    QVERIFY(scroller);
    scroller->ensureWidgetVisible(litres, 0, 0);
    Gui::click(litres);
    Gui::type(litres, u"40"_s);
    Gui::click(editor, u"txtImporto01"_s);
    Gui::type(Gui::find<QLineEdit>(editor, u"txtImporto01"_s), u"600"_s);
    Gui::click(editor, u"txtStazione01"_s);
    auto* strip = Gui::find<NoticeStrip>(editor, u"lblAvvisi"_s);
    QVERIFY(strip->isVisible());
    QVERIFY2(strip->height() >= 2 * strip->fontMetrics().lineSpacing(),
             qPrintable(QString::number(strip->height())));
    QVERIFY(strip->width() >= 20 * strip->fontMetrics().averageCharWidth());
    scroller->ensureWidgetVisible(strip, 0, 0);
    QVERIFY(shownWhole(strip));
    QVERIFY(shownWhole(litres));

    // Scrolled back to the top, the strip is out of view: the sign beside
    // the commands says so, and brings it back with the list.
    scroller->verticalScrollBar()->setValue(0);
    auto* sign = Gui::find<QAbstractButton>(editor, u"btnAvvisi"_s);
    QVERIFY(shownWhole(sign));
    QCOMPARE(sign->text(), u"⚠ 1"_s);
    Gui::click(sign);
    QVERIFY(shownWhole(strip));
    QVERIFY(strip->list() && strip->list()->isVisible());
    QVERIFY(editor->screen()->availableGeometry().contains(strip->list()->geometry()));
    strip->list()->close();
    QVERIFY(m_app->takeMessages().isEmpty());
}

int main(int argc, char* argv[])
{
    // Set before the application reads them, as the office PC's settings
    // are: a 1280 x 800 screen at 150 %, 853 x 533 to the windows.
    // VELANDRA_SCREEN="1920x1020": a 1920 x 1080 laptop at 150 % with its
    // task bar, 1280 x 680 to the windows.
    int width = 1280;
    int height = 800;
    const QByteArray wanted = qgetenv("VELANDRA_SCREEN");
    if (const qsizetype x = wanted.indexOf('x'); x > 0) {
        width = wanted.left(x).toInt();
        height = wanted.mid(x + 1).toInt();
    }
    // Here, and named from here: a drive's colon ("C:/...") would end the
    // platform's option.
    QTemporaryDir dir(u"tst_scaling-XXXXXX"_s);
    const QString config = dir.filePath(u"screen.json"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": )") +
                   QByteArray::number(width) + R"(, "height": )" + QByteArray::number(height) +
                   R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QDir::current().relativeFilePath(config).toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScaling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
