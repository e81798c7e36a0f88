/*
 * Checks ui::TableRowMap, which tells where the rows of a table end up after an update, against a
 * slow placement that visits the old rows one by one. The first test builds random change sets
 * that do not contradict themselves, hands each to both, and compares the answers row by row. One
 * generator with a fixed seed feeds all its trials, so a trial can only be repeated by running
 * those before it too. The second test pins the result for rows added far down one section.
 */
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ui/TableRowMap.h"

namespace {

using ui::IndexPath;
using ui::TableRowMap;

bool has(const std::vector<std::int64_t>& v, std::int64_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Every old row's new place, worked out row by row: old sections that stay are matched in order
// with the new sections not inserted, and in each the rows that stay fill, in order, the places
// no inserted or moved-in row takes.
std::map<IndexPath, IndexPath> placeRowByRow(const TableRowMap::Changes& c,
                                             const std::vector<std::int64_t>& oldRows) {
    std::map<IndexPath, IndexPath> out;
    // Moves go in first: the row loop below then skips their sources through out.count, and a row
    // moved out of a reloaded section still keeps its target.
    for (const auto& [from, to] : c.moves) out[from] = to;
    std::int64_t n = 0;
    for (std::int64_t s = 0; s < c.oldSections; ++s) {
        // A deleted section uses up no new number. With three old sections, 0 deleted and new
        // section 1 inserted, old 1 becomes 0, then n steps over 1 and old 2 becomes 2.
        if (has(c.deletedSections, s)) continue;
        while (has(c.insertedSections, n)) ++n;
        const std::int64_t newS = n++;
        // The reloaded section has already taken its number, so the sections after it still pair
        // up correctly; its unmoved rows get no entry.
        if (has(c.reloadedSections, s)) continue;
        auto taken = [&](std::int64_t r) {
            const IndexPath ip{newS, r};
            if (std::find(c.inserts.begin(), c.inserts.end(), ip) != c.inserts.end()) return true;
            return std::any_of(c.moves.begin(), c.moves.end(), [&](const auto& m) { return m.second == ip; });
        };
        std::int64_t next = 0;
        for (std::int64_t r = 0; r < oldRows[static_cast<std::size_t>(s)]; ++r) {
            const IndexPath ip{s, r};
            if (std::find(c.deletes.begin(), c.deletes.end(), ip) != c.deletes.end() || out.count(ip))
                continue;
            while (taken(next)) ++next;
            // With three old rows, row 0 deleted and an insertion at row 1, old row 1 goes to 0,
            // next steps over the taken 1, and old row 2 goes to 2.
            out[ip] = IndexPath{newS, next++};
        }
    }
    return out;
}

TEST(TableRowMapTest, PlacesEveryRowAsARowByRowPlacementDoes) {
    std::mt19937 random(20261229);
    // Draws from 0 to n - 1, so n must be at least 1; the callers skip empty sections and updates
    // that leave no section.
    auto below = [&](std::int64_t n) {
        return std::uniform_int_distribution<std::int64_t>(0, n - 1)(random);
    };
    for (int trial = 0; trial < 400; ++trial) {
        TableRowMap::Changes c;
        c.oldSections = 1 + below(4);
        std::vector<std::int64_t> oldRows;
        for (std::int64_t s = 0; s < c.oldSections; ++s) oldRows.push_back(below(12));
        for (std::int64_t s = 0; s < c.oldSections; ++s) {
            if (below(6) == 0)
                c.deletedSections.push_back(s);
            else if (below(8) == 0)
                c.reloadedSections.push_back(s);
        }
        const std::int64_t inserted = below(3);
        c.newSections = c.oldSections - static_cast<std::int64_t>(c.deletedSections.size()) + inserted;
        std::set<std::int64_t> newSections;
        // The loop ends because newSections counts the inserted sections too, so there are always
        // enough distinct numbers to draw. The set also yields them in ascending order.
        while (static_cast<std::int64_t>(newSections.size()) < inserted)
            newSections.insert(below(c.newSections));
        c.insertedSections.assign(newSections.begin(), newSections.end());
        if (c.newSections == 0) continue;
        std::set<IndexPath> gone, arriving;
        for (std::int64_t k = below(8); k > 0; --k) {
            const std::int64_t s = below(c.oldSections);
            if (has(c.deletedSections, s) || oldRows[static_cast<std::size_t>(s)] == 0) continue;
            const IndexPath ip{s, below(oldRows[static_cast<std::size_t>(s)])};
            // An old row may leave only once, either by a deletion or by a move.
            if (!gone.insert(ip).second) continue;
            if (below(3) == 0) {
                // The target row is not held to the new section's length; placeRowByRow does not
                // use that length either.
                const IndexPath to{below(c.newSections), below(14)};
                // When the target is already taken the row is deleted instead, since it is in gone
                // by now and must leave somehow.
                if (arriving.insert(to).second)
                    c.moves.emplace_back(ip, to);
                else
                    c.deletes.push_back(ip);
            } else {
                c.deletes.push_back(ip);
            }
        }
        for (std::int64_t k = below(8); k > 0; --k) {
            const IndexPath ip{below(c.newSections), below(14)};
            // Sharing arriving with the moves keeps an insertion off a move's target.
            if (arriving.insert(ip).second) c.inserts.push_back(ip);
        }
        for (std::int64_t k = below(3); k > 0; --k) {
            const std::int64_t s = below(c.oldSections);
            if (oldRows[static_cast<std::size_t>(s)] == 0) continue;
            const IndexPath ip{s, below(oldRows[static_cast<std::size_t>(s)])};
            // A reload must not name a deleted or moved row, but it may fall in a deleted or
            // reloaded section.
            if (!gone.count(ip) && std::find(c.reloads.begin(), c.reloads.end(), ip) == c.reloads.end())
                c.reloads.push_back(ip);
        }

        const TableRowMap map(c);
        const auto expected = placeRowByRow(c, oldRows);
        for (std::int64_t s = 0; s < c.oldSections; ++s) {
            const std::int64_t unchanged = map.firstChangedRow(s);
            for (std::int64_t r = 0; r < oldRows[static_cast<std::size_t>(s)]; ++r) {
                const IndexPath ip{s, r};
                const auto found = expected.find(ip);
                const auto got = map.to(ip);
                // This has to stop the test on a mismatch, because found is dereferenced below
                // whenever the map gives a place.
                ASSERT_EQ(got.has_value(), found != expected.end())
                    << "trial " << trial << " row " << ip.toString();
                if (got) {
                    EXPECT_EQ(*got, found->second) << "trial " << trial << " row " << ip.toString();
                }
                EXPECT_EQ(map.isReloaded(ip),
                          has(c.reloadedSections, s) ||
                              std::find(c.reloads.begin(), c.reloads.end(), ip) != c.reloads.end());
                // Rows before the first change stay at their row with their content.
                if (r < unchanged) {
                    ASSERT_TRUE(got) << "trial " << trial << " row " << ip.toString();
                    EXPECT_EQ(got->row, r);
                    EXPECT_FALSE(map.isReloaded(ip));
                }
            }
        }
    }
}

TEST(TableRowMapTest, RowsAddedAtTheEndLeaveEveryOtherRowInPlace) {
    TableRowMap::Changes c;
    c.oldSections = c.newSections = 1;
    for (std::int64_t r = 3000; r < 3010; ++r) c.inserts.push_back(IndexPath{0, r});
    const TableRowMap map(c);
    EXPECT_EQ(map.firstChangedRow(0), 3000);
    EXPECT_EQ(map.to(IndexPath{0, 2999}), (IndexPath{0, 2999}));
    EXPECT_EQ(map.sectionFrom(0), 0);
}

}  // namespace
