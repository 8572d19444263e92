#pragma once

#include "RecordLayout.h"

#include <QAnyStringView>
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
    // The stored characters as they are, blanks at either end included.
    QString untrimmedText(int field) const;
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

// The text of every field of a record at once, for scans over whole files.
// A field whose bytes read the same in Latin-1 (most text) is a view of the
// record's own bytes; the few with characters where Windows-1252 differs are
// converted into a buffer reused from record to record. Converting every
// field into a string of its own would cost more than reading the file.
// The views are valid until the next decode() and while the record's bytes
// stay as they are.
class RecordText
{
public:
    void decode(const Record& record);

    QAnyStringView field(int i) const { return m_fields[std::size_t(i)]; }
    int fieldCount() const { return int(m_fields.size()); }

private:
    QString m_converted;
    std::vector<QAnyStringView> m_fields;
};
