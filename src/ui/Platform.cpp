/*
 * Returns the installed platform, or else a desktop one built on first use. setPlatform only swaps
 * the pointer.
 */
#include "Platform.h"

#include "Desktop.h"

namespace {

DesktopPlatform& desktop()
{
    static DesktopPlatform d;
    return d;
}

Platform* current = nullptr;

} // namespace

Platform& platform()
{
    return current ? *current : desktop();
}

Platform* setPlatform(Platform* p)
{
    Platform* previous = current;
    current = p;
    return previous;
}
