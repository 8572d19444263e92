#pragma once

#include "Anagrafica.h"

#include <QLatin1StringView>
#include <QString>

#include <span>
#include <utility>
#include <vector>

class PictureButton;

// The text fields of the editor in tab order, which is also the order Enter
// moves in (the last goes back to the first): record field, control,
// caption and capacity.
struct EditField
{
    QLatin1StringView field;
    QString control;
    const char16_t* label;
    int capacity;
};
std::span<const EditField> editFields();
// nullptr for a name that is not one of them.
const EditField* editField(QStringView control);

struct TfrmAnagrafica::Commands
{
    PictureButton* cmdNuovo = nullptr;
    PictureButton* cmdDuplica = nullptr;
    PictureButton* cmdFile = nullptr;
    PictureButton* cmdSalva = nullptr;
    PictureButton* cmdTrova = nullptr;
    PictureButton* cmdStampa = nullptr;
    PictureButton* cmdEsporta = nullptr;
    PictureButton* cmdFerie = nullptr;
    PictureButton* cmdServizio = nullptr;
    PictureButton* cmdTrasferte = nullptr;
    PictureButton* cmdGuida = nullptr;
    PictureButton* cmdEsci = nullptr;
    PictureButton* cmdPrimo = nullptr;
    PictureButton* cmdIndietro = nullptr;
    PictureButton* cmdAvanti = nullptr;
    PictureButton* cmdUltimo = nullptr;
    PictureButton* btnCodFisc = nullptr;
    PictureButton* btnCarta = nullptr;
    PictureButton* btnPartitaIva = nullptr;
    PictureButton* btnIban = nullptr;
    PictureButton* btnEmail = nullptr;

    // A command: its member, control name, picture, label and the text the
    // status line shows while the pointer is over it.
    struct Command
    {
        PictureButton* Commands::*member;
        const char* name;
        const char* asset;
        const char16_t* label;
        const char16_t* hover;
    };
    // The button column, top to bottom.
    static std::span<const Command> commands();
    static std::span<const Command> arrows();
    // The small pictures beside the fields.
    static std::span<const Command> smallButtons();

    void build(QWidget* parent);
};

using Command = TfrmAnagrafica::Commands::Command;
