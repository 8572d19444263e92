/*
 * Joins the file, in native separators, with the reason as "file: reason" twice: as local 8-bit
 * bytes for what(), and as a QString for message().
 */
#include "StorageError.h"

#include <QDir>

StorageError::StorageError(const QString& file, const QString& reason)
    : std::runtime_error((QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason)
                             .toLocal8Bit()
                             .toStdString()),
      m_file(file), m_reason(reason)
{}

QString StorageError::message() const
{
    return QDir::toNativeSeparators(m_file) + QStringLiteral(": ") + m_reason;
}
