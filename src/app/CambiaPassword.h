#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The change of the access password: the old one, the new one twice.
class TfrmCambiaPassword final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmCambiaPassword)

public:
    explicit TfrmCambiaPassword(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // However it closes (Chiudi, the title bar, Alt+F4, Escape), it goes back
    // to the login window: closing it must never end the program.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOKClick();
    void cmdEsciClick();
    void fieldsChange();

    QLineEdit* m_txtPasswordOld;
    QLineEdit* m_txtPasswordNew;
    QLineEdit* m_txtConferma;
    std::array<QLineEdit*, 3> m_fields;
    QPushButton* m_cmdOK;
    QLabel* m_lblMemory;
};
