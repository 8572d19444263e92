/*
 * Classifies single UTF-16 code units as blank or ASCII digit and gives a digit's value.
 */
#include "CheckText.h"

namespace Checks::Text {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

} // namespace Checks::Text
