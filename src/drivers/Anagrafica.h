#pragma once

#include <QWidget>

// The driver registry editor. Closing it returns to the start screen.
class TfrmAnagrafica final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAnagrafica)

public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);

Q_SIGNALS:
    // The editor has closed; what shows next is the caller's business.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};
