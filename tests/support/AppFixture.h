#pragma once

#include "FakePlatform.h"
#include "Windows.h"

#include <QString>

#include <memory>

// A running program for GUI tests: the test platform (temporary program
// folder, fixed clock, recorded messages) and the six windows, started as
// main() starts them, with the login window shown.
class AppFixture
{
public:
    // With the password store the program is installed with, unless told not to.
    explicit AppFixture(bool withStore = true);
    ~AppFixture();

    FakePlatform& platform() { return m_platform; }
    Windows& windows() { return *m_windows; }
    QString file(const QString& name) const { return m_platform.file(name); }

    // The texts of the messages shown so far, and forgets them.
    QStringList takeMessages();

private:
    FakePlatform m_platform;
    std::unique_ptr<Windows> m_windows;
};
