#pragma once

#include "Record.h"

#include <array>

// One entry of the driver registry: a driver with one assigned vehicle,
// 34 ShortText fields, 3206 bytes.
namespace DriverFields {

inline constexpr int RecordSize = 3206;

inline constexpr std::array<FieldSpec, 34> Table = {
    FieldSpec{"Conducente", 0, 50},
    FieldSpec{"Patenti", 51, 50},
    FieldSpec{"Recapito", 102, 50},
    FieldSpec{"Via", 153, 120},
    FieldSpec{"Cap", 274, 12},
    FieldSpec{"Citta", 287, 50},
    FieldSpec{"Prov", 338, 2},
    FieldSpec{"Compensi", 341, 250},
    FieldSpec{"TelCasa", 592, 30},
    FieldSpec{"TelUff", 623, 30},
    FieldSpec{"TelCel", 654, 30},
    FieldSpec{"Pec", 685, 50},
    FieldSpec{"Email", 736, 50},
    FieldSpec{"CodFisc", 787, 16},
    FieldSpec{"Carta", 804, 30},
    FieldSpec{"ScadeCarta", 835, 30},
    FieldSpec{"PartitaIva", 866, 11},
    FieldSpec{"Iban", 878, 27},
    FieldSpec{"Veicolo", 906, 50},
    FieldSpec{"Marca", 957, 50},
    FieldSpec{"Modello", 1008, 50},
    FieldSpec{"Colore", 1059, 50},
    FieldSpec{"Alimentazione", 1110, 50},
    FieldSpec{"Targa", 1161, 30},
    FieldSpec{"Programma", 1192, 250},
    FieldSpec{"Note", 1443, 250},
    FieldSpec{"Ferie", 1694, 2},
    FieldSpec{"Trasferte", 1697, 2},
    FieldSpec{"File01", 1700, 250},
    FieldSpec{"File02", 1951, 250},
    FieldSpec{"File03", 2202, 250},
    FieldSpec{"Desc01", 2453, 250},
    FieldSpec{"Desc02", 2704, 250},
    FieldSpec{"Desc03", 2955, 250},
};

static_assert(isContiguous(Table, RecordSize), "driver fields must fill 3206 bytes without gaps");

constexpr int offsetOf(std::string_view name)
{
    return Table[std::size_t(indexOfField(Table, name))].offset;
}
static_assert(offsetOf("Cap") == 274 && offsetOf("Compensi") == 341);
static_assert(offsetOf("Pec") == 685 && offsetOf("PartitaIva") == 866);
static_assert(offsetOf("Iban") == 878 && offsetOf("Targa") == 1161);
static_assert(offsetOf("Ferie") == 1694 && offsetOf("Trasferte") == 1697);
static_assert(offsetOf("File01") == 1700 && offsetOf("Desc03") == 2955);

inline constexpr int Ferie = indexOfField(Table, "Ferie");
inline constexpr int Trasferte = indexOfField(Table, "Trasferte");

// Required on saving, in the order the editor checks them.
inline constexpr std::array<std::string_view, 5> Required = {"Conducente", "TelCel", "Marca",
                                                             "Modello", "Targa"};

const RecordLayout& layout();

// Whether the flag field of a driver record holds "Sì" (yes) or "No" (no),
// read as text and trimmed like every field; anything else is neither.
bool flagIs(const Record& record, int field, bool yes);

} // namespace DriverFields

class DriverRecord : public Record
{
public:
    DriverRecord() : Record(DriverFields::layout()) {}

    // The flags hold "Sì" (02 53 EC) or "No" (02 4E 6F) and nothing else.
    void setFlag(int field, bool yes);
    bool flagIs(int field, bool yes) const { return DriverFields::flagIs(*this, field, yes); }

    bool inFerie() const { return flagIs(DriverFields::Ferie, true); }
    bool inServizio() const { return flagIs(DriverFields::Ferie, false); }
    bool disponibilePerTrasferte() const { return flagIs(DriverFields::Trasferte, true); }
};
