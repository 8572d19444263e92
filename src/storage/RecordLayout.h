#pragma once

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// One ShortText field of a fixed-size record: its name (the record field's
// name, which is also the name of the control that shows it, less "txt"),
// its byte offset and its capacity N. The field takes N + 1 bytes.
struct FieldSpec
{
    std::string_view name;
    int offset;
    int capacity;

    constexpr int size() const { return capacity + 1; }
    QLatin1StringView latin1Name() const
    {
        return QLatin1StringView(name.data(), qsizetype(name.size()));
    }
};

// True when the fields follow each other without gaps from offset 0 and
// fill exactly recordSize bytes: the compile-time check of every table.
template <std::size_t N>
constexpr bool isContiguous(const std::array<FieldSpec, N>& fields, int recordSize)
{
    int next = 0;
    for (const FieldSpec& f : fields) {
        if (f.offset != next || f.capacity < 0 || f.capacity > 255)
            return false;
        next = f.offset + f.size();
    }
    return next == recordSize;
}

template <std::size_t N>
constexpr int indexOfField(const std::array<FieldSpec, N>& fields, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].name == name)
            return int(i);
    }
    return -1;
}

// A layout seen at run time: what the generic record code and the tools need.
struct RecordLayout
{
    std::span<const FieldSpec> fields;
    int size;
    // The fields the program will not save empty: a record with all of them
    // blank was not written by it.
    std::span<const std::string_view> required = {};

    // -1 when there is no field of that name.
    int indexOf(QStringView name) const;
};
