#include "Record.h"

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
