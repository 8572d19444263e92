/*
 * Reads and writes the login password in the INI store, scrambled by Crypt, and holds the one
 * normalisation both sides use, so text stored by write() equals normalised() of the same typed
 * password.
 */
#include "PasswordStore.h"

#include "Crypt.h"
#include "IniFile.h"
#include "Platform.h"
#include "ShortText.h"

#include <algorithm>

namespace PasswordStore {
namespace {

constexpr QStringView Section = u"Accesso";
constexpr QStringView Key = u"Valore";

} // namespace

QString path()
{
    return platform().programFolder() + QStringLiteral("unins000.dll");
}

QString read()
{
    return ShortText::trimmed(Crypt::DecodePassword(IniFile::read(path(), Section, Key)))
        .toString();
}

QString normalised(const QString& typed)
{
    return ShortText::upperTrimmed(typed);
}

void write(const QString& password)
{
    IniFile::write(path(), Section, Key, Crypt::EncodePassword(normalised(password)));
}

bool storable(const QString& password)
{
    const QString stored = normalised(password);
    // The test runs on the normalised text: "é" (U+00E9) passes, "€" (U+20AC) fails.
    return stored.size() <= 255 &&
           std::all_of(stored.begin(), stored.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace PasswordStore
