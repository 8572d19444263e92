#pragma once

#include <QWidget>

// The start screen: the two applications as pictures, and the way out.
class TfrmAvvio final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAvvio)

public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void imgApp01Click();
    void imgApp02Click();
};
