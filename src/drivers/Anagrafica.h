#pragma once

#include <QWidget>

// The driver registry editor. Closing it returns to the start screen.
class TfrmAnagrafica final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAnagrafica)

public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
