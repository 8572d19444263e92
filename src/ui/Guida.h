#pragma once

#include "HelpPages.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class Link;

// One page of context help, with the link to the whole manual.
class TfrmGuida final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget* parent);

    void setPage(const HelpPage& page);
    Link* pdfLink() const { return m_pdfLink; }

private:
    QLabel* m_lblTitolo;
    QPlainTextEdit* m_txtGuida;
    Link* m_pdfLink;
};

// What every help button does: a fresh help window owned by the calling
// window, filled with the page, shown modally and destroyed when it closes.
void showHelp(QWidget* owner, HelpTopic topic);

// The manual beside the program, quoted as the shell is handed it.
QString manualTarget();
