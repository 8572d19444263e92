#include "Windows.h"

#include "Password.h"

#include <cassert>

namespace {
Windows* current = nullptr;
} // namespace

Windows::Windows() : m_password(std::make_unique<TfrmPassword>()) {}

Windows::~Windows()
{
    if (current == this)
        current = nullptr;
}

Windows& windows()
{
    assert(current);
    return *current;
}

std::unique_ptr<Windows> createWindows()
{
    auto w = std::make_unique<Windows>();
    current = w.get();
    return w;
}

std::unique_ptr<Windows> startProgram()
{
    auto w = createWindows();
    w->password()->show();
    return w;
}
