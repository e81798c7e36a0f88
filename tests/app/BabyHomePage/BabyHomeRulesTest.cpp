// The rules of a child's page that need no screen: the merge of server rows with waiting local
// records, their order, day flags and moved rows; the header's numbers; the bar's look for a
// scroll offset; the quiet load errors; the relatives list's height; the settings' flips.
#include <algorithm>

#include <gtest/gtest.h>

#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "ViewControllers/BabyHome/BabyHomeRules.h"

namespace {

// Builds a server item in the shape the merge reads: a nested Share object next to empty Like and
// Comment arrays. The default date puts rows on one day, so a case's order depends on the time it
// passes, not on the date.
json::Value serverRow(std::int64_t id, double time, const char* date = "2026-01-01") {
    return json::Value{{"Share", {{"ShareId", id}, {"Timestamp", time}, {"Date", date}, {"Title", "r"}}},
                       {"Like", json::Value::array()},
                       {"Comment", json::Value::array()}};
}

// Builds a record as the device holds it. Share id 0 means it has not been posted yet, and the
// default status 0 means it is still waiting; a later case passes 2 for a record that has already
// been sent.
std::shared_ptr<Feed> local(std::int64_t shareId, double time, const char* iden, std::int64_t status = 0) {
    auto f = std::make_shared<Feed>();
    auto s = std::make_shared<Share>();
    s->setShareId(shareId);
    s->setTimestamp(time);
    s->setIden(iden);
    s->setStatus(status);
    s->setDate("2026-01-01");
    f->setShare(s);
    return f;
}

// Reduces rows to their share ids so an order can be compared in one line. A row without a share
// becomes -1, which keeps it apart from the 0 of an unposted record.
std::vector<std::int64_t> ids(const std::vector<std::shared_ptr<Feed>>& feeds) {
    std::vector<std::int64_t> out;
    for (const auto& f : feeds) out.push_back(f->share() ? f->share()->shareId() : -1);
    return out;
}

TEST(BabyHomeMerge, ServerRowsAndWaitingRecordsMergeNewestFirst) {
    const std::vector<json::Value> items{serverRow(30, 300), serverRow(20, 200), serverRow(10, 100)};
    babyhome::RebuildInput in;
    // The input holds a pointer to the items, so the vector has to outlive the rebuildRows call.
    in.items = &items;
    in.babyId = "501";
    // An edit waiting to be sent (positive id) replaces its server row; two new records join.
    auto edit = local(20, 200, "edit");
    edit->share()->setTitle("edited");
    // The times 250 and 50 fall between and below the server's 300, 200 and 100. The merged order
    // is therefore 300, 250, 200, 100, 50, which reads as ids 30, 0, 20, 10, 0.
    in.local = {edit, local(0, 250, "a"), local(0, 50, "b")};
    auto out = babyhome::rebuildRows(std::move(in));
    EXPECT_EQ(ids(out.feeds), (std::vector<std::int64_t>{30, 0, 20, 10, 0}));
    // Compares pointers, not contents: the row must be the waiting record itself, so that its
    // edited title is what the page shows.
    EXPECT_EQ(out.feeds[2], edit);
    EXPECT_EQ(out.feeds[1]->share()->iden(), "a");
    EXPECT_TRUE(out.movedRows.empty());
    // Server rows carry the page's child.
    EXPECT_EQ(out.feeds[0]->share()->babyIds(), "501");
}

TEST(BabyHomeMerge, NoChildMeansNoRowsAndTheDetailPageKeepsTheServerRowAlone) {
    const std::vector<json::Value> items{serverRow(7, 1)};
    babyhome::RebuildInput none;
    none.items = &items;
    // babyId was left unset, and that alone empties the result although a server row is present.
    EXPECT_TRUE(babyhome::rebuildRows(std::move(none)).feeds.empty());
    babyhome::RebuildInput detail;
    detail.items = &items;
    detail.babyId = "1";
    detail.detail = true;
    // With time 5 against the server row's 1, this record would come first in an ordinary merge.
    // Its absence from the result shows that the detail flag leaves waiting records out.
    detail.local = {local(0, 5, "x")};
    EXPECT_EQ(ids(babyhome::rebuildRows(std::move(detail)).feeds), (std::vector<std::int64_t>{7}));
}

TEST(BabyHomeMerge, ALaterPageKeepsGoneRowsAndListsTheRowsThatMoved) {
    // Shown: 50, 40, a record posted meanwhile (id 35, no longer waiting, not yet on a page).
    std::vector<std::shared_ptr<Feed>> previous{local(50, 500, "p50"), local(40, 400, "p40"),
                                                local(35, 350, "p35", 2)};
    // The pages now hold 50, a newer 60 and 40.
    const std::vector<json::Value> items{serverRow(50, 500), serverRow(60, 600), serverRow(40, 400)};
    babyhome::RebuildInput in;
    in.items = &items;
    in.babyId = "1";
    in.previous = &previous;
    in.laterPage = true;
    auto out = babyhome::rebuildRows(std::move(in));
    EXPECT_EQ(ids(out.feeds), (std::vector<std::int64_t>{60, 50, 40, 35}));
    // Row 35 is on no page, so it has to be carried over from the previous list as the same
    // object.
    EXPECT_EQ(out.feeds[3], previous[2]);
    // A moved row is an index of the old list that now shows another id: 60 for 50, 50 for 40, 40
    // for 35. Index 3 lies past the old end of three rows, so it counts as added, not moved.
    EXPECT_EQ(out.movedRows, (std::vector<std::int64_t>{0, 1, 2}));

    // Only older records added: nothing moved.
    std::vector<std::shared_ptr<Feed>> shown{local(50, 500, "x"), local(40, 400, "y")};
    const std::vector<json::Value> more{serverRow(50, 500), serverRow(40, 400), serverRow(30, 300)};
    babyhome::RebuildInput older;
    older.items = &more;
    older.babyId = "1";
    older.previous = &shown;
    older.laterPage = true;
    // Row 30 lands at index 2, beyond the two rows shown before, while 50 and 40 keep indexes 0
    // and 1.
    EXPECT_TRUE(babyhome::rebuildRows(std::move(older)).movedRows.empty());
}

// A later page against rows built before: the held rows keep their entries and only the page's
// rows are made, placed by their time; what a waiting record or a row of the page stands for is
// found by its share id.
TEST(BabyHomeMerge, ALaterPageMakesOnlyItsOwnRowsAndPlacesThemByKey) {
    struct Case {
        const char* name;
        std::vector<json::Value> page;             // after the held rows 50 and 40
        std::vector<std::shared_ptr<Feed>> local;  // waiting on the device
        std::vector<std::shared_ptr<Feed>> extra;  // shown after the held rows, standing for none
        std::vector<std::int64_t> expected, moved;
        std::vector<bool> heldKept;  // whether rows 50 and 40 keep their entries
    };
    // Makes an edit of a posted record. The positive id ties it to its server row, and the key
    // built from the id, such as "edit40", differs from the other keys in the table.
    auto edit = [](std::int64_t id, double time) {
        auto e = local(id, time, ("edit" + std::to_string(id)).c_str());
        e->share()->setTitle("edited");
        return e;
    };
    // In the newer edit case, time 600 beats row 50's 500, so 40 goes first and both old indexes
    // change, giving moved {0, 1}. The edit also replaces the held entry of 40, hence {true,
    // false}. The repeated id 30 shows that rebuildRows does not drop repeats within a page by
    // itself.
    const std::vector<Case> cases = {
        {"older rows follow",
         {serverRow(30, 300), serverRow(20, 200)},
         {},
         {},
         {50, 40, 30, 20},
         {},
         {true, true}},
        {"a row between held ones moves those below",
         {serverRow(45, 450)},
         {},
         {},
         {50, 45, 40},
         {1},
         {true, true}},
        {"the same id twice in a page is kept twice",
         {serverRow(30, 300), serverRow(30, 300)},
         {},
         {},
         {50, 40, 30, 30},
         {},
         {true, true}},
        {"an edit of a held row stands in its place",
         {serverRow(30, 300)},
         {edit(40, 400)},
         {},
         {50, 40, 30},
         {},
         {true, false}},
        {"an edit that is newer moves to the top",
         {serverRow(30, 300)},
         {edit(40, 600)},
         {},
         {40, 50, 30},
         {0, 1},
         {true, false}},
        {"an edit of a page row stands for it",
         {serverRow(30, 300)},
         {edit(30, 300)},
         {},
         {50, 40, 30},
         {},
         {true, true}},
        {"a waiting record shown before is the query's again",
         {serverRow(30, 300)},
         {local(0, 350, "w")},
         {local(0, 350, "w")},
         {50, 40, 0, 30},
         {},
         {true, true}},
        {"a record posted meanwhile gives way to its server row",
         {serverRow(35, 350), serverRow(30, 300)},
         {},
         {local(35, 350, "posted", 2)},
         {50, 40, 35, 30},
         {},
         {true, true}},
        {"a row no page holds stays",
         {serverRow(20, 200)},
         {},
         {local(35, 350, "posted", 2)},
         {50, 40, 35, 20},
         {},
         {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<json::Value> items{serverRow(50, 500), serverRow(40, 400)};
        babyhome::RebuildInput first;
        first.items = &items;
        first.babyId = "1";
        auto shown = babyhome::rebuildRows(std::move(first)).feeds;
        // Copied before the extras join, so it names just the rows for 50 and 40. The copy shares
        // their pointers, which lets the check below recognise the very same entries.
        const auto held = shown;
        for (const auto& e : c.extra) shown.push_back(e);
        // The page goes after the two held items, because heldItems counts from the front of this
        // list.
        for (const auto& row : c.page) items.push_back(row);
        babyhome::RebuildInput in;
        in.items = &items;
        in.babyId = "1";
        in.local = c.local;
        in.previous = &shown;
        in.laterPage = true;
        // Says that the first two items already have rows in previous. Extras are not counted:
        // with one extra, previous has three rows and this is still 2.
        in.heldItems = 2;
        auto out = babyhome::rebuildRows(std::move(in));
        EXPECT_EQ(ids(out.feeds), c.expected);
        EXPECT_EQ(out.movedRows, c.moved);
        for (std::size_t h = 0; h < held.size(); ++h) {
            // Searches by pointer, so a row made afresh for the same id would count as not kept.
            const bool kept = std::find(out.feeds.begin(), out.feeds.end(), held[h]) != out.feeds.end();
            EXPECT_EQ(kept, c.heldKept[h]) << "held row " << h;
        }
        for (const auto& l : c.local) {
            // For the record shown before, the old row and the waiting one share the key "w" but
            // are separate objects. The id check allows a single 0, and this check proves that it
            // is the newly queried object.
            EXPECT_EQ(std::count(out.feeds.begin(), out.feeds.end(), l), 1) << "the waiting record once";
        }
    }
}

// sameShareId compares ids alone, so two unposted records match on 0. sameRecord asks for the same
// local key or the same positive id, which keeps unposted records apart and still joins a record
// to its posted form, as with key "x" under ids 0 and 5.
TEST(BabyHomeMerge, SameRecordAndSameShareIdTests) {
    struct Case {
        std::shared_ptr<Feed> a, b;
        bool sameShareId, sameRecord;
    };
    auto bare = std::make_shared<Feed>();
    const Case cases[] = {
        {local(0, 1, "x"), local(0, 2, "y"), true, false},  // two unposted records
        {local(0, 1, "x"), local(5, 2, "x"), false, true},  // the same local key
        {local(9, 1, "x"), local(9, 2, "y"), true, true},   // the same positive id
        {bare, std::make_shared<Feed>(), true, true},       // two rows without a record
        {bare, local(0, 1, "x"), false, false},             // one without
    };
    for (const auto& c : cases) {
        EXPECT_EQ(babyhome::sameShareId(*c.a, *c.b), c.sameShareId);
        EXPECT_EQ(babyhome::sameRecord(*c.a, *c.b), c.sameRecord);
    }
}

TEST(BabyHomeMerge, LaterPageSurvivorsDropRowsAlreadyHeld) {
    // The second held row has an empty Share and the page's last row has no Share at all. Both
    // count as having no id, so the later one is treated as a repeat.
    const std::vector<json::Value> held{serverRow(1, 1), json::Value{{"Share", json::Value::object()}}};
    const std::vector<json::Value> page{serverRow(1, 1), serverRow(2, 2), json::Value::object()};
    auto kept = babyhome::laterPageSurvivors(held, page);
    ASSERT_EQ(kept.size(), 1u);  // the repeat of 1 and the second row without an id go
    EXPECT_EQ(babyhome::rowShareId(kept[0]), 2);
}

TEST(BabyHomeMerge, DayFlagsMarkTheFirstRowAndEachNewDay) {
    auto a = local(1, 3, "a"), b = local(2, 2, "b"), c = local(3, 1, "c");
    c->share()->setDate("2025-12-31");
    const std::vector<std::shared_ptr<Feed>> feeds{a, b, c};
    // The first flag marks the top row, the second a date that differs from the row above. The top
    // row has nothing above it and leaves the second flag down. Row 1 has another time but the
    // same date, so it raises neither.
    EXPECT_EQ(babyhome::rowFlags(feeds, 0), (babyhome::RowFlags{true, false}));
    EXPECT_EQ(babyhome::rowFlags(feeds, 1), (babyhome::RowFlags{false, false}));
    EXPECT_EQ(babyhome::rowFlags(feeds, 2), (babyhome::RowFlags{false, true}));
}

TEST(BabyHomeRules, HeaderNumbersFollowTheAcceptedRecordOfThisChildOnly) {
    // babyid is a comma-separated list that is matched by whole entries. "1" and "2" occur inside
    // "12", and "31" contains "3", yet none of them is an entry, so they get no numbers.
    const json::Value info{{"babyid", "3,12"}, {"FeedCount", 8}, {"HappinessNum", 120},
                           {"Rank", 2},        {"Height", 75.5}, {"Weight", 9.8}};
    for (const char* other : {"1", "2", "31"}) EXPECT_FALSE(babyhome::headerNumbers(info, other)) << other;
    auto n = babyhome::headerNumbers(info, "12");
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, (babyhome::HeaderNumbers{"记录 8", "成长值 120", "排名 2", "75.5CM 9.8KG"}));
    struct Case {
        json::Value h, w;
        const char* desc;
    };
    // The prompt appears only when both values are zero. A single zero is printed as 0, and the
    // text "x" is passed through as written instead of being read as zero.
    const Case cases[] = {{0, 0, "快去记录身高体重吧"}, {0, 8.5, "0CM 8.5KG"}, {"x", 0, "xCM 0KG"}};
    for (const auto& c : cases) {
        // Each case changes its own copy, so no height or weight leaks into the next one.
        json::Value u = info;
        u["Height"] = c.h;
        u["Weight"] = c.w;
        EXPECT_EQ(babyhome::headerNumbers(u, "3")->desc, c.desc);
    }
}

TEST(BabyHomeRules, HeightWeightLineAndNoticeTip) {
    EXPECT_EQ(babyhome::heightWeightTitle(json::Value::object()), "快去记录身高体重吧");
    // This line adds no units, and the separating space stays even when the weight is absent.
    EXPECT_EQ(babyhome::heightWeightTitle(json::Value{{"Height", "75"}}), "75 ");
    EXPECT_EQ(babyhome::heightWeightTitle(json::Value{{"Height", "75"}, {"Weight", "9"}}), "75 9");
    EXPECT_EQ(babyhome::noticeTipText(1), "小孩有1条新消息");
}

TEST(BabyHomeRules, ScrollOffsetGivesTheBarTintStatusBarAndPull) {
    struct Case {
        double y, alpha, imageAlpha, grey;
        bool light, pulled;
        double pull;
    };
    // Alpha is the offset divided by 100, capped at 1 but left negative above the top: -30 gives
    // -0.3. The image's alpha and the grey are 1 minus that, held at 1 while pulling. The status
    // bar is still light at 50 and dark at 60.
    const Case cases[] = {
        {0, 0, 1, 1, true, false, 0},         {50, 0.5, 0.5, 0.5, true, false, 0},
        {60, 0.6, 0.4, 0.4, false, false, 0}, {100, 1, 0, 0, false, false, 0},
        {300, 1, 0, 0, false, false, 0},      {-30, -0.3, 1, 1, true, true, 84},
    };
    for (const auto& c : cases) {
        const auto look = babyhome::barLook(c.y);
        EXPECT_NEAR(look.alphaValue, c.alpha, 1e-6) << c.y;
        EXPECT_NEAR(look.imageAlpha, c.imageAlpha, 1e-6) << c.y;
        EXPECT_NEAR(look.tintGrey, c.grey, 1e-6) << c.y;
        EXPECT_EQ(look.lightStatusBar, c.light) << c.y;
        EXPECT_EQ(look.pulled, c.pulled) << c.y;
        EXPECT_NEAR(look.pull, c.pull, 1e-6) << c.y;
    }
    // A pull of 84 for 30 points is 2.8 a point; at that rate 36 points give 100.8, just past 100.
    EXPECT_GT(babyhome::barLook(-36).pull, 100);
}

TEST(BabyHomeRules, QuietErrorsByModeListHeightsGuidesAndFlips) {
    struct Case {
        std::int64_t type, code;
        bool quiet;
    };
    // The same code can be quiet in one mode and shown in another: 201 is quiet in mode 1 but not
    // in 0, and 203 the other way round. Mode 2 shows 202, which both of the others hide.
    const Case cases[] = {{1, 201, true}, {1, 202, true},  {1, 203, false}, {0, 202, true},
                          {0, 203, true}, {0, 201, false}, {2, 202, false}, {0, 500, false}};
    for (const auto& c : cases)
        EXPECT_EQ(babyhome::isQuietError(c.type, c.code), c.quiet) << c.type << c.code;
    EXPECT_EQ(babyhome::remindListHeight(3), 150);
    EXPECT_EQ(babyhome::remindListHeight(2), 100);
    // Rows take 50 each up to a ceiling of 250, so eight relatives get the height of five.
    EXPECT_EQ(babyhome::remindListHeight(8), 250);
    EXPECT_EQ(babyhome::guideImages("iPhone 6").record, "babyHomePageRecordGuid_6.png");
    EXPECT_EQ(babyhome::guideImages("iPhone 5s").recordWithNews, "babyHomePageGuidHasNews_5s");
    EXPECT_EQ(babyhome::guideImages("iPhone 6s Plus").like, "babyHomePageZanGuid_6s.png");
    EXPECT_EQ(babyhome::guideImages("iPhone 4s").recordWithNews, "babyHomePageGuidHasNews_4s.png");
    // Only "0" counts as off in a flip and a restore; an empty (unloaded) flag flips to off.
    EXPECT_EQ(babyhome::flippedFlag("0"), "1");
    EXPECT_EQ(babyhome::flippedFlag("1"), "0");
    EXPECT_EQ(babyhome::flippedFlag(""), "0");
    EXPECT_FALSE(babyhome::restoredSwitchOn("0"));
    // An empty flag reads as on, which agrees with its flip giving "0" above.
    EXPECT_TRUE(babyhome::restoredSwitchOn(""));
}

}  // namespace
