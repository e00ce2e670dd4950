#pragma once

#include <span>
#include <string_view>

namespace liba {

// One row of a table that stores a value by its name (skins, settings files).
template<typename Value>
struct NameTableRow {
    Value value;
    std::u16string_view name;
};

// Exact, case-sensitive match of the whole name from the first row; the value
// stays as it was without one.
template<typename Value>
bool parse_name(std::span<const NameTableRow<Value>> table, std::u16string_view name, Value& value)
{
    for (const auto& row : table) {
        if (row.name == name) {
            value = row.value;
            return true;
        }
    }
    return false;
}

// The first row's name for the value; empty when no row has it.
template<typename Value>
std::u16string_view name_of(std::span<const NameTableRow<Value>> table, Value value)
{
    for (const auto& row : table) {
        if (row.value == value)
            return row.name;
    }
    return {};
}

}
