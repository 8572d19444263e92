#pragma once

#include <memory>

class TfrmPassword;

// The windows that live for the whole run, created at start in a fixed
// order and reached through windows() rather than through globals.
class Windows final
{
public:
    Windows();
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    TfrmPassword* password() const { return m_password.get(); }

private:
    std::unique_ptr<TfrmPassword> m_password;
};

// The registry of the running program (or of the test that made one).
Windows& windows();
// Creates the windows in their order and makes them the registry in force;
// the caller owns the result.
std::unique_ptr<Windows> createWindows();

// What main() does before the message loop: the windows are created and the
// login window, alone, is shown.
std::unique_ptr<Windows> startProgram();
