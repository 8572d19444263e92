#pragma once

#include <QWidget>

#include <array>
#include <memory>

class DriverRecord;
class Record;
class PictureButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class RecordForm;
class StatusLine;
class UnsavedMark;

// The driver registry editor: one entry at a time, new or stored at the
// position shown between the browse arrows. It always opens on a new,
// empty entry.
class TfrmAnagrafica final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAnagrafica)

public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);
    ~TfrmAnagrafica() override;

    // The registry in the program folder.
    static QString registryPath();

    // Puts entry n of the registry on screen, as browsing does; the search
    // and the summaries load a chosen driver with it. On failure the user
    // is told and false is returned, the screen unchanged.
    bool loadEntry(qint64 n);
    // The same with an entry already read.
    void loadRecord(const Record& record, qint64 n);

    const RecordForm& form() const { return *m_form; }
    // The six hidden attachment values: File01-03, then Desc01-03.
    std::array<QLabel*, 6> attachmentLabels() const { return m_attachments; }

    // The editor's commands, built in AnagraficaForm.cpp.
    struct Commands;

Q_SIGNALS:
    // The editor has closed; what shows next is the caller's business.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm(Commands& c);
    void wireFields();

    void newEntry();
    void save();
    void duplicate();
    void browse(int move);
    void store(DriverRecord& record) const;
    void openCheck(const char* field);
    void openAttachments();
    void sendEmail();

    std::unique_ptr<RecordForm> m_form;
    StatusLine* m_status = nullptr;
    UnsavedMark* m_unsaved = nullptr;
    QComboBox* m_txtProv = nullptr;
    QCheckBox* m_chkFerie = nullptr;
    QCheckBox* m_chkTrasferte = nullptr;
    QLabel* m_lblPosizione = nullptr;
    QLabel* m_panInfo = nullptr;
    std::array<QLabel*, 6> m_attachments{};
};
