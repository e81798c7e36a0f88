// The rules that merge the family feed's server pages with the member's unsent local records:
// which rows of a later page are already held, the newest-first order, and which rows of the
// previous list are carried over a rebuild. Pure functions, so the rules can be checked without
// a screen. Main thread (the entries may be the local database's own objects).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Reusable/Feed.h"
#include "json/Json.h"

namespace timeline {

// "ShareId" inside "Share" of a server row, read as an integer (0 when missing or not a number).
[[nodiscard]] std::int64_t rowShareId(const json::Value& row);

// The rows of a later page that no held row names by its record id, in answer order. Rows of the
// same page are not compared with each other.
[[nodiscard]] std::vector<json::Value> laterPageSurvivors(const std::vector<json::Value>& held,
                                                          const std::vector<json::Value>& page);

// The record id of an entry; none for an entry without a record.
[[nodiscard]] std::optional<std::int64_t> entryShareId(const Feed& entry);

// Newest record first; entries without a record sort as time 0.
void sortNewestFirst(std::vector<std::shared_ptr<Feed>>& feeds);

struct RebuildInput {
    // The model's rows of all pages loaded so far, in its order.
    const std::vector<json::Value>* items = nullptr;
    // The member's unsent family-timeline records of the local database.
    std::vector<std::shared_ptr<Feed>> unsent;
    // The list shown before this rebuild.
    const std::vector<std::shared_ptr<Feed>>* previous = nullptr;
    // The answer was a further page (the model's offset is above its limit).
    bool laterPage = false;
    // After a later page: the first `heldItems` of `items` are the rows `previous` was built
    // from; their entries stay as they are and only the rest get new ones. 0: every row anew.
    std::size_t heldItems = 0;
};

// One in-memory entry per server row, the unsent records merged in (an unsent edit of a posted
// record takes its server row's place instead of standing beside it), then, after a later page,
// the previous entries whose record id the new list lacks; sorted newest first whenever anything
// was merged in, otherwise the server's order. With `heldItems`, the previous entries stay and
// the page's entries are placed among them, so a page costs what it brings.
[[nodiscard]] std::vector<std::shared_ptr<Feed>> rebuildFeeds(RebuildInput input);

// In-memory entries made from JSON rows, in their order.
[[nodiscard]] std::vector<std::shared_ptr<Feed>> entriesFromRows(const std::vector<json::Value>& rows);

}  // namespace timeline
