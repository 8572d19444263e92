#pragma once

#include "SheetOps.h"

#include <QWidget>

#include <memory>

class NoticeStrip;
class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordForm;
class SheetNotices;
class StatusLine;
class UnsavedMark;
class TripSheetRecord;

// The trip-sheet editor: one sheet of the year's archive on screen, with
// New, Save and browsing. The window is the shared state of the trip-sheet
// application: other windows read and write its fields by name.
class TfrmFogli final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmFogli)

public:
    explicit TfrmFogli(QWidget* parent = nullptr);
    ~TfrmFogli() override;

    // The archive the editor works on (the hidden lblFile).
    void setArchivePath(const QString& path);
    QString archivePath() const;

    // Puts a stored sheet on screen, every field and its record position.
    void loadSheet(const Record& sheet, qint64 position);

    const RecordForm& form() const { return *m_form; }

    // The editor's commands, built in FogliCommands.cpp.
    struct Commands;

Q_SIGNALS:
    // The editor has closed; what shows next is the caller's business.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm(Commands& c);

    // Empties the sheet, keeps the issuing office, proposes today and now.
    void clearSheet();
    void setOpeningNow();

    void cmdNuovoClick();
    void cmdSalvaClick();
    void browse(SheetOps::Move move);
    void cmdNumerazioneClick();
    void btnCalcolaKmClick();
    void btnCalcolaRifClick();
    // A key in a date field: the date picker, told which field it fills.
    void pickDate(QLineEdit* field);
    QLabel* scratch(const QString& name) const;
    // The notices on the sheet as it is on screen.
    void checkSheet();

    QString settingsPath() const;

    std::unique_ptr<RecordForm> m_form;
    UnsavedMark* m_unsaved = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblPosizione = nullptr;
    QLabel* m_lblInizio = nullptr;
    QLabel* m_panInfo = nullptr;
    StatusLine* m_status = nullptr;
    QPushButton* m_btnFocus = nullptr;
    NoticeStrip* m_lblAvvisi = nullptr;
    SheetNotices* m_notices = nullptr;
};
