#pragma once

#include "Record.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;

// Binds the fields of a record to the edits of a window by name: the field
// X is shown by the child "txtX". Loading and storing walk the record's
// table, so no window copies a line per field.
class RecordForm
{
public:
    // Every field must have its edit under root; a missing one is a
    // programming error and aborts at once.
    RecordForm(QWidget* root, const RecordLayout& layout);

    QLineEdit* edit(int field) const { return m_edits[std::size_t(field)]; }
    QLineEdit* edit(QStringView fieldName) const;

    // A text from elsewhere (a settings file) shown in a field's edit whole,
    // from its first character, even when longer than the field.
    void showStored(QStringView fieldName, const QString& text) const;

    // Each field's text (converted and trimmed) replaces its edit's text.
    void load(const Record& record) const;
    // Each edit's text is stored into its field (trimmed, converted, cut).
    void store(Record& record) const;

    static QString editName(QLatin1StringView fieldName);

private:
    const RecordLayout* m_layout;
    std::vector<QLineEdit*> m_edits;
};
