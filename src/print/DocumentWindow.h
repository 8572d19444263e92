#pragma once

#include "Report.h"
#include "TemplateParts.h"

#include <QDialog>
#include <QString>

class QPushButton;

// The texts of an editor's controls by name: an edit's or a label's text, a
// combo box's current text, read when asked. A name the editor does not
// have raises ReportError, as an unknown template object does.
ControlTexts controlTexts(const QWidget* editor);

// The small window that prints or previews one document: its instruction
// picture, "Annulla" and the command, in that tab order. The command fills
// the document from the editor, prepares it and hands it on, then the
// window closes; a failure is told in the window's warning first.
class DocumentWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentWindow)

public:
    struct Setup
    {
        const char* objectName;
        QString caption;
        QString picture; // asset drawn beside the heading
        QString heading;
        QString instructions;
        QString command; // the text of btnStampa
        QString failure;
    };

    ~DocumentWindow() override;

protected:
    // The document to fill from the editor's control texts.
    DocumentWindow(QWidget* parent, const Setup& setup, Report document, ControlTexts texts);

    // Fills, prepares and prints or shows the document; raises on failure.
    virtual void produce() = 0;

    Report m_repDocumento;
    const ControlTexts m_texts;

private:
    void btnStampaClick();

    const QString m_failure;
};
