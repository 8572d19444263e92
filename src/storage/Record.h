#pragma once

#include "RecordLayout.h"

#include <QString>

#include <algorithm>
#include <vector>

// The bytes of one fixed-size record and text access to its fields.
// A new record is all zeros: every field empty.
class Record
{
public:
    // Bytes after the record that may be read (never written) by vectorised
    // decoding, so that a field at the end needs no slower tail.
    static constexpr int Padding = 16;

    explicit Record(const RecordLayout& layout);
    Record(const Record& other);
    Record& operator=(const Record& other);

    const RecordLayout& layout() const { return *m_layout; }
    int size() const { return m_layout->size; }
    char* data() { return m_data; }
    const char* data() const { return m_data; }

    QString text(int field) const;
    // Throws std::out_of_range for a name the layout does not have.
    QString text(QStringView fieldName) const;
    void setText(int field, QStringView text);
    void setText(QStringView fieldName, QStringView text);

    // The length byte as stored, which may exceed the field's capacity in a
    // damaged file.
    int storedLength(int field) const;

    void clear();

    friend bool operator==(const Record& a, const Record& b)
    {
        return a.m_layout == b.m_layout && std::equal(a.data(), a.data() + a.size(), b.data());
    }

private:
    friend class RecordScanView;
    int checkedIndex(QStringView fieldName) const;

    const RecordLayout* m_layout;
    std::vector<char> m_bytes;
    // The record's bytes: its own, or during a scan the record in the block
    // just read, so that a scan copies nothing.
    char* m_data;
};

// While it lives, a record shows the bytes of a scan's block instead of its
// own (which stay as they were).
class RecordScanView
{
public:
    explicit RecordScanView(Record& record) : m_record(record) {}
    ~RecordScanView() { m_record.m_data = m_record.m_bytes.data(); }
    RecordScanView(const RecordScanView&) = delete;
    RecordScanView& operator=(const RecordScanView&) = delete;

    // The block must have Record::Padding readable bytes after the record.
    void show(char* bytes) { m_record.m_data = bytes; }

private:
    Record& m_record;
};

// The text of every field of a record at once, for scans over whole files:
// the record is converted in one pass into a buffer reused from record to
// record, and each field is a trimmed view into it, valid until the next
// decode(). Converting field by field would cost more than reading the file.
class RecordText
{
public:
    void decode(const Record& record);

    QStringView field(int i) const
    {
        const Range r = m_ranges[std::size_t(i)];
        return QStringView(m_text).sliced(r.begin, r.length);
    }
    int fieldCount() const { return int(m_ranges.size()); }

private:
    struct Range
    {
        int begin;
        int length;
    };
    QString m_text;
    std::vector<Range> m_ranges;
};
