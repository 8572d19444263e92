#pragma once

#include "Fogli.h"

#include <QString>

#include <utility>
#include <vector>

class PictureButton;
class QLabel;
class QPushButton;
class QWidget;

// The commands of the trip-sheet editor: the pictures of the command bar in
// their six groups, the driver import arrow and the two CALCOLA buttons.
struct TfrmFogli::Commands
{
    PictureButton* cmdNuovo = nullptr;
    PictureButton* cmdSalva = nullptr;
    PictureButton* cmdTrova = nullptr;
    PictureButton* cmdAnteprima = nullptr;
    PictureButton* cmdStampa = nullptr;
    PictureButton* cmdPrimo = nullptr;
    PictureButton* cmdIndietro = nullptr;
    QLabel* lblPosizione = nullptr;
    PictureButton* cmdAvanti = nullptr;
    PictureButton* cmdUltimo = nullptr;
    PictureButton* cmdFogliAperti = nullptr;
    PictureButton* cmdEsporta = nullptr;
    PictureButton* cmdNumerazione = nullptr;
    PictureButton* cmdGuida = nullptr;
    PictureButton* cmdEsci = nullptr;
    PictureButton* impConduttore = nullptr;
    QPushButton* btnCalcolaRif = nullptr;
    QPushButton* btnCalcolaKm = nullptr;

    void build(QWidget* parent);
    // The command bar from left to right, one list per white group.
    std::vector<std::vector<QWidget*>> groups() const;
    // What the status line says while the pointer is over each command.
    std::vector<std::pair<QWidget*, QString>> hoverTexts() const;
};
