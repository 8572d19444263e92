#pragma once

#include <QString>

#include <stdexcept>

// The one error of the storage layer: which file, and what the system said.
// Each user action catches it at its top and shows its own fixed message.
class StorageError : public std::runtime_error
{
public:
    StorageError(const QString& file, const QString& reason);

    const QString& file() const { return m_file; }
    const QString& reason() const { return m_reason; }
    // "file: reason", for reports and logs of support tools.
    QString message() const;

private:
    QString m_file;
    QString m_reason;
};
