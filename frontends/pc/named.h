#pragma once

// A word a user types for a value (a setting's value, a shape, a scale), in a table that is the one
// list of that choice: what takes the word, the message about a wrong one, the docs check and the
// tests all read it. The first row is the default.

#include <optional>
#include <string>
#include <string_view>

template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

// The value of the row named so, or nothing.
template <typename Table>
auto ValueNamed(const Table& table, std::string_view name) -> std::optional<decltype(std::begin(table)->value)>
{
    for (const auto& row : table)
        if (row.name == name)
            return row.value;
    return std::nullopt;
}

// The rows' names for a message, each quoted: "a" or "b" or "c".
template <typename Table>
std::string EitherOf(const Table& table)
{
    std::string text;
    for (const auto& row : table)
        text += (text.empty() ? "\"" : " or \"") + std::string{row.name} + "\"";
    return text;
}
