#include "Record.h"

#include "Cp1252.h"
#include "ShortText.h"

#include <algorithm>
#include <stdexcept>

Record::Record(const RecordLayout& layout)
    : m_layout(&layout), m_bytes(std::size_t(layout.size), '\0')
{}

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
    std::fill(m_bytes.begin(), m_bytes.end(), '\0');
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
    // The whole record is converted in one pass, which costs less than
    // converting its fields one by one; the fields are then ranges in it.
    const char* bytes = record.data();
    Cp1252::decodeInto(bytes, record.size(), m_text);
    const auto& fields = record.layout().fields;
    m_ranges.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        int begin = fields[i].offset + 1;
        int end = begin + ShortText::length(bytes + fields[i].offset, fields[i].capacity);
        while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
            ++begin;
        while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
            --end;
        m_ranges[i] = {begin, end - begin};
    }
}
