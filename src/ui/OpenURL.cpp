#include "OpenURL.h"

#include "Platform.h"

void TMisc::Open(const QString& target)
{
    platform().shellOpen(target);
}
