/*
 * Turns the change lists of one batch into lookups by section and row. The constructor pairs the
 * old sections that stay with new ones, then gathers for each section the rows that leave, reload
 * or arrive, and sorts these lists because the lookups search them by halves. A row's new place
 * comes from a recorded move or, failing that, from counting departures before it and arrivals
 * that push it down. Sections out of range read as -1, an empty list or no row.
 */
#include "ui/TableRowMap.h"

#include <algorithm>
#include <limits>

namespace ui {
namespace {

bool contains(const std::vector<std::int64_t>& v, std::int64_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

bool inRange(std::int64_t i, std::size_t size) {
    return i >= 0 && static_cast<std::size_t>(i) < size;
}

void sortAll(std::vector<std::vector<std::int64_t>>& lists) {
    for (auto& l : lists) std::sort(l.begin(), l.end());
}

}  // namespace

const std::vector<std::int64_t> TableRowMap::kNone;

TableRowMap::TableRowMap(const Changes& c) {
    const auto oldCount = static_cast<std::size_t>(std::max<std::int64_t>(0, c.oldSections));
    const auto newCount = static_cast<std::size_t>(std::max<std::int64_t>(0, c.newSections));
    sectionTo_.assign(oldCount, -1);
    sectionFrom_.assign(newCount, -1);
    sectionReloaded_.assign(oldCount, false);
    for (auto s : c.reloadedSections)
        if (inRange(s, oldCount)) sectionReloaded_[static_cast<std::size_t>(s)] = true;
    // Old sections that stay are matched in order with the new sections that were not inserted.
    std::int64_t n = 0;
    // With 4 old sections, section 1 deleted and a new section 0 inserted, old 0 goes to 1, old 2
    // to 2 and old 3 to 3, while old 1 keeps -1.
    for (std::int64_t s = 0; s < static_cast<std::int64_t>(oldCount); ++s) {
        if (contains(c.deletedSections, s)) continue;
        while (contains(c.insertedSections, n)) ++n;
        sectionTo_[static_cast<std::size_t>(s)] = n;
        // A reloaded section keeps its new index but is not named as a source, so its rows are
        // measured afresh. The range test matters because the map is also built for batches that
        // failed their checks.
        if (inRange(n, newCount) && !sectionReloaded_[static_cast<std::size_t>(s)])
            sectionFrom_[static_cast<std::size_t>(n)] = s;
        ++n;
    }
    leaving_.resize(oldCount);
    reloaded_.resize(oldCount);
    arriving_.resize(newCount);
    for (const auto& ip : c.deletes)
        if (inRange(ip.section, oldCount)) leaving_[static_cast<std::size_t>(ip.section)].push_back(ip.row);
    for (const auto& ip : c.reloads)
        if (inRange(ip.section, oldCount)) reloaded_[static_cast<std::size_t>(ip.section)].push_back(ip.row);
    for (const auto& ip : c.inserts)
        if (inRange(ip.section, newCount)) arriving_[static_cast<std::size_t>(ip.section)].push_back(ip.row);
    // A move counts as a departure and an arrival too, so the rows around both ends shift
    // correctly.
    for (const auto& [from, to] : c.moves) {
        moves_[from] = to;
        if (inRange(from.section, oldCount))
            leaving_[static_cast<std::size_t>(from.section)].push_back(from.row);
        if (inRange(to.section, newCount)) arriving_[static_cast<std::size_t>(to.section)].push_back(to.row);
    }
    sortAll(leaving_);
    sortAll(reloaded_);
    sortAll(arriving_);
}

std::int64_t TableRowMap::sectionTo(std::int64_t s) const {
    return inRange(s, sectionTo_.size()) ? sectionTo_[static_cast<std::size_t>(s)] : -1;
}

std::int64_t TableRowMap::sectionFrom(std::int64_t n) const {
    return inRange(n, sectionFrom_.size()) ? sectionFrom_[static_cast<std::size_t>(n)] : -1;
}

const std::vector<std::int64_t>& TableRowMap::leaving(std::int64_t s) const {
    return inRange(s, leaving_.size()) ? leaving_[static_cast<std::size_t>(s)] : kNone;
}

const std::vector<std::int64_t>& TableRowMap::arriving(std::int64_t n) const {
    return inRange(n, arriving_.size()) ? arriving_[static_cast<std::size_t>(n)] : kNone;
}

bool TableRowMap::isReloaded(const IndexPath& old) const {
    if (!inRange(old.section, reloaded_.size())) return false;
    const auto s = static_cast<std::size_t>(old.section);
    return sectionReloaded_[s] || std::binary_search(reloaded_[s].begin(), reloaded_[s].end(), old.row);
}

std::optional<IndexPath> TableRowMap::to(const IndexPath& old) const {
    // Looked up first: a moved row is also in the leaving list and would otherwise be taken for
    // deleted.
    if (auto m = moves_.find(old); m != moves_.end()) return m->second;
    const std::int64_t newS = sectionTo(old.section);
    if (newS < 0 || sectionReloaded_[static_cast<std::size_t>(old.section)]) return std::nullopt;
    const auto& gone = leaving(old.section);
    const auto before = std::lower_bound(gone.begin(), gone.end(), old.row);
    if (before != gone.end() && *before == old.row) return std::nullopt;
    // Its place among the rows that stay, then the place in the new section that many free
    // places down: with taken places t_0 < t_1 < ..., t_i - i free places lie before t_i.
    const std::int64_t rank = old.row - static_cast<std::int64_t>(before - gone.begin());
    const auto& taken = arriving(newS);
    // Finds how many taken places lie at or before the row's final place. With old row 1 gone and
    // new rows 0 and 2 taken, old row 3 has rank 2; both taken places pass the test (0 - 0 and 2 -
    // 1 are at most 2), so lo is 2 and the row lands at 4.
    std::size_t lo = 0, hi = taken.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (taken[mid] - static_cast<std::int64_t>(mid) <= rank)
            lo = mid + 1;
        else
            hi = mid;
    }
    return IndexPath{newS, rank + static_cast<std::int64_t>(lo)};
}

std::int64_t TableRowMap::firstChangedRow(std::int64_t s) const {
    if (!inRange(s, sectionTo_.size()) || sectionTo_[static_cast<std::size_t>(s)] < 0 ||
        sectionReloaded_[static_cast<std::size_t>(s)])
        return 0;
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    const auto& gone = leaving(s);
    const auto& taken = arriving(sectionTo_[static_cast<std::size_t>(s)]);
    const auto& reloaded = reloaded_[static_cast<std::size_t>(s)];
    // The lists are sorted, so their fronts are the smallest. Arrivals are new row numbers and the
    // others old ones, but before the first change the two numberings agree, so they can be
    // compared.
    if (!gone.empty()) first = std::min(first, gone.front());
    if (!taken.empty()) first = std::min(first, taken.front());
    if (!reloaded.empty()) first = std::min(first, reloaded.front());
    return first;
}

}  // namespace ui
