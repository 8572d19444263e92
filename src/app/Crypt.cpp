/*
 * Scrambles a password into hex text and back with a running 16-bit key that starts at InitialKey.
 * Each byte is XORed with the high byte of the key. The key then moves on from the scrambled byte,
 * so encoding and decoding rebuild the same key sequence.
 */
#include "Crypt.h"

namespace Crypt {
namespace {

constexpr quint16 InitialKey = 3209;

quint16 nextKey(quint8 scrambled, quint16 key)
{
    // The product is taken in 32 bits and then cut to its low 16.
    return quint16((quint32(scrambled) + key) * 41357u + 20483u);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString EncodePassword(const QString& password)
{
    QString out;
    out.reserve(password.size() * 2);
    quint16 key = InitialKey;
    for (QChar ch : password) {
        // Example: 'A' (0x41) first meets 3209 >> 8 = 12 (0x0C), giving 0x4D, written "4D".
        const quint8 c = quint8((ch.unicode() & 0xFF) ^ (key >> 8));
        out += QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        key = nextKey(c, key);
    }
    return out;
}

QString DecodePassword(const QString& hex)
{
    QString out;
    quint16 key = InitialKey;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw ConversionError("not a hexadecimal number: " + hex.mid(i, 2).toStdString());
        const quint8 c = quint8(hi * 16 + lo);
        out += QChar(char16_t(c ^ (key >> 8)));
        key = nextKey(c, key);
    }
    return out;
}

} // namespace Crypt
