#include "Windows.h"

#include "Anagrafica.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "Fogli.h"
#include "MenuFogli.h"
#include "Password.h"
#include "Widgets.h"

#include <QGuiApplication>
#include <QScreen>

#include <cassert>

namespace {
Windows* current = nullptr;
} // namespace

// The pictures live in a static library, whose resources are registered only
// when asked for by name.
static int initAssets()
{
    Q_INIT_RESOURCE(assets);
    return 0;
}

// Members are initialised in declaration order, which is the start order.
Windows::Windows()
    : m_assets(initAssets()), m_password(std::make_unique<TfrmPassword>()),
      m_avvio(std::make_unique<TfrmAvvio>()),
      m_cambiaPassword(std::make_unique<TfrmCambiaPassword>()),
      m_anagrafica(std::make_unique<TfrmAnagrafica>()),
      m_menuFogli(std::make_unique<TfrmMenuFogli>()), m_fogli(std::make_unique<TfrmFogli>())
{
    current = this;
    // Closing either editor returns to the start screen.
    QObject::connect(m_fogli.get(), &TfrmFogli::closed, m_avvio.get(),
                     [this] { showScreen(m_avvio.get()); });
    QObject::connect(m_anagrafica.get(), &TfrmAnagrafica::closed, m_avvio.get(),
                     [this] { showScreen(m_avvio.get()); });
}

Windows::~Windows()
{
    if (current == this)
        current = nullptr;
}

void Windows::showScreen(QWidget* window) const
{
    if (window == m_password.get() || window == m_cambiaPassword.get()) {
        Widgets::centreOnScreen(window, QGuiApplication::primaryScreen());
        window->show();
    } else {
        window->showMaximized();
    }
    window->raise();
    window->activateWindow();
}

Windows& windows()
{
    assert(current);
    return *current;
}

std::unique_ptr<Windows> startProgram()
{
    auto w = std::make_unique<Windows>();
    w->showScreen(w->password());
    return w;
}
