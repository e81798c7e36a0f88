// A position in a sectioned list: a section and a row (tables) or item
// (collections). Invalid (-1, -1) by default. Plain value, any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace ui {

struct IndexPath {
    std::int64_t section = -1;
    std::int64_t row = -1;

    static IndexPath forRow(std::int64_t row, std::int64_t section) { return {section, row}; }
    static IndexPath forItem(std::int64_t item, std::int64_t section) { return {section, item}; }

    std::int64_t item() const { return row; }
    bool isValid() const { return section >= 0 && row >= 0; }
    std::string toString() const {
        std::string out = "[";
        out += std::to_string(section);
        out += ", ";
        out += std::to_string(row);
        out += ']';
        return out;
    }

    // Section first, then row, as lists order them.
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace ui
