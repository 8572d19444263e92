#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window, the program's main window and the first one shown.
class TfrmPassword final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmPassword)

public:
    explicit TfrmPassword(QWidget* parent = nullptr);

private:
    void cmdEsciClick();

    QLineEdit* m_txtPassword;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdEsci;
    QPushButton* m_btnCambiaPassword;
    QLabel* m_lblMemory;
};
