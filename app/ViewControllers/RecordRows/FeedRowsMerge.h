// What both record lists share when a page arrives: the server ids a model already holds, which
// of its rows a data source's entries were built from, and the placing of a page's new entries
// among the entries already shown. All by key (a record's share id), so that a page costs what it
// brings and not what is loaded: rows already shown keep their entries (and so their nodes and
// layouts) unless a new entry stands for the same record. Main thread (the entries may be the
// local database's own objects).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Reusable/Feed.h"
#include "json/Json.h"

namespace feedrows {

// "ShareId" inside "Share" of a server row as an integer (0 when missing or not a number).
[[nodiscard]] std::int64_t rowShareId(const json::Value& row);

// A row's record id; none for a row without a record. Two rows without a record share a key.
using RecordKey = std::optional<std::int64_t>;
[[nodiscard]] RecordKey keyOf(const Feed& entry);

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        return key ? std::hash<std::int64_t>()(*key) : static_cast<std::size_t>(-1);
    }
};
using RecordKeys = std::unordered_set<RecordKey, RecordKeyHash>;

// The server ids of a model's rows, kept from page to page. survivors() answers the rows of a
// later page whose id none of `held` has (rows of the page are not compared with each other), to
// be appended to `held`. It reads only the page's rows while `held` is what it last saw grown by
// the survivors, and reads `held` again when it changed otherwise (a first page, a deleted record).
class HeldIds {
public:
    [[nodiscard]] std::vector<json::Value> survivors(const std::vector<json::Value>& held,
                                                     const std::vector<json::Value>& page);

private:
    [[nodiscard]] bool describes(const std::vector<json::Value>& held) const;

    std::unordered_set<std::int64_t> ids_;
    std::size_t count_ = 0;
    std::int64_t firstId_ = 0;
    std::int64_t lastId_ = 0;
};

// How many of a model's rows a data source's entries were last built from, so that a later page
// makes entries for its own rows alone. 0 when the rows changed otherwise since (a refresh, a
// deleted record): the entries are then made for every row again.
class BuiltRows {
public:
    [[nodiscard]] std::size_t heldOf(const std::vector<json::Value>& items) const;
    void remember(const std::vector<json::Value>& items);

private:
    std::size_t count_ = 0;
    std::int64_t firstId_ = 0;
    std::int64_t lastId_ = 0;
};

struct Placed {
    std::vector<std::shared_ptr<Feed>> feeds;
    // Indexes in `previous`, ascending, of the rows whose record now stands at another index.
    std::vector<std::int64_t> moved;
};

// `added` placed among `previous` (newest first): each added entry after the previous entries of
// its time or a later one, the added entries sorted newest first among themselves (stable).
// With `supersede`, a previous entry whose key an added entry has gives way to it; without, the
// caller knows no key is shared and the previous entries are not read except to find places. A
// previous entry kept is moved when its index changed; one that gave way when the first added
// entry of the same record (same local key, or the same share id above 0) stands elsewhere.
// With `keepOrder`, the added entries go after the previous ones in the order given.
[[nodiscard]] Placed placeAmong(const std::vector<std::shared_ptr<Feed>>& previous,
                                std::vector<std::shared_ptr<Feed>> added, bool supersede,
                                bool keepOrder = false);

// The entries' keys.
[[nodiscard]] RecordKeys keysOf(const std::vector<std::shared_ptr<Feed>>& entries);

}  // namespace feedrows
