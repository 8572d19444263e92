#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The numbering start dialog: the number from which New counts the sheets.
class TfrmNumerazione final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmNumerazione)

public:
    explicit TfrmNumerazione(QWidget* parent);

    // "fogli": read and write the trip-sheet numbering start.
    void setMode(const QString& word);

protected:
    void showEvent(QShowEvent* event) override;
    // A caption set by the caller widens the window, so that the title bar
    // shows it whole.
    void changeEvent(QEvent* event) override;

private:
    void btnApplicaClick();
    bool forTripSheets() const;
    QString settingsPath() const;

    QLineEdit* m_txtInizio;
    QLabel* m_lblMemory;
};
