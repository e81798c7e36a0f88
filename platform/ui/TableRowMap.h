// Where the rows of a table go in one batch update that was checked to add up. Rows that stay
// keep their order and fill, in their new section, the places no inserted or moved-in row takes;
// a moved row goes where it was moved. Built from the batch's own lists, so building it costs
// what the batch changes and asking for one row a binary search, however many rows the table
// holds: a table maps only what it keeps per row (shown cells, the selection, cached heights)
// and keeps the heights of the rows before the first change as they were. Plain value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/IndexPath.h"

namespace ui {

class TableRowMap {
public:
    struct Changes {
        std::int64_t oldSections = 0;
        std::int64_t newSections = 0;
        std::vector<std::int64_t> deletedSections, insertedSections, reloadedSections;
        std::vector<IndexPath> deletes, inserts, reloads;    // deletes, reloads: old paths; inserts: new
        std::vector<std::pair<IndexPath, IndexPath>> moves;  // from (old), to (new)
    };
    explicit TableRowMap(const Changes& changes);

    // The old section's new index; below 0 when it is deleted.
    std::int64_t sectionTo(std::int64_t oldSection) const;
    // The old section a new one continues (not inserted, and not reloaded); below 0 otherwise.
    std::int64_t sectionFrom(std::int64_t newSection) const;
    // Where an old row goes; none when it is deleted or its section is deleted or reloaded.
    std::optional<IndexPath> to(const IndexPath& old) const;
    // The old row is reloaded: by itself or with its section.
    bool isReloaded(const IndexPath& old) const;
    // The old section's rows before this one stay at their row, with their content, and keep their
    // heights: nothing is deleted, moved, reloaded or inserted before it (the largest value when
    // nothing in the section changes; 0 when the section is deleted or reloaded).
    std::int64_t firstChangedRow(std::int64_t oldSection) const;
    // Sorted rows of an old section that leave it (deleted or moved out).
    const std::vector<std::int64_t>& leaving(std::int64_t oldSection) const;
    // Sorted rows of a new section taken by inserted or moved-in rows.
    const std::vector<std::int64_t>& arriving(std::int64_t newSection) const;

private:
    std::vector<std::int64_t> sectionTo_, sectionFrom_;
    std::vector<bool> sectionReloaded_;
    std::vector<std::vector<std::int64_t>> leaving_, arriving_, reloaded_;
    std::map<IndexPath, IndexPath> moves_;
    static const std::vector<std::int64_t> kNone;
};

}  // namespace ui
