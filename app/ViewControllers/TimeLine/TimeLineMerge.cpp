#include "ViewControllers/TimeLine/TimeLineMerge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

namespace timeline {

std::int64_t rowShareId(const json::Value& row) {
    return json::getInt64(json::getObject(row, Feed::kFeedShareKey), Share::kShareShareIdKey);
}

std::vector<json::Value> laterPageSurvivors(const std::vector<json::Value>& held,
                                            const std::vector<json::Value>& page) {
    std::unordered_set<std::int64_t> ids;
    ids.reserve(held.size());
    for (const auto& row : held) ids.insert(rowShareId(row));
    std::vector<json::Value> survivors;
    for (const auto& row : page) {
        if (!ids.contains(rowShareId(row))) survivors.push_back(row);
    }
    return survivors;
}

std::optional<std::int64_t> entryShareId(const Feed& entry) {
    auto record = entry.share();
    if (!record) return std::nullopt;
    return record->shareId();
}

namespace {

double timestampOf(const Feed& entry) {
    auto record = entry.share();
    return record ? record->timestamp() : 0.0;
}

}  // namespace

void sortNewestFirst(std::vector<std::shared_ptr<Feed>>& feeds) {
    // Read each timestamp once: a stored record's field read is not free.
    std::vector<std::pair<double, std::shared_ptr<Feed>>> keyed;
    keyed.reserve(feeds.size());
    for (auto& f : feeds) keyed.emplace_back(f ? timestampOf(*f) : 0.0, std::move(f));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) feeds[i] = std::move(keyed[i].second);
}

std::vector<std::shared_ptr<Feed>> entriesFromRows(const std::vector<json::Value>& rows) {
    std::vector<std::shared_ptr<Feed>> entries;
    entries.reserve(rows.size());
    for (const auto& row : rows) {
        auto entry = std::make_shared<Feed>();
        entry->fill(row);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::shared_ptr<Feed>> rebuildFeeds(RebuildInput input) {
    const bool laterPage = input.laterPage && input.previous;
    // The rows the previous entries were built from keep those entries: only the page's own
    // rows get new ones.
    std::vector<std::shared_ptr<Feed>> list;
    if (input.items) {
        const std::size_t held = laterPage ? std::min(input.heldItems, input.items->size()) : 0;
        list.reserve(input.items->size() - held + input.unsent.size());
        for (std::size_t i = held; i < input.items->size(); ++i) {
            auto entry = std::make_shared<Feed>();
            entry->fill((*input.items)[i]);
            list.push_back(std::move(entry));
        }
    }
    const bool merged = !input.unsent.empty();
    if (merged) {
        // Where each posted record stands, so that an unsent edit of it replaces its server row.
        std::unordered_map<std::int64_t, std::size_t> serverRowOf;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (auto id = entryShareId(*list[i]); id && *id != 0) serverRowOf.emplace(*id, i);
        }
        for (auto& local : input.unsent) {
            if (!local) continue;
            const auto id = entryShareId(*local);
            if (id && *id != 0) {
                if (auto at = serverRowOf.find(*id); at != serverRowOf.end()) {
                    list[at->second] = std::move(local);
                    serverRowOf.erase(at);
                    continue;
                }
            }
            // An edit of a row held from before joins too; the held row gives way to it below.
            list.push_back(std::move(local));
        }
    }
    if (!laterPage) {
        if (merged) sortNewestFirst(list);
        return list;
    }
    const std::size_t held = input.items ? std::min(input.heldItems, input.items->size()) : 0;
    if (held == 0) {
        // Every row anew: the previous entries whose record id the new list lacks are carried over.
        const feedrows::RecordKeys present = feedrows::keysOf(list);
        bool carried = false;
        for (const auto& old : *input.previous) {
            if (old && !present.contains(feedrows::keyOf(*old))) {
                list.push_back(old);
                carried = true;
            }
        }
        if (merged || carried) sortNewestFirst(list);
        return list;
    }
    // With no unsent record and the previous entries standing for the held rows alone, nothing
    // is carried over or merged: the page's rows follow in the server's order.
    const bool plain = !merged && input.previous->size() == held;
    return feedrows::placeAmong(*input.previous, std::move(list), !plain, plain).feeds;
}

}  // namespace timeline
