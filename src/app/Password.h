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

    // What the change window does when it closes: an empty field and label.
    void reset();

protected:
    void showEvent(QShowEvent* event) override;
    // Esci, the title bar, Alt+F4 and Escape all end the program.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    void txtPasswordChange();

    QLineEdit* m_txtPassword;
    QPushButton* m_cmdOK;
    QLabel* m_lblMemory;
};
