/*
 * A modal date picker that writes the chosen day into one date field of a RecordForm. The caller
 * names the field with setMode, passing an identifier built by identifierFor. Importa, or Enter or
 * a double click on a day, looks that identifier up among the known date fields. A hidden label
 * holds the identifier between setMode and the click. A match sets the field's text in the
 * program's date format and closes the dialog as accepted, while Annulla rejects it.
 */
#include "Calendario.h"

#include "Formats.h"
#include "Platform.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The date fields in the order "Importa" compares their identifiers.
const char* const DateFields[] = {
    "DataApertura", "DataChiusura", "DataRif01", "DataRif02", "DataRif03", "DataPar01", "DataPar02",
    "DataPar03",    "DataPar04",    "DataPar05", "DataPar06", "DataPar07", "DataPar08", "DataArr01",
    "DataArr02",    "DataArr03",    "DataArr04", "DataArr05", "DataArr06", "DataArr07", "DataArr08",
};

} // namespace

TfrmCalendario::TfrmCalendario(QWidget* parent, const RecordForm& form)
    : QDialog(parent, Widgets::FixedWindowFlags), m_form(form)
{
    setObjectName(u"frmCalendario"_s);
    setWindowTitle(u" Importazione data"_s);
    setModal(true);

    auto* lblCampo001 = Widgets::label(this, "lblCampo001", u"Importare una data:"_s);
    lblCampo001->setFont(Widgets::font(u"Verdana", 10, true));
    auto* panel = new QFrame(this);
    panel->setObjectName(u"panCalendario"_s);
    panel->setStyleSheet(u"QFrame#panCalendario { background: #8FA3BF; }"_s);
    m_calendar = new QCalendarWidget(panel);
    m_calendar->setObjectName(u"calAppuntamenti"_s);
    m_calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(today());
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_calendar);

    auto* btnImporta = Widgets::button(this, "btnImportaData", u"Importa"_s);
    auto* btnAnnulla = Widgets::button(this, "btnAnnulla", u"Annulla"_s);
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnImporta);
    buttons->addWidget(btnAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCampo001);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    setTabOrder(m_calendar, btnImporta);
    setTabOrder(btnImporta, btnAnnulla);

    connect(btnImporta, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    // Enter (or a double click) on a day imports it.
    connect(m_calendar, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed at the size the laid-out contents ask for, so the dialog cannot be resized.
    setFixedSize(sizeHint());
    // Focus starts on the calendar, so arrow keys move the day at once and Enter imports it.
    m_calendar->setFocus();
}

void TfrmCalendario::setMode(const QString& identifier)
{
    m_lblMemory->setText(identifier);
}

// Lower-cases the whole name: "DataPar03" gives "fogli_datapar03".
QString TfrmCalendario::identifierFor(QStringView fieldName)
{
    return u"fogli_"_s + fieldName.toString().toLower();
}

void TfrmCalendario::btnImportaDataClick()
{
    const QString mode = m_lblMemory->text();
    // Walks DateFields until the stored identifier matches. For example, mode "fogli_dataarr02"
    // matches on DataArr02, and that edit gets the selected date.
    for (const char* name : DateFields) {
        const QString field = QString::fromLatin1(name);
        if (mode == identifierFor(field)) {
            // Each name in DateFields must have an edit in the form, since the result of edit() is
            // used directly.
            m_form.edit(field)->setText(Formats::date(m_calendar->selectedDate()));
            accept();
            return;
        }
    }
    // An identifier of no field: the picker stays open.
}
