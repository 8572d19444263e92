#include "Record.h"

#include "Cp1252.h"
#include "ShortText.h"
#include "Widen.h"

#include <algorithm>
#include <stdexcept>

Record::Record(const RecordLayout& layout)
    : m_layout(&layout), m_bytes(std::size_t(layout.size + Padding), '\0'), m_data(m_bytes.data())
{}

Record::Record(const Record& other)
    : m_layout(other.m_layout), m_bytes(std::size_t(other.size() + Padding), '\0'),
      m_data(m_bytes.data())
{
    std::copy(other.data(), other.data() + other.size(), m_data);
}

Record& Record::operator=(const Record& other)
{
    if (this != &other) {
        m_layout = other.m_layout;
        m_bytes.assign(std::size_t(other.size() + Padding), '\0');
        m_data = m_bytes.data();
        std::copy(other.data(), other.data() + other.size(), m_data);
    }
    return *this;
}

QString Record::text(int field) const
{
    const FieldSpec& f = m_layout->fields[std::size_t(field)];
    return ShortText::read(data() + f.offset, f.capacity);
}

QString Record::text(QStringView fieldName) const
{
    return text(checkedIndex(fieldName));
}

void Record::setText(int field, QStringView value)
{
    const FieldSpec& f = m_layout->fields[std::size_t(field)];
    ShortText::store(data() + f.offset, f.capacity, value);
}

void Record::setText(QStringView fieldName, QStringView value)
{
    setText(checkedIndex(fieldName), value);
}

int Record::storedLength(int field) const
{
    return static_cast<unsigned char>(data()[m_layout->fields[std::size_t(field)].offset]);
}

void Record::clear()
{
    std::fill(m_data, m_data + size(), '\0');
}

int Record::checkedIndex(QStringView fieldName) const
{
    const int i = m_layout->indexOf(fieldName);
    if (i < 0)
        throw std::out_of_range("no such record field: " + fieldName.toString().toStdString());
    return i;
}

void RecordText::decode(const Record& record)
{
    // Only the significant characters are converted, field after field into
    // one buffer that never needs more than the record's size.
    const char* bytes = record.data();
    const auto& fields = record.layout().fields;
    if (m_text.size() < record.size() + Record::Padding)
        m_text.resize(record.size() + Record::Padding);
    char16_t* dst = reinterpret_cast<char16_t*>(m_text.data());
    m_ranges.resize(fields.size());
    Range* range = m_ranges.data();
    int used = 0;
    for (const FieldSpec& f : fields) {
        const int length = ShortText::length(bytes + f.offset, f.capacity);
        if (length == 0) { // most fields of a sheet are empty
            *range++ = {used, 0};
            continue;
        }
        const char* begin = bytes + f.offset + 1;
        const char* end = begin + length;
        while (begin < end && static_cast<unsigned char>(*begin) <= 0x20)
            ++begin;
        while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20)
            --end;
        const int n = int(end - begin);
        if (Widen::latin1Padded(begin, n, dst + used))
            Cp1252::decodeTo(begin, n, dst + used);
        *range++ = {used, n};
        used += n;
    }
}
