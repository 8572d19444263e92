#pragma once

#include <QString>

// The password store "unins000.dll" in the program folder: despite its name
// an INI file, section "Accesso", key "Valore", the scrambled password.
namespace PasswordStore {

QString path();

// The stored password, unscrambled and trimmed; empty when there is no
// store. Throws Crypt::ConversionError when the stored text is not hex.
QString read();

// Stores the password as the login compares it: upper-cased (ASCII letters
// only), then trimmed. Throws StorageError when the store cannot be written.
void write(const QString& password);

// What the login compares with the stored password.
QString normalised(const QString& typed);

// A password the store can hold: at most 255 characters, each of them in
// U+0000..U+00FF (the store keeps 8 bits a character).
bool storable(const QString& password);

} // namespace PasswordStore
