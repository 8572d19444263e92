/*
 * Draws the manual's window pictures from the program's real windows. It first writes sample
 * driver and trip-sheet archives into the folder, then starts the program under ManualPlatform, so
 * modal windows return at once and run whatever step was queued for them. Session ties the two
 * together: each picture is queued as a step before the click or key that opens its window, and
 * framed() adds a drawn title bar to the grabbed client area. The windows are walked in a fixed
 * order, since several pictures depend on the record or window the previous steps left open. Any
 * missing control, unopened window or message shown aborts the run with std::runtime_error.
 */
#include "WindowPictures.h"

#include "Anagrafica.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "CodFiscCheck.h"
#include "DriverRecord.h"
#include "DriverRegistry.h"
#include "Fogli.h"
#include "ManualPlatform.h"
#include "MenuFogli.h"
#include "Password.h"
#include "RecordStore.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"
#include "Windows.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <array>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Height in pixels of the drawn title bar; the window's client area starts this many rows down.
constexpr int TitleHeight = 30;

// One sample driver, used both for the registry record and for the trip sheet of the same position
// in Drivers.
struct Driver
{
    const char16_t* name;
    const char16_t* mobile;
    const char16_t* city;
    const char16_t* cap;
    const char16_t* prov;
    const char16_t* make;
    const char16_t* model;
    const char16_t* plate;
    bool onHoliday;
    bool travels;
};

// Sample rows in archive order; writeTripSheets uses only the first three, one per sheet.
const Driver Drivers[] = {
    {u"ROSSI MARIO", u"333 1234567", u"MILANO", u"20121", u"MI", u"FIAT", u"PANDA", u"GA123BC",
     false, true},
    {u"BIANCHI LUCA", u"347 7654321", u"MONZA", u"20900", u"MB", u"FIAT", u"DOBLO", u"GB456CD",
     true, false},
    {u"VERDI ANNA", u"338 2468101", u"BERGAMO", u"24121", u"BG", u"VOLKSWAGEN", u"GOLF", u"GC789DE",
     false, true},
    {u"ESPOSITO GIUSEPPE", u"349 1357911", u"PAVIA", u"27100", u"PV", u"RENAULT", u"CLIO",
     u"GD012EF", false, false},
};

// A fiscal code with its right check letter.
QString fiscalCode(const QString& first15)
{
    // When no check character comes back, an 'X' still makes the code sixteen characters long.
    const auto check = Checks::codFiscCheckChar(first15);
    return check ? first15 + *check : first15 + u'X';
}

// Sets each field to its text.
void fill(Record& r, std::initializer_list<std::pair<const char16_t*, QString>> texts)
{
    // Fields are set in the order given, so a later pair for the same field wins.
    for (const auto& [field, text] : texts)
        r.setText(QStringView(field), text);
}

void writeDrivers(const QString& folder)
{
    const QString path = DriverRegistry::pathIn(folder);
    // Position of the driver, used to vary the street number (12, 19, 26, 33) and to choose the
    // fiscal code.
    int n = 0;
    for (const Driver& d : Drivers) {
        DriverRecord r;
        const QString name = QString::fromUtf16(d.name);
        // The e-mail name is the first word of the driver's name in lower case; the first driver
        // gets one fiscal code and every later driver the second.
        fill(r, {{u"Conducente", name},
                 {u"Patenti", u"B, C"_s},
                 {u"Recapito", u"Cellulare"_s},
                 {u"Via", u"Via Roma "_s + QString::number(12 + 7 * n)},
                 {u"Cap", QString::fromUtf16(d.cap)},
                 {u"Citta", QString::fromUtf16(d.city)},
                 {u"Prov", QString::fromUtf16(d.prov)},
                 {u"Compensi", u"Rimborso chilometrico e diaria"_s},
                 {u"TelCel", QString::fromUtf16(d.mobile)},
                 {u"Email", name.section(u' ', 0, 0).toLower() + u"@posta.it"_s},
                 {u"CodFisc", fiscalCode(n == 0 ? u"RSSMRA80A01F205"_s : u"BNCLCU85M12F704"_s)},
                 {u"Veicolo", u"Autovettura"_s},
                 {u"Marca", QString::fromUtf16(d.make)},
                 {u"Modello", QString::fromUtf16(d.model)},
                 {u"Colore", u"Bianco"_s},
                 {u"Alimentazione", u"Benzina"_s},
                 {u"Targa", QString::fromUtf16(d.plate)},
                 {u"Programma", u"Ferie dal 3 al 21 agosto"_s}});
        // The two flags are set apart from the texts, through their DriverFields constants.
        r.setFlag(DriverFields::Ferie, d.onHoliday);
        r.setFlag(DriverFields::Trasferte, d.travels);
        // Each record is appended, so the archive lists the drivers in the array's order.
        RecordStore::append(path, r);
        ++n;
    }
}

// A leg and the refuelling stop made on it, both on the given day.
void leg(Record& r, int n, const QString& day, std::array<QString, 8> texts)
{
    // Turns a field group into its name for leg n through TripSheetFields::numbered.
    const auto field = [n](const char16_t* group) {
        return TripSheetFields::numbered(QStringView(group), n);
    };
    // The eight texts go to these groups in this same order, and their count must stay equal to
    // the array's size.
    const char16_t* const fields[] = {u"OraPar", u"KmPar",    u"LuogoPar", u"OraArr",
                                      u"KmArr",  u"LuogoArr", u"Stazione", u"Litri"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        r.setText(field(fields[i]), texts[i]);
    // Departure, arrival and reference dates of the leg all get the same day.
    for (const char16_t* date : {u"DataPar", u"DataArr", u"DataRif"})
        r.setText(field(date), day);
}

void writeTripSheets(const QString& folder)
{
    // The 2026 archive, the year later typed into the year menu before opening it.
    const QString path = TripSheetArchive::pathFor(folder, 2026);
    for (int n = 1; n <= 3; ++n) {
        const Driver& d = Drivers[n - 1];
        TripSheetRecord r;
        // The day of the month is n + 1 padded to two digits, so sheets 1 to 3 open on days 02, 03
        // and 04; the return is two days later, 04 to 06.
        const QString day = u"%1/03/2026"_s.arg(n + 1, 2, 10, QLatin1Char('0'));
        const QString back = u"%1/03/2026"_s.arg(n + 3, 2, 10, QLatin1Char('0'));
        // KmPartenza equals the first leg's departure km, and Importo01 is the amount for that
        // leg's refuelling.
        fill(r, {{u"NumFoglio", QString::number(n)},
                 {u"DataApertura", day},
                 {u"OraApertura", u"08:00"_s},
                 {u"Ufficio", u"Ufficio Trasporti - Milano"_s},
                 {u"Conduttore", QString::fromUtf16(d.name)},
                 {u"TelCel", QString::fromUtf16(d.mobile)},
                 {u"Veicolo", QString::fromUtf16(d.make) + u' ' + QString::fromUtf16(d.model)},
                 {u"Targa", QString::fromUtf16(d.plate)},
                 {u"KmPartenza", u"45210"_s},
                 {u"OraRif01", u"10:10"_s},
                 {u"Importo01", u"37,40"_s}});
        leg(r, 1, day,
            {u"08:30"_s, u"45210"_s, u"Milano, sede"_s, u"11:45"_s, u"45448"_s,
             u"Bologna, cliente Rossi & figli"_s, u"A1 Area di servizio Secchia"_s, u"20"_s});
        // The last sheet is still out: no return yet.
        if (n < 3) {
            // The return leg starts where the first ended (45448) and arrives at 45688; with 45210
            // at the start that is 238 + 240 = 478 km, 20 + 19 = 39 litres and 37,40 + 34,60 =
            // 72,00, the totals filled just below.
            leg(r, 2, back,
                {u"14:00"_s, u"45448"_s, u"Bologna"_s, u"17:30"_s, u"45688"_s, u"Milano, sede"_s,
                 u"Milano, via Mecenate"_s, u"19"_s});
            fill(r, {{u"DataChiusura", back},
                     {u"OraChiusura", u"18:00"_s},
                     {u"OraRif02", u"17:40"_s},
                     {u"Importo02", u"34,60"_s},
                     {u"LitriTot", u"39"_s},
                     {u"ImportoTot", u"72,00"_s},
                     {u"KmRientro", u"45688"_s},
                     {u"KmPercorsi", u"478"_s}});
        }
        RecordStore::append(path, r);
    }
}

// The window as the user sees it: its client area under a title bar with
// its caption; a screen shows the three buttons, a fixed window none.
QImage framed(QWidget* window)
{
    // Lets pending layout and paint events run so the grab shows the window's current state.
    QApplication::processEvents();
    const QPixmap body = window->grab();
    // The buttons the window asks for: all three when it names none, as a
    // screen does; a fixed window names none of them and gets none.
    const Qt::WindowFlags flags = window->windowFlags();
    // The hints that name title-bar buttons; a window with none of them set is drawn with all
    // three buttons.
    constexpr Qt::WindowFlags Named = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                      Qt::WindowCloseButtonHint;
    const auto wants = [&](Qt::WindowType button) {
        // For example the preview window sets the title, system menu, maximize and close hints but
        // no minimize hint, so it gets the cross and the square and no dash.
        return !(flags & Named) || flags.testFlag(button);
    };
    // One pixel of border left, right and below, plus the title bar above: a 400 by 300 body
    // becomes a 402 by 331 image.
    QImage image(body.width() + 2, body.height() + TitleHeight + 1, QImage::Format_RGB32);
    image.fill(QColor(0x1F, 0x4E, 0x79));
    QPainter p(&image);
    QLinearGradient bar(0, 0, 0, TitleHeight);
    bar.setColorAt(0, QColor(0x2F, 0x80, 0xC0));
    bar.setColorAt(1, QColor(0x1F, 0x4E, 0x79));
    // The gradient covers the bar inside the one-pixel border; the first row and the side columns
    // keep the fill colour.
    p.fillRect(QRect(1, 1, image.width() - 2, TitleHeight - 1), bar);
    QFont font(u"Verdana"_s, 10, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    // The caption's box stops 140 pixels short of the right edge, leaving room for the buttons.
    p.drawText(QRect(10, 0, image.width() - 140, TitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
               window->windowTitle().trimmed());
    p.setPen(QPen(Qt::white, 1.6));
    const int y = TitleHeight / 2;
    // The close cross is drawn first at the right; each button drawn moves the next one 38 pixels
    // left, so a missing maximize box moves the dash into its place.
    int x = image.width() - 34; // from the right, one button every 38 pixels
    if (wants(Qt::WindowCloseButtonHint)) {
        p.drawLine(x, y - 6, x + 12, y + 6);
        p.drawLine(x, y + 6, x + 12, y - 6);
        x -= 38;
    }
    if (wants(Qt::WindowMaximizeButtonHint)) {
        p.drawRect(x, y - 6, 12, 11);
        x -= 38;
    }
    if (wants(Qt::WindowMinimizeButtonHint))
        p.drawLine(x, y + 5, x + 12, y + 5);
    // The grabbed body goes under the bar, inside the side borders.
    p.drawPixmap(1, TitleHeight, body);
    return image;
}

// Looks up a control by object name and type; a missing one stops the run with the control's and
// the window's object names.
template <class T = QWidget> T* child(QWidget* root, const QString& name)
{
    auto* w = root->findChild<T*>(name);
    if (!w)
        throw std::runtime_error("window picture: no control " + name.toStdString() + " in " +
                                 root->objectName().toStdString());
    return w;
}

// Runs a command the way a click does.
void click(QWidget* root, const QString& name)
{
    QWidget* w = child(root, name);
    // Real buttons are clicked; any other widget has its "clicked" member invoked by name, as
    // picture controls need.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->click();
    else
        QMetaObject::invokeMethod(w, "clicked");
    // Lets what the click started, such as repaints or queued signals, happen before the next
    // step.
    QApplication::processEvents();
}

// Holds the pictures taken so far, keyed by name, and the platform whose modal steps it queues;
// taking the same name twice replaces the earlier picture.
class Session
{
public:
    explicit Session(ManualPlatform& platform) : m_platform(platform) {}

    void take(const QString& name, QWidget* window) { m_pictures.insert(name, framed(window)); }

    // Clicks the command; the modal window it opens is pictured under the
    // name, after the step (if any) has run in it.
    void takeModal(QWidget* from, const QString& command, const QString& name,
                   const std::function<void(QDialog&)>& step = {})
    {
        // The click is wrapped as the opening action, so a click and a key press go through the
        // same path.
        takeOpened([&] { click(from, command); }, name, step);
    }

    // Does what opens a modal window (a click, a key) and pictures the
    // window under the name, after the step (if any) has run in it.
    void takeOpened(const std::function<void()>& open, const QString& name,
                    const std::function<void(QDialog&)>& step = {})
    {
        bool seen = false;
        // The step captures locals by reference; this is sound because ManualPlatform::showModal
        // runs it while open() is still running.
        m_platform.onNextModal([&](QDialog& d) {
            seen = true;
            if (step)
                step(d);
            // The step may resize the window or switch a tab, so events run again before the grab.
            QApplication::processEvents();
            take(name, &d);
        });
        open();
        // When no modal window was shown, the picture would be missing, so the run stops here.
        if (!seen)
            throw std::runtime_error("window picture: no window opened for " + name.toStdString());
    }

    void screen(QWidget* window)
    {
        // The screen is shown through the program's own window registry, then forced out of any
        // maximised state and sized to ScreenSize, so every screen picture has the same size
        // whatever state the program gives it.
        windows().showScreen(window);
        window->setWindowState(Qt::WindowNoState);
        window->resize(ScreenSize);
        QApplication::processEvents();
    }

    QMap<QString, QImage> pictures() const { return m_pictures; }

    // Just under the 1280 by 850 offscreen screen configured by the program's main.
    static constexpr QSize ScreenSize{1280, 820};

private:
    ManualPlatform& m_platform;
    QMap<QString, QImage> m_pictures;
};

} // namespace

// The folder must be ready to take the archives before anything starts, since writeDrivers and
// writeTripSheets run before the program does.
QMap<QString, QImage> windowPictures(const QString& folder)
{
    writeDrivers(folder);
    writeTripSheets(folder);
    ManualPlatform platform(folder);
    Session s(platform);

    // Declared after the platform, so the windows are destroyed while ManualPlatform is still
    // installed.
    const std::unique_ptr<Windows> registry = startProgram();
    Windows& w = *registry;

    // Login and password change.
    child<QLineEdit>(w.password(), u"txtPassword"_s)->setText(u"riconoscimento"_s);
    // A password is typed in first so the picture shows a filled field.
    s.take(u"password"_s, w.password());
    w.password()->hide();
    // The password-change window is opened directly through the registry, not through the login.
    w.showScreen(w.cambiaPassword());
    s.take(u"cambiapassword"_s, w.cambiaPassword());
    w.cambiaPassword()->hide();

    // Start screen, with the information, splash and help windows.
    s.screen(w.avvio());
    s.take(u"avvio"_s, w.avvio());
    s.takeModal(w.avvio(), u"imgInfo"_s, u"info"_s);
    s.takeModal(w.avvio(), u"imgCopyright"_s, u"splash"_s);
    s.takeModal(w.avvio(), u"imgGuida"_s, u"guida"_s);
    w.avvio()->hide();

    // The year menu opens the trip-sheet archive of 2026.
    s.screen(w.menuFogli());
    child<QLineEdit>(w.menuFogli(), u"txtAnnoPreventivi"_s)->setText(u"2026"_s);
    s.take(u"menufogli"_s, w.menuFogli());
    // The statistics window is enlarged and pictured on its last tab under a second name, then put
    // back on the first tab, which the main "statistiche" picture taken after the step shows.
    s.takeModal(w.menuFogli(), u"imgStatistiche"_s, u"statistiche"_s, [&s](QDialog& d) {
        d.resize(1180, 760);
        auto* tabs = child<QTabWidget>(&d, u"tabStatistiche"_s);
        tabs->setCurrentIndex(tabs->count() - 1);
        QApplication::processEvents();
        s.take(u"statistichegrafici"_s, &d);
        tabs->setCurrentIndex(0);
    });
    // Opens the archive for the year typed above; w.fogli() is then the editor it showed.
    click(w.menuFogli(), u"btnApriPreventivi"_s);
    TfrmFogli* fogli = w.fogli();
    s.screen(fogli);
    // Moves to a record so the editor's picture shows sample data.
    click(fogli, u"cmdPrimo"_s);
    s.take(u"fogli"_s, fogli);
    s.takeModal(fogli, u"cmdNumerazione"_s, u"numerazione"_s);
    // Searching inside the window fills its result list before the picture.
    s.takeModal(fogli, u"cmdTrova"_s, u"trovafogli"_s,
                [](QDialog& d) { click(&d, u"btnCerca"_s); });
    s.takeModal(fogli, u"cmdFogliAperti"_s, u"riepaperti"_s);
    s.takeModal(fogli, u"cmdStampa"_s, u"stampafoglio"_s);
    // The print button of the document window calls produce(), which shows the report preview
    // through the platform; the inner takeModal queues its step first, so the preview is resized
    // and pictured before the document window closes.
    s.takeModal(fogli, u"cmdAnteprima"_s, u"anteprimafoglio"_s, [&s](QDialog& d) {
        s.takeModal(&d, u"btnStampa"_s, u"anteprimareport"_s,
                    [](QDialog& preview) { preview.resize(1100, 800); });
    });
    s.takeModal(fogli, u"cmdEsporta"_s, u"expfogli"_s);
    // The date picker, opened by a key in the first leg's departure date.
    QLineEdit* date = child<QLineEdit>(fogli, u"txtDataPar01"_s);
    // The key goes to the focused date field, which opens the picker as a modal window.
    date->setFocus();
    s.takeOpened(
        [date] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(date, &key);
            QApplication::processEvents();
        },
        u"calendario"_s);
    // A return typed below the last leg's arrival, and left: its notice.
    // The editor is the active window again, as after the picker closes.
    fogli->activateWindow();
    // Waits at most 100 rounds of up to 10 ms for the editor to become active again; the run goes
    // on even if it never does.
    for (int i = 0; i < 100 && !fogli->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QLineEdit* back = child<QLineEdit>(fogli, u"txtKmRientro"_s);
    back->setFocus();
    QApplication::processEvents();
    // 45588 is below the 45688 at which the sample sheets' return legs arrive; moving focus to
    // another field afterwards is what leaves the field, so the editor can react before the
    // picture.
    back->setText(u"45588"_s);
    child<QLineEdit>(fogli, u"txtNumFoglio"_s)->setFocus();
    QApplication::processEvents();
    s.take(u"avvisi"_s, fogli);
    fogli->hide();

    // The driver registry.
    TfrmAnagrafica* anagrafica = w.anagrafica();
    s.screen(anagrafica);
    click(anagrafica, u"cmdPrimo"_s);
    s.take(u"anagrafica"_s, anagrafica);
    s.takeModal(anagrafica, u"btnCodFisc"_s, u"codfisc"_s);
    s.takeModal(anagrafica, u"cmdFile"_s, u"allegacartella"_s);
    s.takeModal(anagrafica, u"cmdTrova"_s, u"trovaanagrafica"_s,
                [](QDialog& d) { click(&d, u"btnCerca"_s); });
    s.takeModal(anagrafica, u"cmdTrasferte"_s, u"trasferte"_s);
    s.takeModal(anagrafica, u"cmdStampa"_s, u"stampaconduttore"_s);
    s.takeModal(anagrafica, u"cmdEsporta"_s, u"expanagrafica"_s);
    anagrafica->hide();

    // ManualPlatform records every message instead of showing it, so any message at all means a
    // window behaved unexpectedly and the pictures are rejected.
    if (!platform.messages.isEmpty())
        throw std::runtime_error("window picture: the program said \"" +
                                 platform.messages.join(u" / "_s).toStdString() + '"');
    return s.pictures();
}
