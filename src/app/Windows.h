#pragma once

#include <memory>

class QWidget;
class TfrmAnagrafica;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmFogli;
class TfrmMenuFogli;
class TfrmPassword;

// The six windows that live for the whole run, created at start in their
// fixed order and reached through windows() rather than through globals.
// The other windows are created by the command that needs them.
class Windows final
{
public:
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    TfrmPassword* password() const { return m_password.get(); }
    TfrmAvvio* avvio() const { return m_avvio.get(); }
    TfrmCambiaPassword* cambiaPassword() const { return m_cambiaPassword.get(); }
    TfrmAnagrafica* anagrafica() const { return m_anagrafica.get(); }
    TfrmMenuFogli* menuFogli() const { return m_menuFogli.get(); }
    TfrmFogli* fogli() const { return m_fogli.get(); }

    // Shows one of the six: the four screens maximised, the two password
    // windows centred; it becomes the active window.
    void showScreen(QWidget* window) const;

private:
    int m_assets;
    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmCambiaPassword> m_cambiaPassword;
    std::unique_ptr<TfrmAnagrafica> m_anagrafica;
    std::unique_ptr<TfrmMenuFogli> m_menuFogli;
    std::unique_ptr<TfrmFogli> m_fogli;
};

// The registry of the running program (or of the test that made one).
Windows& windows();

// What main() does before the message loop: the windows are created and the
// login window, alone, is shown. The caller owns the result.
std::unique_ptr<Windows> startProgram();
