#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The three documents attached to a driver entry: for each a file name,
// copied into "Documenti_Allegati" beside the program, and a description.
// The dialog edits the editor's hidden labels, read when it is made and
// written back only by "Applica e chiudi".
class TfrmAllegaCartella final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAllegaCartella)

public:
    static constexpr int Slots = 3;

    // The editor's labels in the order lblFile01, lblFile02, lblFile03,
    // lblDesc01, lblDesc02, lblDesc03.
    TfrmAllegaCartella(QWidget* parent, std::array<QLabel*, 6> editorValues);

    // "anagrafica": "Applica e chiudi" hands the values to the editor.
    void setMode(const QString& word);

private:
    struct Slot
    {
        QLineEdit* file;
        QLineEdit* desc;
        QPushButton* apri;
    };

    void btnApriClick(const Slot& slot);
    void btnSfogliaClick(const Slot& slot);
    void btnApplicaClick();

    std::array<QLabel*, 6> m_editor;
    std::array<Slot, Slots> m_slots;
    QLabel* m_lblMemory;
};
