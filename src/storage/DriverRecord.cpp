#include "DriverRecord.h"

#include "ShortText.h"

#include <cstring>

namespace {

constexpr char Yes[] = {'\x02', 'S', '\xEC'};
constexpr char No[] = {'\x02', 'N', 'o'};

} // namespace

const RecordLayout& DriverFields::layout()
{
    static const RecordLayout l{Table, RecordSize, Required};
    return l;
}

void DriverRecord::setFlag(int field, bool yes)
{
    char* f = data() + layout().fields[std::size_t(field)].offset;
    std::memcpy(f, yes ? Yes : No, sizeof Yes);
}

bool DriverFields::flagIs(const Record& record, int field, bool yes)
{
    // Blanks around the two characters would still read as the flag, as
    // they do for every text field.
    return record.text(field) == (yes ? QStringView(u"S\u00EC") : QStringView(u"No"));
}
