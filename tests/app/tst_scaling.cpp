// The pictures of every window on a screen scaled to 150 %, as office PCs
// often are: each is drawn for the screen's pixel ratio and shown whole.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "Fogli.h"
#include "Gui.h"
#include "MenuFogli.h"
#include "Numerazione.h"
#include "Password.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal Scale = 1.5;
const QColor Behind(0xFF, 0x00, 0xFF);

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

private:
    // Shows the window of that name as the program shows it.
    QWidget* open(const QString& window);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<TfrmNumerazione> m_numerazione;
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
    m_app.reset();
}

QWidget* TestScaling::open(const QString& window)
{
    Windows& w = m_app->windows();
    QWidget* shown = nullptr;
    if (window == u"numerazione") {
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
    QTest::newRow("driver editor") << u"anagrafica"_s << 1;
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

int main(int argc, char* argv[])
{
    // Set before the application reads it, as the office PC's setting is.
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScaling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
