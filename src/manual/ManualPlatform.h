#pragma once

#include "Platform.h"

#include <QDateTime>

#include <deque>
#include <functional>

// The platform while the manual's pictures are taken: nothing reaches a
// real box, printer or shell; every question is answered yes; a modal
// window is shown without waiting and handed to the next step queued for it.
class ManualPlatform final : public Platform
{
public:
    using Step = std::function<void(QDialog&)>;

    explicit ManualPlatform(QString folder);
    ~ManualPlatform() override;

    void onNextModal(Step step) { m_steps.push_back(std::move(step)); }
    // Messages the program showed while pictures were taken: none is expected.
    QStringList messages;

    bool message(MessageKind kind, QWidget* parent, const QString& text) override;
    int showModal(QDialog& dialog) override;
    bool shellOpen(const QString&) override { return true; }
    QDateTime now() const override;
    QString programFolder() const override { return m_folder; }
    void quit() override {}
    QString chooseFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void print(QWidget*, const PreparedReport&) override {}

private:
    QString m_folder;
    std::deque<Step> m_steps;
    Platform* m_previous;
};
