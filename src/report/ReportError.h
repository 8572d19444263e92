#pragma once

#include <QString>

#include <stdexcept>

// The one error of the report engine: an object that is not in the
// template, a page index out of range, a printer or file that cannot be
// written. The windows catch it and show their own message.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message);

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
