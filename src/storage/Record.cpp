/*
 * Record keeps its bytes in a vector that holds the layout's size plus Padding zero bytes, and
 * m_data points at them unless a RecordScanView points it at a scan block. Each field is reached
 * by its layout offset and capacity, and ShortText does the reading and storing. RecordText
 * decodes every field in one pass, into views and a shared conversion buffer.
 */
#include "Record.h"

#include "Cp1252.h"
#include "Latin1Check.h"
#include "ShortText.h"

#include <algorithm>
#include <stdexcept>

Record::Record(const RecordLayout& layout)
    : m_layout(&layout), m_bytes(std::size_t(layout.size + Padding), '\0'), m_data(m_bytes.data())
{}

// Only the record's own bytes are copied. The new record points at its own buffer even when the
// other one is showing a scan block, and its padding stays zero.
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
        // Reassigning reallocates the vector, so m_data must be reset on the next line. A record
        // that was showing a scan block owns its bytes again after this.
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

QString Record::untrimmedText(int field) const
{
    const FieldSpec& f = m_layout->fields[std::size_t(field)];
    const char* at = data() + f.offset;
    // The first byte holds the length, and the characters follow it untrimmed.
    return Cp1252::decode(at + 1, ShortText::length(at, f.capacity));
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
    // This is the raw length byte, not checked against the capacity.
    return static_cast<unsigned char>(data()[m_layout->fields[std::size_t(field)].offset]);
}

void Record::clear()
{
    // This clears whatever m_data shows, which during a scan is the block rather than the record's
    // own bytes.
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
    const char* bytes = record.data();
    const auto& fields = record.layout().fields;
    // Sized once: the views into it must not move while the record is decoded.
    if (m_converted.size() < record.size())
        m_converted.resize(record.size());
    char16_t* converted = reinterpret_cast<char16_t*>(m_converted.data());
    m_fields.resize(fields.size());
    QAnyStringView* out = m_fields.data();
    for (const FieldSpec& f : fields) {
        const int length = ShortText::length(bytes + f.offset, f.capacity);
        if (length == 0) { // most fields of a sheet are empty
            *out++ = QAnyStringView();
            continue;
        }
        const QByteArrayView text = ShortText::trimmedBytes(bytes + f.offset, f.capacity);
        const char* begin = text.data();
        const qsizetype n = text.size();
        // Bytes that read the same in Latin-1, plain ASCII for example, become a view with no
        // copy.
        if (Latin1Check::needsConversion(begin, n)) {
            Cp1252::decodeTo(begin, n, converted);
            *out++ = QAnyStringView(QStringView(converted, n));
            converted += n;
        } else {
            *out++ = QAnyStringView(QLatin1StringView(begin, n));
        }
    }
}
