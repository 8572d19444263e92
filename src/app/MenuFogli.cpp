/*
 * Builds the trip-sheet menu, where a four-digit year picks an archive, and decides which screen
 * comes after it. Each show puts the current year in the box and "avvio" in the hidden label
 * m_lblMemory. "Apri" points the trip-sheet editor at that year's ".fdm" file in the program
 * folder, writes "fogli" in the label and closes the menu. closeEvent then reads the label to show
 * either the start screen or the editor, so the label is the only link between the click handlers
 * and the close. "Statistiche" checks the same year and opens the statistics window modally, and
 * the menu stays open behind it.
 */
#include "MenuFogli.h"

#include "Avvio.h"
#include "FieldEntry.h"
#include "Fogli.h"
#include "Guida.h"
#include "PictureButton.h"
#include "Platform.h"
#include "ShortText.h"
#include "Statistiche.h"
#include "Widgets.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Four digits "0"-"9" and nothing else.
bool isYear(const QString& text)
{
    // Exactly four characters, so "2024" passes while "202", "20245" and "20a4" fail; a year with
    // spaces around it fails too, because nothing trims the text before this test.
    return text.size() == 4 && ShortText::allDigits(text);
}

} // namespace

TfrmMenuFogli::TfrmMenuFogli(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMenuFogli"));
    setWindowTitle(QStringLiteral(" Velandra - Gestione Fogli di Marcia"));
    // Escape does what Esci does.
    Widgets::closeOnEscape(this);
    setStyleSheet(QStringLiteral("TfrmMenuFogli { background: #1B1B1B; }"));
    setAttribute(Qt::WA_StyledBackground);

    auto* imgTitolo = Widgets::label(this, "imgTitolo", QStringLiteral("FOGLI DI MARCIA"));
    imgTitolo->setFont(Widgets::font(u"Tahoma", 36, true));
    imgTitolo->setStyleSheet(QStringLiteral("color: white;"));
    // Each picture is drawn by a callback that renders the asset as a round 180-pixel image for
    // whatever ratio it is given. The asset names are string literals, which last for the whole
    // run, so capturing only the pointer is enough for a later call.
    auto picture = [this](const char* name, const char* asset) {
        return new Picture(
            QLatin1StringView(name),
            [asset](qreal ratio) {
                return Widgets::roundPicture(QLatin1StringView(asset), 180, ratio);
            },
            QSize(180, 180), this);
    };
    // The stretches on both sides keep the three pictures centred as the window widens.
    auto* pictures = new QHBoxLayout;
    pictures->addStretch(1);
    pictures->addWidget(picture("imgLogo01", ":/assets/carburante.svg"));
    pictures->addWidget(picture("imgLogo02", ":/assets/conducente.svg"));
    pictures->addWidget(picture("imgRicevute", ":/assets/mappa.svg"));
    pictures->addStretch(1);

    auto* lblInfo = Widgets::label(this, "lblInfo",
                                   QStringLiteral("Utilizzare questo ambiente per compilare, "
                                                  "stampare e archiviare i Fogli di Marcia."));
    lblInfo->setFont(Widgets::font(u"Verdana", 11));
    lblInfo->setStyleSheet(QStringLiteral("color: white;"));

    // The year box.
    auto* yearBox = new QWidget(this);
    yearBox->setObjectName(QStringLiteral("boxAnno"));
    yearBox->setStyleSheet(QStringLiteral("QWidget#boxAnno { background: white; }"));
    auto* bkgAnno = new QFrame(yearBox);
    bkgAnno->setObjectName(QStringLiteral("bkgAnnoPreventivi"));
    bkgAnno->setStyleSheet(QStringLiteral("QFrame#bkgAnnoPreventivi { background: black; }"));
    auto* intAnno =
        Widgets::label(bkgAnno, "intAnnoPreventivi", QStringLiteral("Archivio Fogli di Marcia:"));
    intAnno->setFont(Widgets::font(u"Verdana", 12, true));
    intAnno->setStyleSheet(QStringLiteral("color: white; padding: 6px;"));
    auto* bandLayout = new QHBoxLayout(bkgAnno);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(intAnno);
    auto* titAnno = Widgets::label(yearBox, "titAnnoPreventivi", QStringLiteral("Anno:"));
    titAnno->setFont(Widgets::font(u"Verdana", 20, true));
    m_txtAnno = new QLineEdit(yearBox);
    m_txtAnno->setObjectName(QStringLiteral("txtAnnoPreventivi"));
    Widgets::singleLine(m_txtAnno);
    m_txtAnno->setFont(Widgets::font(u"Verdana", 14, true));
    // The box takes at most four characters, the length isYear asks for.
    m_txtAnno->setMaxLength(4);
    m_txtAnno->setFixedWidth(90);
    // Only the key filter keeps the year to digits: no pasting around it.
    m_txtAnno->setContextMenuPolicy(Qt::NoContextMenu);
    m_txtAnno->setAcceptDrops(false);
    auto* btnApri = Widgets::button(yearBox, "btnApriPreventivi", QStringLiteral("Apri"));
    // Beside "Apri": what the year's archive says about the fleet.
    auto* imgStatistiche =
        new PictureButton(QStringLiteral("imgStatistiche"), QStringLiteral("Statistiche"), yearBox);
    imgStatistiche->setFont(Widgets::font(u"Verdana", 10, true));
    imgStatistiche->setStyleSheet(QStringLiteral(
        "background: #4682B4; color: white; padding: 6px 14px; border-radius: 4px;"));
    // One sequence is both bound by commandKey and quoted in the tool tip below, so the key and
    // the text naming it cannot disagree.
    const QKeySequence statisticsKey(Qt::CTRL | Qt::Key_T);
    Widgets::commandKey(this, imgStatistiche, statisticsKey);
    // The menu has no status line: the hover text says what it opens, and its key.
    imgStatistiche->setToolTip(
        QStringLiteral("Statistiche dell'anno: consumi, costi e chilometri non documentati dei "
                       "veicoli, per conducente e per mese, con i grafici (%1).")
            .arg(statisticsKey.toString(QKeySequence::NativeText)));
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(titAnno);
    yearRow->addWidget(m_txtAnno);
    yearRow->addWidget(btnApri);
    yearRow->addWidget(imgStatistiche);
    auto* yearLayout = new QVBoxLayout(yearBox);
    yearLayout->setContentsMargins(0, 0, 0, 12);
    yearLayout->addWidget(bkgAnno);
    auto* yearInner = new QHBoxLayout;
    yearInner->setContentsMargins(16, 8, 16, 0);
    yearInner->addLayout(yearRow);
    yearLayout->addLayout(yearInner);

    auto* imgGuida = new PictureButton(QStringLiteral("imgGuida"), QStringLiteral("Guida"), this);
    auto* imgEsci = new PictureButton(QStringLiteral("imgEsci"), QStringLiteral("Esci"), this);
    for (PictureButton* b : {imgGuida, imgEsci}) {
        b->setFont(Widgets::font(u"Verdana", 11, true));
        b->setStyleSheet(QStringLiteral(
            "background: #3A3A3A; color: white; padding: 8px 20px; border-radius: 4px;"));
    }
    // m_lblMemory is never seen: it holds "avvio" or "fogli" for closeEvent, and the text given
    // here is set again at every show.
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory", QStringLiteral("avvio"));

    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(imgGuida);
    commands->addWidget(imgEsci);

    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addWidget(imgTitolo, 0, Qt::AlignHCenter);
    layout->addLayout(pictures);
    layout->addWidget(lblInfo, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(yearBox, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addLayout(commands);
    Widgets::scrollablePage(this, page);

    // Tab goes from the year straight to "Apri".
    setTabOrder(m_txtAnno, btnApri);
    // Digits only; Enter moves to "Apri" without opening.
    auto* entry = new FieldEntry(this);
    entry->add(m_txtAnno, {.base = {}, .highlight = false, .keys = FieldEntry::Keys::Digits});
    entry->setChain({m_txtAnno, btnApri});
    connect(btnApri, &QPushButton::clicked, this, &TfrmMenuFogli::btnApriPreventiviClick);
    connect(imgStatistiche, &PictureButton::clicked, this, &TfrmMenuFogli::imgStatisticheClick);
    // Esci only closes the menu: closeEvent then shows the start screen, because the label still
    // holds "avvio" from showEvent.
    connect(imgEsci, &PictureButton::clicked, this, &QWidget::close);
    connect(imgGuida, &PictureButton::clicked, this,
            [this] { showHelp(this, HelpTopic::TripSheets); });
}

void TfrmMenuFogli::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The box is refilled on every show, so a year typed on an earlier visit is not kept.
    m_txtAnno->setText(today().toString(QStringLiteral("yyyy")));
    // Without this reset, a visit that follows an earlier "Apri" would still hold "fogli", and
    // Esci would open the editor instead of the start screen.
    m_lblMemory->setText(QStringLiteral("avvio"));
    // Typing starts in the year box.
    m_txtAnno->setFocus();
}

// Callers treat the empty result as "stop": the warning has already been shown and the focus put
// back in the box.
QString TfrmMenuFogli::typedYear()
{
    // The key filter alone does not keep the text to digits: a selection
    // pasted with the middle button passes it, and the year becomes part of
    // a file name.
    if (!isYear(m_txtAnno->text())) {
        Msg::warning(
            this, QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        m_txtAnno->setFocus();
        return {};
    }
    // Trimming cannot change a text that isYear accepted, so the result is the four digits as they
    // were typed.
    return ShortText::trimmed(m_txtAnno->text()).toString();
}

void TfrmMenuFogli::btnApriPreventiviClick()
{
    // An invalid year leaves the menu open and the editor untouched.
    const QString year = typedYear();
    if (year.isEmpty())
        return;
    TfrmFogli* editor = windows().fogli();
    // The archive name is the program folder, then the year, then ".fdm": for "2024" it is
    // programFolder() + "2024.fdm", and no separator is added here.
    editor->setArchivePath(platform().programFolder() + year + QStringLiteral(".fdm"));
    editor->setWindowTitle(QStringLiteral(" Velandra - Archivio Fogli di Marcia anno ") + year);
    // The label must be set before close(), because close() runs closeEvent within that call, and
    // closeEvent reads the label to pick the editor as the next screen.
    m_lblMemory->setText(QStringLiteral("fogli"));
    // Closing, not hiding, is what makes closeEvent show the next screen.
    close();
}

void TfrmMenuFogli::imgStatisticheClick()
{
    const QString year = typedYear();
    if (year.isEmpty())
        return;
    // The statistics window gets the same program folder and year that "Apri" turns into an
    // archive name. It lives on the stack and ends when the modal call returns.
    TfrmStatistiche statistics(this, platform().programFolder(), year);
    platform().showModal(statistics);
    // Once the statistics window is dismissed, the focus goes back to the year.
    m_txtAnno->setFocus();
}

void TfrmMenuFogli::closeEvent(QCloseEvent* event)
{
    // The label is compared after trimming. Any other text, an empty label for instance, shows no
    // screen, and the close is still accepted.
    const QStringView mode = ShortText::trimmed(m_lblMemory->text());
    if (mode == u"avvio")
        windows().showScreen(windows().avvio());
    else if (mode == u"fogli")
        windows().showScreen(windows().fogli());
    event->accept();
}
