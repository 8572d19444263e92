#pragma once

#include "Record.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;

// Binds the fields of a record to the controls of a window by name: the
// field X is shown by the child edit "txtX". Loading and storing walk the
// record's table, so no window copies a line per field.
class RecordForm
{
public:
    // The control of a field where it is not "txtX": an edit, or a label
    // (a hidden value); nullptr for a field the window handles itself.
    using Finder = std::function<QWidget*(QLatin1StringView fieldName)>;

    // Every field must have its control under root; a missing one is a
    // programming error and aborts at once.
    RecordForm(QWidget* root, const RecordLayout& layout, const Finder& find = {});

    // The field's edit; nullptr for a field shown by a label or not bound.
    QLineEdit* edit(int field) const;
    QLineEdit* edit(QStringView fieldName) const;

    // A text from elsewhere (a settings file) shown in a field's edit whole,
    // from its first character, even when longer than the field.
    void showStored(QStringView fieldName, const QString& text) const;

    // Each field's text (converted and trimmed) replaces its control's text.
    void load(const Record& record) const;
    // Each control's text is stored into its field (trimmed, converted, cut).
    void store(Record& record) const;

    static QString editName(QLatin1StringView fieldName);

private:
    const RecordLayout* m_layout;
    std::vector<QWidget*> m_controls; // QLineEdit, QLabel or nullptr
};
