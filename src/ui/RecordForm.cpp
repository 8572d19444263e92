#include "RecordForm.h"

#include "Widgets.h"

#include <QLineEdit>

RecordForm::RecordForm(QWidget* root, const RecordLayout& layout) : m_layout(&layout)
{
    m_edits.reserve(layout.fields.size());
    for (const FieldSpec& f : layout.fields) {
        auto* e = root->findChild<QLineEdit*>(editName(f.latin1Name()));
        if (!e)
            qFatal("RecordForm: no edit for the field %s", f.name.data());
        m_edits.push_back(e);
    }
}

QString RecordForm::editName(QLatin1StringView fieldName)
{
    return QStringLiteral("txt") + fieldName;
}

QLineEdit* RecordForm::edit(QStringView fieldName) const
{
    const int i = m_layout->indexOf(fieldName);
    return i < 0 ? nullptr : edit(i);
}

void RecordForm::showStored(QStringView fieldName, const QString& text) const
{
    const int i = m_layout->indexOf(fieldName);
    Widgets::showStored(edit(i), text, m_layout->fields[std::size_t(i)].capacity);
}

void RecordForm::load(const Record& record) const
{
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        Widgets::showStored(m_edits[i], record.text(int(i)), m_layout->fields[i].capacity);
}

void RecordForm::store(Record& record) const
{
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        record.setText(int(i), m_edits[i]->text());
}
