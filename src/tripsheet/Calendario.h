#pragma once

#include <QDialog>

class QCalendarWidget;
class QLabel;
class RecordForm;

// The date picker of the trip-sheet editor's date fields: "Importa" writes
// the chosen date into the field its mode label names.
class TfrmCalendario final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmCalendario)

public:
    // "form" holds the date fields the picker fills.
    TfrmCalendario(QWidget* parent, const RecordForm& form);

    // The identifier of the target field ("fogli_datapar03", ...).
    void setMode(const QString& identifier);

    // The identifier of a date field of the editor, from its record name
    // ("DataPar03" -> "fogli_datapar03").
    static QString identifierFor(QStringView fieldName);

private:
    void btnImportaDataClick();

    const RecordForm& m_form;
    QCalendarWidget* m_calendar;
    QLabel* m_lblMemory;
};
