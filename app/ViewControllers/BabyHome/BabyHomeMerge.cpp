#include "ViewControllers/BabyHome/BabyHomeMerge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

namespace babyhome {

std::int64_t rowShareId(const json::Value& row) {
    const json::Value* share = json::member(row, "Share");
    return share ? json::getInt64(*share, "ShareId") : 0;
}

std::vector<json::Value> laterPageSurvivors(const std::vector<json::Value>& held,
                                            const std::vector<json::Value>& page) {
    std::unordered_set<std::int64_t> ids;
    for (const auto& row : held) ids.insert(rowShareId(row));
    std::vector<json::Value> out;
    for (const auto& row : page)
        if (!ids.count(rowShareId(row))) out.push_back(row);
    return out;
}

bool sameShareId(const Feed& a, const Feed& b) {
    auto x = a.share(), y = b.share();
    if (!x || !y) return !x && !y;
    return x->shareId() == y->shareId();
}

bool sameRecord(const Feed& a, const Feed& b) {
    auto x = a.share(), y = b.share();
    if (!x || !y) return !x && !y;
    return x->iden() == y->iden() || (x->shareId() == y->shareId() && y->shareId() > 0);
}

bool sameIden(const Feed& a, const Feed& b) {
    auto x = a.share(), y = b.share();
    if (!x || !y) return !x && !y;
    return x->iden() == y->iden();
}

void sortNewestFirst(std::vector<std::shared_ptr<Feed>>& feeds) {
    auto time = [](const std::shared_ptr<Feed>& f) {
        auto s = f ? f->share() : nullptr;
        return s ? s->timestamp() : 0.0;
    };
    // Stable, so that records of one moment keep the order they came in.
    std::stable_sort(feeds.begin(), feeds.end(),
                     [&](const auto& a, const auto& b) { return time(a) > time(b); });
}

RebuildResult rebuildRows(RebuildInput input) {
    RebuildResult out;
    if (input.babyId.empty() || !input.items) return out;
    const auto& items = *input.items;
    const bool laterPage = input.laterPage && input.previous && !input.detail;
    // The rows the previous entries were built from keep those entries: only the page's own
    // rows get new ones.
    const std::size_t held = laterPage ? std::min(input.heldItems, items.size()) : 0;
    std::vector<std::shared_ptr<Feed>> rows;
    rows.reserve(items.size() - held + input.local.size());
    for (std::size_t i = held; i < items.size(); ++i) {
        auto entry = std::make_shared<Feed>();
        entry->fill(items[i]);
        if (auto share = entry->share()) share->setBabyIds(input.babyId);
        rows.push_back(std::move(entry));
    }
    if (input.detail) {
        out.feeds = std::move(rows);
        return out;
    }
    if (!input.local.empty()) {
        // A waiting local copy of a posted record (an edit) stands where the server's version did
        // (the first in the query's order); the other waiting records join the rows. An edit of a
        // row held from before joins too, and the held row gives way to it below.
        std::unordered_map<feedrows::RecordKey, std::shared_ptr<Feed>, feedrows::RecordKeyHash> firstLocal;
        for (const auto& local : input.local)
            if (local) firstLocal.try_emplace(feedrows::keyOf(*local), local);
        feedrows::RecordKeys serverKeys;
        for (auto& row : rows) {
            const auto key = feedrows::keyOf(*row);
            if (auto it = firstLocal.find(key); it != firstLocal.end()) row = it->second;
            serverKeys.insert(key);
        }
        for (const auto& local : input.local)
            if (local && !serverKeys.contains(feedrows::keyOf(*local))) rows.push_back(local);
    }
    if (!laterPage) {
        sortNewestFirst(rows);
        out.feeds = std::move(rows);
        return out;
    }
    // A previous entry can share a key with a new one only when it stands for no held row (a
    // record posted meanwhile, a waiting one) or when waiting records joined.
    const bool mayShareKeys = !input.local.empty() || input.previous->size() != held;
    auto placed = feedrows::placeAmong(*input.previous, std::move(rows), mayShareKeys);
    out.feeds = std::move(placed.feeds);
    out.movedRows = std::move(placed.moved);
    return out;
}

RowFlags rowFlags(const std::vector<std::shared_ptr<Feed>>& feeds, std::size_t row) {
    RowFlags flags;
    if (row >= feeds.size()) return flags;
    if (row == 0) {
        flags.rowFirst = true;
        return flags;
    }
    auto above = feeds[row - 1] ? feeds[row - 1]->share() : nullptr;
    auto here = feeds[row] ? feeds[row]->share() : nullptr;
    flags.dayFirst = !above || !here || above->date() != here->date();
    return flags;
}

}  // namespace babyhome
