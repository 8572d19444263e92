/*
 * Finds a layout field's index by comparing its Latin-1 name.
 */
#include "RecordLayout.h"

int RecordLayout::indexOf(QStringView name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].latin1Name() == name)
            return int(i);
    }
    return -1;
}
