/*
 * Merges pages of server rows into lists already held. At the row level, one helper drops page
 * rows whose id is already held and another tells how many leading rows have entries built; both
 * recognise a list by its length and the ids at its ends. At the entry level, the placing step
 * drops superseded entries, finds a slot for each new one by time, merges both sequences in one
 * pass and reports which old indexes moved. The two row helpers carry state between calls, while
 * placing keeps none.
 */
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "Reusable/Share.h"

namespace feedrows {

namespace {

// An entry without a record counts as time 0, so it sorts behind records with a positive
// timestamp.
double timeOf(const std::shared_ptr<Feed>& entry) {
    auto record = entry ? entry->share() : nullptr;
    return record ? record->timestamp() : 0.0;
}

}  // namespace

std::int64_t rowShareId(const json::Value& row) {
    const json::Value* share = json::member(row, Feed::kFeedShareKey);
    return share ? json::getInt64(*share, Share::kShareShareIdKey) : 0;
}

RecordKey keyOf(const Feed& entry) {
    auto record = entry.share();
    if (!record) return std::nullopt;
    return record->shareId();
}

RecordKeys keysOf(const std::vector<std::shared_ptr<Feed>>& entries) {
    RecordKeys keys;
    keys.reserve(entries.size());
    for (const auto& e : entries)
        if (e) keys.insert(keyOf(*e));
    return keys;
}

// --- HeldIds -------------------------------------------------------------------------------

bool HeldIds::describes(const std::vector<json::Value>& held) const {
    // Equal counts come first, so that the empty case is settled before front() and back() are
    // read.
    if (held.size() != count_) return false;
    if (held.empty()) return true;
    return rowShareId(held.front()) == firstId_ && rowShareId(held.back()) == lastId_;
}

std::vector<json::Value> HeldIds::survivors(const std::vector<json::Value>& held,
                                            const std::vector<json::Value>& page) {
    // The set is rebuilt only when held is not the list the last call left behind. The caller
    // therefore has to append the survivors, in order, before it asks again.
    if (!describes(held)) {
        ids_.clear();
        ids_.reserve(held.size());
        for (const auto& row : held) ids_.insert(rowShareId(row));
        count_ = held.size();
        firstId_ = held.empty() ? 0 : rowShareId(held.front());
        lastId_ = held.empty() ? 0 : rowShareId(held.back());
    }
    std::vector<json::Value> kept;
    std::vector<std::int64_t> keptIds;
    for (const auto& row : page) {
        const std::int64_t id = rowShareId(row);
        // With 5, 4 held and a page of 4, 3, 3, the 4 is dropped and both 3s are kept, because
        // ids_ gains the page's ids only after this loop. The count then becomes 4 and the last id
        // 3.
        if (ids_.contains(id)) continue;
        kept.push_back(row);
        keptIds.push_back(id);
    }
    // Only after the page: rows of one page are not compared with each other.
    for (auto id : keptIds) ids_.insert(id);
    if (!keptIds.empty()) {
        // Survivors go at the end, so the first id changes only when nothing was held before.
        if (count_ == 0) firstId_ = keptIds.front();
        lastId_ = keptIds.back();
        count_ += keptIds.size();
    }
    return kept;
}

// --- BuiltRows -----------------------------------------------------------------------------

std::size_t BuiltRows::heldOf(const std::vector<json::Value>& items) const {
    // These bounds make front() and items[count_ - 1] valid below. The list may have grown: after
    // remembering 20 rows, a list of 40 with the same ids at indexes 0 and 19 answers 20, and
    // entries are needed from index 20 on.
    if (count_ == 0 || count_ > items.size()) return 0;
    if (rowShareId(items.front()) != firstId_ || rowShareId(items[count_ - 1]) != lastId_) return 0;
    return count_;
}

void BuiltRows::remember(const std::vector<json::Value>& items) {
    count_ = items.size();
    firstId_ = items.empty() ? 0 : rowShareId(items.front());
    lastId_ = items.empty() ? 0 : rowShareId(items.back());
}

// --- placing -------------------------------------------------------------------------------

Placed placeAmong(const std::vector<std::shared_ptr<Feed>>& previous,
                  std::vector<std::shared_ptr<Feed>> added, bool supersede, bool keepOrder) {
    Placed out;
    // The previous entries that give way to an added entry of their key.
    std::vector<std::size_t> gone, keptAt;
    if (supersede && !added.empty()) {
        const RecordKeys keys = keysOf(added);
        for (std::size_t i = 0; i < previous.size(); ++i) {
            // Entries without a record share the empty key, so one such added entry replaces each
            // earlier one without a record. Null entries are always kept.
            if (previous[i] && keys.contains(keyOf(*previous[i]))) {
                gone.push_back(i);
            } else {
                keptAt.push_back(i);
            }
        }
    }
    const bool anyGone = !gone.empty();
    const std::size_t keptCount = anyGone ? keptAt.size() : previous.size();
    // Maps a position among the kept entries to its index in previous. When nothing gave way the
    // two are equal and keptAt is not used.
    auto keptIndex = [&](std::size_t k) { return anyGone ? keptAt[k] : k; };

    // The added entries newest first, each time read once.
    std::vector<std::pair<double, std::shared_ptr<Feed>>> fresh;
    fresh.reserve(added.size());
    for (auto& a : added) {
        const double t = keepOrder ? 0.0 : timeOf(a);
        fresh.emplace_back(t, std::move(a));
    }
    if (!keepOrder) {
        std::stable_sort(fresh.begin(), fresh.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    // Each goes after the kept entries of its time or a later one: a binary search over the
    // kept entries (newest first) from where the one before it went.
    std::vector<std::size_t> at(fresh.size(), keptCount);
    if (!keepOrder) {
        // Since fresh runs newest first, no entry can belong before the slot of the one ahead of
        // it, so the search resumes there. With 50, 40, 30 shown and 40, 35 added, both get slot
        // 2: the list becomes 50, 40, 40, 35, 30 and only old index 2 is reported as moved.
        std::size_t from = 0;
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            std::size_t lo = from, hi = keptCount;
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (timeOf(previous[keptIndex(mid)]) >= fresh[j].first) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            at[j] = from = lo;
        }
    }

    out.feeds.reserve(keptCount + fresh.size());
    std::vector<std::size_t> addedOut(fresh.size());
    std::size_t j = 0;
    // Runs one step past the last kept entry, so that added entries with slot keptCount, which is
    // each of them under keepOrder, are still written.
    for (std::size_t k = 0;; ++k) {
        while (j < fresh.size() && at[j] == k) {
            addedOut[j] = out.feeds.size();
            out.feeds.push_back(std::move(fresh[j].second));
            ++j;
        }
        if (k == keptCount) break;
        const std::size_t from = keptIndex(k);
        if (out.feeds.size() != from) out.moved.push_back(static_cast<std::int64_t>(from));
        out.feeds.push_back(previous[from]);
    }

    if (anyGone) {
        // Where the record of an entry that gave way stands now: the first added entry with its
        // local key, or with its share id when that is above 0.
        std::unordered_map<std::string, std::size_t> byIden;
        std::unordered_map<std::int64_t, std::size_t> byShareId;
        std::optional<std::size_t> withoutRecord;
        for (std::size_t a = 0; a < addedOut.size(); ++a) {
            // Read from the output, because the pointers in fresh were moved out during the merge.
            const auto& entry = out.feeds[addedOut[a]];
            auto record = entry ? entry->share() : nullptr;
            if (!record) {
                if (entry && !withoutRecord) withoutRecord = addedOut[a];
                continue;
            }
            byIden.try_emplace(record->iden(), addedOut[a]);
            if (record->shareId() > 0) byShareId.try_emplace(record->shareId(), addedOut[a]);
        }
        for (auto i : gone) {
            auto record = previous[i]->share();
            std::optional<std::size_t> now;
            if (!record) {
                now = withoutRecord;
            } else {
                // addedOut ascends and try_emplace keeps the first hit, so each map gives the
                // earliest position; the smaller of the two matches wins.
                if (auto it = byIden.find(record->iden()); it != byIden.end()) now = it->second;
                if (record->shareId() > 0) {
                    if (auto it = byShareId.find(record->shareId()); it != byShareId.end())
                        now = now ? std::min(*now, it->second) : it->second;
                }
            }
            if (now && *now != i) out.moved.push_back(static_cast<std::int64_t>(i));
        }
        // Entries that gave way were appended after the kept ones, so ascending order has to be
        // restored.
        std::sort(out.moved.begin(), out.moved.end());
    }
    return out;
}

}  // namespace feedrows
