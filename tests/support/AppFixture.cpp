/*
 * Builds the GUI-test fixture: the fake platform member is installed first, the initial store is
 * copied into its program folder if asked, then the windows start.
 */
#include "AppFixture.h"

#include <QFile>

AppFixture::AppFixture(bool withStore)
{
    if (withStore)
        QFile::copy(QStringLiteral(VELANDRA_INITIAL_STORE),
                    m_platform.file(QStringLiteral("unins000.dll")));
    m_windows = startProgram();
}

AppFixture::~AppFixture()
{
    // Resetting here destroys the windows while the fake platform is still installed, before any
    // member is destroyed.
    m_windows.reset();
}

QStringList AppFixture::takeMessages()
{
    QStringList texts;
    for (const auto& m : m_platform.messages)
        texts << m.text;
    m_platform.messages.clear();
    return texts;
}
