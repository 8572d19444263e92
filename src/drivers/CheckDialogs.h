#pragma once

#include "CheckResult.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// What the four check dialogs share: a heading, an instruction, one edit
// and "Controlla" / "Chiudi". "Controlla" shows the check's message; a
// verdict closes the dialog, a length or emptiness warning leaves it open
// for a correction. Escape and the window manager's close act as "Chiudi".
class CheckDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckDialog)

protected:
    struct Look
    {
        const char* objectName;
        QString caption;
        QString heading;
        QString instruction;
        const char* editName;
        int maxLength;
        // Character keys other than "0"-"9" are discarded as they are pressed.
        bool digitKeys;
        // Whatever the user changes is trimmed and upper-cased at once.
        bool trimUpper;
        std::function<Checks::CheckResult(const QString&)> check;
    };

    // The text goes into the edit as it is, without the typing filter.
    CheckDialog(QWidget* parent, const QString& text, const Look& look);

    void showEvent(QShowEvent* event) override;

private:
    void btnControllaClick();

    QLineEdit* m_edit;
    std::function<Checks::CheckResult(const QString&)> m_check;
};

class TfrmCodFisc final : public CheckDialog
{
    Q_OBJECT

public:
    TfrmCodFisc(QWidget* parent, const QString& text);
};

class TfrmPartitaIva final : public CheckDialog
{
    Q_OBJECT

public:
    TfrmPartitaIva(QWidget* parent, const QString& text);
};

class TfrmCarta final : public CheckDialog
{
    Q_OBJECT

public:
    TfrmCarta(QWidget* parent, const QString& text);
};

class TfrmIban final : public CheckDialog
{
    Q_OBJECT

public:
    TfrmIban(QWidget* parent, const QString& text);
};
