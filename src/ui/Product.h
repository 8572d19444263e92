#pragma once

#include <QString>

// The maker's addresses, one place for every window, the help and the manual.
namespace Product {
// The web site, as the shell opens it.
inline QString webAddress()
{
    return QStringLiteral("https://www.velandra.it");
}
// The web site as the windows show it, without the scheme.
inline QString webAddressShown()
{
    return QStringLiteral("www.velandra.it");
}
// Where users write for information.
inline QString infoAddress()
{
    return QStringLiteral("info@velandra.it");
}
} // namespace Product
