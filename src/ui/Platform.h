#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class QDialog;
class QWidget;
struct PreparedReport;

// Everything the windows ask of the world outside the program: message
// boxes, modal windows, the shell, the clock, the program folder, the file
// dialogs and the printer. The desktop answers in the real program; tests
// install their own (tests/support), so no test ever waits on a real window.
enum class MessageKind
{
    Plain,        // OK
    Warning,      // OK and Cancel, answer not used
    Error,        // OK and Cancel, answer not used
    Information,  // OK and Cancel, answer not used
    Confirmation, // Yes and No
};

class Platform
{
public:
    virtual ~Platform() = default;

    // For a confirmation, false only when the user answered No; true otherwise.
    virtual bool message(MessageKind kind, QWidget* parent, const QString& text) = 0;
    // Shows the dialog modally over its parent and returns its result.
    virtual int showModal(QDialog& dialog) = 0;
    // The string exactly as the caller built it (see TMisc::Open); false
    // when the desktop could not open it (no program for it).
    virtual bool shellOpen(const QString& target) = 0;
    virtual QDateTime now() const = 0;
    // The folder of the program file, ending with a separator.
    virtual QString programFolder() const = 0;
    // Ends the program once the current event is handled.
    virtual void quit() = 0;
    // The chosen file, or the empty text when the user cancels.
    virtual QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
    // The file to write, proposed as path, or the empty text on cancel.
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter) = 0;
    // The prepared pages on a printer the user confirms, the default one
    // proposed; a cancelled choice prints nothing and says nothing. No
    // printer at all, or one that fails, raises ReportError.
    virtual void print(QWidget* parent, const PreparedReport& report) = 0;
};

// The platform in force: the desktop unless a test installed another.
Platform& platform();
// Installs a platform (not owned) and returns the one it replaces;
// nullptr goes back to the desktop.
Platform* setPlatform(Platform* p);

// The message boxes as the windows call them.
namespace Msg {
inline void plain(QWidget* parent, const QString& text)
{
    platform().message(MessageKind::Plain, parent, text);
}
inline void warning(QWidget* parent, const QString& text)
{
    platform().message(MessageKind::Warning, parent, text);
}
inline void error(QWidget* parent, const QString& text)
{
    platform().message(MessageKind::Error, parent, text);
}
inline void information(QWidget* parent, const QString& text)
{
    platform().message(MessageKind::Information, parent, text);
}
// The action goes on unless the answer is No.
inline bool confirm(QWidget* parent, const QString& text)
{
    return platform().message(MessageKind::Confirmation, parent, text);
}
} // namespace Msg

inline QDate today()
{
    return platform().now().date();
}
