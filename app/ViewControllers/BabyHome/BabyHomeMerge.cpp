#include "ViewControllers/BabyHome/BabyHomeMerge.h"

#include <algorithm>
#include <unordered_set>

#include "Reusable/Share.h"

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
    std::vector<std::shared_ptr<Feed>> rows;
    rows.reserve(input.items->size() + input.local.size());
    for (const auto& item : *input.items) {
        auto entry = std::make_shared<Feed>();
        entry->fill(item);
        if (auto share = entry->share()) share->setBabyIds(input.babyId);
        rows.push_back(std::move(entry));
    }
    if (input.detail) {
        out.feeds = std::move(rows);
        return out;
    }
    if (!input.local.empty()) {
        // A waiting local copy of a posted record (an edit) stands where the server's version did.
        for (auto& row : rows) {
            for (const auto& local : input.local) {
                if (local && sameShareId(*local, *row)) {
                    row = local;
                    break;
                }
            }
        }
        const std::size_t serverRows = rows.size();
        for (const auto& local : input.local) {
            if (!local) continue;
            bool held = false;
            for (std::size_t i = 0; i < serverRows && !held; ++i) held = sameShareId(*rows[i], *local);
            if (!held) rows.push_back(local);
        }
    }
    if (!input.laterPage || !input.previous) {
        sortNewestFirst(rows);
        out.feeds = std::move(rows);
        return out;
    }
    const auto& previous = *input.previous;
    const std::size_t merged = rows.size();
    for (const auto& old : previous) {
        bool held = false;
        for (std::size_t i = 0; i < merged && !held; ++i) held = sameShareId(*rows[i], *old);
        if (!held) rows.push_back(old);
    }
    sortNewestFirst(rows);
    for (std::size_t i = 0; i < previous.size(); ++i) {
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (sameRecord(*rows[j], *previous[i])) {
                if (j != i) out.movedRows.push_back(static_cast<std::int64_t>(i));
                break;
            }
        }
    }
    out.feeds = std::move(rows);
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
