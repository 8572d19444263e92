#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The archive-year menu: a year opens that year's trip-sheet archive.
class TfrmMenuFogli final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMenuFogli)

public:
    explicit TfrmMenuFogli(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The year typed, which names an archive (for "Apri" and "Statistiche");
    // empty, after the warning, when it is not four digits.
    QString typedYear();
    void btnApriPreventiviClick();
    void imgStatisticheClick();

    QLineEdit* m_txtAnno;
    QLabel* m_lblMemory;
};
