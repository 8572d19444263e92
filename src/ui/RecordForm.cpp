/*
 * The constructor resolves one control per layout field, in field order, either through the Finder
 * or as the child QLineEdit named by editName. From then on, m_controls lines up index for index
 * with the layout, and load and store walk it to copy texts between the record and the controls.
 * Edits go through Widgets::showStored with the field's capacity, labels take plain text, and
 * nullptr slots are skipped both ways.
 */
#include "RecordForm.h"

#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>

RecordForm::RecordForm(QWidget* root, const RecordLayout& layout, const Finder& find)
    : m_layout(&layout)
{
    m_controls.reserve(layout.fields.size());
    for (const FieldSpec& f : layout.fields) {
        QWidget* c =
            find ? find(f.latin1Name()) : root->findChild<QLineEdit*>(editName(f.latin1Name()));
        // Without a Finder, every field must have its "txt" edit. With one, nullptr is allowed and
        // means the window handles that field itself.
        if (!find && !c)
            qFatal("RecordForm: no edit for the field %s", f.name.data());
        if (c && !qobject_cast<QLineEdit*>(c) && !qobject_cast<QLabel*>(c))
            qFatal("RecordForm: the control of the field %s holds no text", f.name.data());
        m_controls.push_back(c);
    }
}

QString RecordForm::editName(QLatin1StringView fieldName)
{
    return QStringLiteral("txt") + fieldName;
}

QLineEdit* RecordForm::edit(int field) const
{
    return qobject_cast<QLineEdit*>(m_controls[std::size_t(field)]);
}

QLineEdit* RecordForm::edit(QStringView fieldName) const
{
    const int i = m_layout->indexOf(fieldName);
    // A name the layout does not know gives nullptr instead of indexing m_controls with -1.
    return i < 0 ? nullptr : edit(i);
}

void RecordForm::showStored(QStringView fieldName, const QString& text) const
{
    const int i = m_layout->indexOf(fieldName);
    Widgets::showStored(edit(i), text, m_layout->fields[std::size_t(i)].capacity);
}

void RecordForm::load(const Record& record) const
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(m_controls[i]))
            Widgets::showStored(e, record.text(int(i)), m_layout->fields[i].capacity);
        else if (auto* l = qobject_cast<QLabel*>(m_controls[i]))
            l->setText(record.text(int(i)));
    }
}

void RecordForm::store(Record& record) const
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(m_controls[i]))
            record.setText(int(i), e->text());
        else if (auto* l = qobject_cast<QLabel*>(m_controls[i]))
            record.setText(int(i), l->text());
    }
}
