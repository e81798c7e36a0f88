// The rules behind a child's record list: which rows of a later page are already held, when two
// rows hold the same record, the newest-first order, the merge of the server's rows with the
// child's records still waiting on this device, the rows a later page moved, and which rows open
// a new day. Pure functions over records, so they can be checked without a screen. Main thread
// (the entries may be the local database's own objects).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Reusable/Feed.h"
#include "json/Json.h"

namespace babyhome {

// The child's local records, and those of them not yet posted: the child's id is an argument,
// matched as one whole element of the record's comma-separated children.
inline constexpr const char* kChildRecordsPredicate = "share.babyIds HASELEMENT %@";
inline constexpr const char* kChildUnsentPredicate = "share.status != 2 && share.babyIds HASELEMENT %@";

// "ShareId" inside "Share" of a server row as an integer (0 when missing or not a number).
[[nodiscard]] std::int64_t rowShareId(const json::Value& row);
// The rows of a later page whose record id no held row has, in answer order.
[[nodiscard]] std::vector<json::Value> laterPageSurvivors(const std::vector<json::Value>& held,
                                                          const std::vector<json::Value>& page);

// Same share id: two rows without a record match; a row without one matches none that has one.
[[nodiscard]] bool sameShareId(const Feed& a, const Feed& b);
// Same record, for a row `a` and a row `b` already listed: both without a record, the same local
// key, or the same share id when `b`'s is above 0.
[[nodiscard]] bool sameRecord(const Feed& a, const Feed& b);
// The same local key of the records (two rows without a record count as the same).
[[nodiscard]] bool sameIden(const Feed& a, const Feed& b);

// Newest record first (rows without a record sort as time 0).
void sortNewestFirst(std::vector<std::shared_ptr<Feed>>& feeds);

struct RebuildInput {
    const std::vector<json::Value>* items = nullptr;               // the model's rows of every page so far
    std::string babyId;                                            // none: no rows
    bool detail = false;                                           // the single-record page
    std::vector<std::shared_ptr<Feed>> local;                      // the child's unsent local records
    const std::vector<std::shared_ptr<Feed>>* previous = nullptr;  // the rows shown until now
    bool laterPage = false;                                        // the model's offset is above its limit
    // After a later page: the first `heldItems` of `items` are the rows `previous` was built
    // from; their entries stay as they are and only the rest get new ones. 0: every row anew.
    std::size_t heldItems = 0;
};
struct RebuildResult {
    std::vector<std::shared_ptr<Feed>> feeds;
    std::vector<std::int64_t> movedRows;  // previous rows whose record now stands elsewhere
};
// The server rows made entries (the first `heldItems` kept from `previous`), the waiting records
// merged in by share id, newest first; after a later page the previous entries no new entry has
// the share id of are kept, placed without moving those already in order, and the previous rows
// that now stand at another index are reported. Costs what the page brings, not what is loaded.
[[nodiscard]] RebuildResult rebuildRows(RebuildInput input);

// Whether row `row` of `feeds` opens the list, and whether it opens a new day (its record's day
// text differs from the row above's, or the row above has no record).
struct RowFlags {
    bool rowFirst = false;
    bool dayFirst = false;
    friend bool operator==(const RowFlags&, const RowFlags&) = default;
};
[[nodiscard]] RowFlags rowFlags(const std::vector<std::shared_ptr<Feed>>& feeds, std::size_t row);

}  // namespace babyhome
