#include "FakePlatform.h"

#include <QDialog>

FakePlatform::FakePlatform()
    : m_folder(m_dir.path() + u'/'), m_now(QDate(2024, 3, 5), QTime(9, 7, 30)),
      m_previous(setPlatform(this))
{}

FakePlatform::~FakePlatform()
{
    setPlatform(m_previous);
}

bool FakePlatform::message(MessageKind kind, QWidget* parent, const QString& text)
{
    messages.append({kind, text, parent});
    if (kind != MessageKind::Confirmation || m_answers.empty())
        return true;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

int FakePlatform::showModal(QDialog& dialog)
{
    if (m_modals.empty()) {
        ++unexpectedModals;
        return QDialog::Rejected;
    }
    ModalHandler handler = std::move(m_modals.front());
    m_modals.pop_front();
    return handler(dialog);
}

QString FakePlatform::chooseFile(QWidget*, const QString&, const QString&, const QString&)
{
    if (m_files.empty())
        return {};
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}
