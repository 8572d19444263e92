/*
 * Builds the start screen: a header with information, title and help, the two applications as a
 * round picture with a bar under each, and a footer with splash, web site and exit. Everything is
 * laid out once in the constructor, where the clicks are also wired. An application's picture and
 * its bar both open the same screen through windows(), and this screen then hides itself. The
 * other buttons open help, the web site or a modal dialog. Closing the screen, by the exit button
 * or otherwise, ends the program through platform().
 */
#include "Avvio.h"

#include "Anagrafica.h"
#include "Guida.h"
#include "Info.h"
#include "MenuFogli.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "Product.h"
#include "Widgets.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One of the two applications: a round picture with its bar under it.
QFrame* appPanel(QWidget* parent, const char* panel, PictureButton* picture, PictureButton* bar)
{
    // The box gets its own layout, which reparents the picture and the bar into it, so the caller
    // may create them with any parent.
    QFrame* box = Widgets::whiteBox(parent, panel, 10);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFont(Widgets::font(u"Verdana", 14, true));
    bar->setStyleSheet(QStringLiteral(
        "background: #1F4E79; color: white; padding: 10px 24px; border-radius: 6px;"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

TfrmAvvio::TfrmAvvio(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    setWindowTitle(QStringLiteral(" Velandra"));
    Widgets::setGradientBackground(this);

    // Header: information, title with the car key, help.
    QFrame* shpTop = Widgets::whiteBox(this, "shpTop", 10);
    auto* imgInfo = new PictureButton(QStringLiteral("imgInfo"),
                                      QStringLiteral(":/assets/info.svg"), QSize(40, 40), shpTop);
    auto* imgGuida = new PictureButton(QStringLiteral("imgGuida"),
                                       QStringLiteral(":/assets/guida.svg"), QSize(40, 40), shpTop);
    auto* icoApp = new PictureButton(QStringLiteral("icoApp"),
                                     QStringLiteral(":/assets/chiave.svg"), QSize(64, 64), shpTop);
    // icoApp is never connected to a click, so its cursor is set to the plain arrow.
    icoApp->setCursor(Qt::ArrowCursor);
    auto* icoTitolo01 = Widgets::label(shpTop, "icoTitolo01", QStringLiteral("Velandra"));
    icoTitolo01->setFont(Widgets::font(u"Tahoma", 40, true));
    icoTitolo01->setStyleSheet(QStringLiteral("color: #1F4E79;"));
    auto* imgSottotitolo = Widgets::label(
        shpTop, "imgSottotitolo",
        QStringLiteral("Software per gestire i fogli di marcia dei conduttori in cui registrare i "
                       "viaggi e i rifornimenti effettuati con ogni veicolo del parco auto"));
    imgSottotitolo->setWordWrap(true);
    imgSottotitolo->setAlignment(Qt::AlignCenter);
    imgSottotitolo->setFont(Widgets::font(u"Verdana", 11));
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch(1);
    titleRow->addWidget(icoApp);
    titleRow->addWidget(icoTitolo01);
    titleRow->addStretch(1);
    auto* titleBox = new QVBoxLayout;
    titleBox->addLayout(titleRow);
    titleBox->addWidget(imgSottotitolo);
    auto* top = new QHBoxLayout(shpTop);
    top->addWidget(imgInfo, 0, Qt::AlignTop);
    top->addLayout(titleBox, 1);
    top->addWidget(imgGuida, 0, Qt::AlignTop);

    // The two applications.
    auto roundPicture = [this](const char* name, const char* asset) {
        // Each picture is drawn by a callback that receives a ratio and passes it, with the
        // 220-pixel size, to Widgets::roundPicture. asset points at a string literal, which lasts
        // for the whole program, so the callback may keep it.
        return new PictureButton(
            QLatin1StringView(name),
            [asset](qreal ratio) {
                return Widgets::roundPicture(QLatin1StringView(asset), 220, ratio);
            },
            QSize(220, 220), this);
    };
    auto* imgApp01 = roundPicture("imgApp01", ":/assets/conducente.svg");
    auto* btnApp01 =
        new PictureButton(QStringLiteral("btnApp01"), QStringLiteral("ARCHIVIO CONDUTTORI"), this);
    auto* imgApp02 = roundPicture("imgApp02", ":/assets/mappa.svg");
    auto* btnApp02 = new PictureButton(QStringLiteral("btnApp02"),
                                       QStringLiteral("GESTIONE FOGLI DI MARCIA"), this);
    // A small screen (a laptop at 150 %) keeps its room for the pictures.
    const QScreen* shownOn = screen();
    // Measured once, here in the constructor, on the screen the widget belongs to; with no screen,
    // small stays false. Example: an available height of 560 gives 12 pixels between the panels
    // and margins of 12 and 4, while 900 gives 60 pixels and margins of 40 and 24.
    const bool small = shownOn && shownOn->availableGeometry().height() < 600;
    auto* apps = new QHBoxLayout;
    apps->addStretch(1);
    apps->addWidget(appPanel(this, "shpApp01", imgApp01, btnApp01));
    apps->addSpacing(small ? 12 : 60);
    apps->addWidget(appPanel(this, "shpApp02", imgApp02, btnApp02));
    apps->addStretch(1);

    // Footer: splash, the maker's site, exit.
    QFrame* shpBottom = Widgets::whiteBox(this, "shpBottom", 10);
    auto* imgCopyright =
        new PictureButton(QStringLiteral("imgCopyright"), QStringLiteral(":/assets/copyright.svg"),
                          QSize(28, 28), shpBottom);
    auto* imgSito =
        new PictureButton(QStringLiteral("imgSito"), Product::webAddressShown(), shpBottom);
    imgSito->setAlignment(Qt::AlignCenter);
    imgSito->setFont(Widgets::font(u"Verdana", 10, true));
    imgSito->setStyleSheet(QStringLiteral("color: #1F4E79;"));
    auto* imgEsci = new PictureButton(
        QStringLiteral("imgEsci"), QStringLiteral(":/assets/esci.svg"), QSize(28, 28), shpBottom);
    auto* bottom = new QHBoxLayout(shpBottom);
    bottom->addWidget(imgCopyright);
    bottom->addWidget(imgSito, 1);
    bottom->addWidget(imgEsci);

    // The two applications scroll where the screen is small; the heading
    // with help and information, and the footer with exit, stay in view.
    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("panApp"));
    auto* centred = new QVBoxLayout(middle);
    centred->setContentsMargins(0, 0, 0, 0);
    // The stretches on both sides centre the row of panels vertically when the scrolling area has
    // room to spare.
    centred->addStretch(1);
    centred->addLayout(apps);
    centred->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    if (small) {
        layout->setContentsMargins(12, 4, 12, 4);
        layout->setSpacing(2);
    } else {
        layout->setContentsMargins(40, 24, 40, 24);
    }
    layout->addWidget(shpTop);
    // Stretch 1 gives all the leftover height to the scrolling middle, so the header and footer
    // keep their natural height.
    layout->addWidget(Widgets::scrollingPart(middle, "scrApp"), 1);
    layout->addWidget(shpBottom);

    // An application's picture and its bar run the same slot, so either one opens it.
    connect(imgApp01, &PictureButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(btnApp01, &PictureButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(imgApp02, &PictureButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(btnApp02, &PictureButton::clicked, this, &TfrmAvvio::imgApp02Click);
    // close() goes through closeEvent, which ends the program.
    connect(imgEsci, &PictureButton::clicked, this, &QWidget::close);
    connect(imgGuida, &PictureButton::clicked, this,
            [this] { showHelp(this, HelpTopic::Overview); });
    connect(imgSito, &PictureButton::clicked, this, [this] {
        TMisc::Open(this, Product::webAddress(),
                    QStringLiteral("il sito ") + Product::webAddressShown());
    });
    connect(imgInfo, &PictureButton::clicked, this, [this] {
        // The dialog is a local: it is destroyed as soon as the lambda returns, right after
        // showModal.
        TfrmInfo window(this);
        platform().showModal(window);
    });
    connect(imgCopyright, &PictureButton::clicked, this, [this] {
        TfrmSplash window(this);
        platform().showModal(window);
    });
}

void TfrmAvvio::imgApp01Click()
{
    // The next screen is shown before this one hides. hide(), unlike close(), does not reach
    // closeEvent, so the program goes on.
    windows().showScreen(windows().anagrafica());
    hide();
}

void TfrmAvvio::imgApp02Click()
{
    windows().showScreen(windows().menuFogli());
    hide();
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    // Closing the start screen ends the program, although the login window
    // still exists, hidden.
    event->accept();
    // The close is accepted, and the whole program, not only this window, is asked to quit through
    // platform().
    platform().quit();
}
