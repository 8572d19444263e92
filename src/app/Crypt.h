#pragma once

#include <QString>

#include <stdexcept>

// The scrambling of the password store: two upper-case hex digits per
// character, each byte mixed with a running 16-bit key.
namespace Crypt {

// A hex text with a pair that is not a hexadecimal number.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Each character contributes the low 8 bits of its code.
QString EncodePassword(const QString& password);
// Digits of either case; an odd last character is ignored. Throws
// ConversionError for a pair that is not hexadecimal.
QString DecodePassword(const QString& hex);

} // namespace Crypt
