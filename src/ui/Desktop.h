#pragma once

#include "Platform.h"

#include <QUrl>

#include <memory>

class QMessageBox;

// The real platform: Qt's message boxes and dialogs, the system clock, the
// folder of the executable, the desktop's shell, the system's printers.
class DesktopPlatform final : public Platform
{
public:
    bool message(MessageKind kind, QWidget* parent, const QString& text) override;
    int showModal(QDialog& dialog) override;
    bool shellOpen(const QString& target) override;
    QDateTime now() const override;
    QString programFolder() const override;
    void quit() override;
    QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& path,
                           const QString& filter) override;
    void print(QWidget* parent, const PreparedReport& report) override;
};

// The box for a message, with its Italian title and buttons, not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(MessageKind kind, QWidget* parent, const QString& text);

// Qt's own texts (edit menus, file and print dialogs) in Italian, from the
// translations installed with Qt or deployed beside the program. Without
// them the program goes on in Qt's English; returns whether they loaded.
bool installItalianTranslations();

// The file-type filter as this system's file dialog must be given it to
// mean what it means on Windows: "*.*" is every file there, while elsewhere
// it would want a dot in the name.
QString systemFilter(const QString& filter);

// What the shell is asked to open for a string given to TMisc::Open: the
// quotes around a file path or a "mailto:" link are dropped; a file path
// becomes a file URL, a bare web address a web URL.
QUrl shellUrl(const QString& target);
