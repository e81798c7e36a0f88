#include "ViewControllers/TimeLine/TimeLineMerge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Reusable/Share.h"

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
    std::vector<std::shared_ptr<Feed>> list =
        input.items ? entriesFromRows(*input.items) : std::vector<std::shared_ptr<Feed>>{};

    if (!input.unsent.empty()) {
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
            list.push_back(std::move(local));
        }
        sortNewestFirst(list);
    }

    if (input.laterPage && input.previous) {
        std::unordered_set<std::int64_t> present;
        bool presentWithoutRecord = false;
        for (const auto& e : list) {
            if (auto id = entryShareId(*e)) {
                present.insert(*id);
            } else {
                presentWithoutRecord = true;
            }
        }
        bool carried = false;
        for (const auto& old : *input.previous) {
            if (!old) continue;
            const auto id = entryShareId(*old);
            const bool held = id ? present.contains(*id) : presentWithoutRecord;
            if (!held) {
                list.push_back(old);
                carried = true;
            }
        }
        if (carried) sortNewestFirst(list);
    }
    return list;
}

}  // namespace timeline
