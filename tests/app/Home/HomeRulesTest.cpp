// The home tab's rules, without a screen: counts read as whole numbers, the rows, the
// first tab's badge, the child marks, the selected child, the card texts, the
// carousel placement, the header's geometry by width and offset, the bar fade, the
// pull and the title cross-fade.
#include <limits>

#include <gtest/gtest.h>

#include "ViewControllers/Home/HomeRules.h"

namespace {

using home::NoticeTable;

// Text and JSON numbers go through the same rule: spaces round the digits are allowed, trailing
// letters, booleans and fractions are not. So " 7 " gives 7 and 2.0 gives 2, while "1a", true and
// 2.5 give no value at all, which callers can tell apart from a real 0.
TEST(HomeRulesTest, CountsAndFlagsReadAsWholeNumbersOrNone) {
    const struct {
        json::Value value;
        std::optional<std::int64_t> expected;
    } cases[] = {{"1", 1},
                 {1, 1},
                 {"0", 0},
                 {" 7 ", 7},
                 {"-2", -2},
                 {"1a", {}},
                 {"true", {}},
                 {"", {}},
                 {nullptr, {}},
                 {true, {}},
                 {2.0, 2},
                 {2.5, {}},
                 // Past 2^63 a server's count is the largest whole number, not undefined.
                 {1e19, std::numeric_limits<std::int64_t>::max()},
                 {-1e19, std::numeric_limits<std::int64_t>::min()},
                 {1e18, 1000000000000000000},
                 {json::Value::object(), {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(json::dump(c.value));
        EXPECT_EQ(home::wholeNumber(c.value), c.expected);
    }
}

TEST(HomeRulesTest, RowsCopyEachChildsCountsOrTheNoChildRow) {
    // The ids arrive both as numbers and as text, yet land in one table. Three entries make two
    // keys, because the third repeats child 1 and replaces its "3" and "1" with 5 and 0.
    const NoticeTable notices = home::noticeTable(json::Value::parse(
        R"([{"BabyId": 1, "Num": "3", "IsNew": "1"}, {"BabyId": "2"}, {"BabyId": 1, "Num": 5, "IsNew": 0}])"));
    // A later entry of the same child wins.
    ASSERT_EQ(notices.size(), 2u);
    // The first child brings its own Num "9" and cellClass "x" so that the test shows both being
    // overwritten, by the table's 5 and by the row's cell class.
    const std::vector<json::Value> babys{{{"BabyId", 1}, {"Num", "9"}, {"cellClass", "x"}},
                                         {{"BabyId", 2}},
                                         {{"BabyId", 3}, {"BabyName", "c"}}};
    const auto rows = home::buildHomeRows(babys, notices);
    ASSERT_EQ(rows.size(), 3u);
    // The value is copied with its JSON type: the number 5 stays a number here, whereas the
    // default for a child without an entry, checked further down, is the text "0".
    EXPECT_EQ(rows[0]["Num"], 5);
    EXPECT_EQ(rows[0]["IsNew"], 0);
    EXPECT_EQ(rows[0]["cellClass"], "HomeCell");
    // An entry without a count copies the null it holds.
    EXPECT_TRUE(rows[1]["Num"].is_null());
    // Child 3 has no entry in the table, which differs from child 2, whose entry exists but lacks
    // a count. Only the missing entry gets the "0" defaults; the child's other fields, such as its
    // name, pass through.
    EXPECT_EQ(rows[2]["Num"], "0");
    EXPECT_EQ(rows[2]["IsNew"], "0");
    EXPECT_EQ(rows[2]["BabyName"], "c");

    // The table still holds two entries here, but rows are made from the children alone, so an
    // empty list yields one placeholder row and no leftovers from the notices.
    const auto none = home::buildHomeRows({}, notices);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], (json::Value{{"cellClass", "HomeEmptyCell"}}));
}

TEST(HomeRulesTest, TheFirstTabShowsANumberOrADotNeverBoth) {
    const NoticeTable isNew{{"1", {{"IsNew", "1"}}}};
    // Only a flag that reads as 1 counts as new. The values "0", "2" and "true" are spread over
    // three children to show that none of them raises the dot.
    const NoticeTable notNew{{"1", {{"IsNew", "0"}}}, {"2", {{"IsNew", "2"}}}, {"3", {{"IsNew", "true"}}}};
    const NoticeTable numberNew{{"1", {{"IsNew", 1}}}};
    const struct {
        const char* name;
        std::int64_t total;
        NoticeTable notices;
        home::TabBadge expected;
    } cases[] = {
        {"nothing", 0, notNew, {std::nullopt, false}},
        {"new only", 0, isNew, {std::nullopt, true}},
        {"new as a number", 0, numberNew, {std::nullopt, true}},
        {"a count hides the dot", 1, isNew, {"1", false}},
        {"99", 99, {}, {"99", false}},
        {"100", 100, {}, {"99+", false}},
        {"150", 150, {}, {"99+", false}},
        {"below zero", -2, {}, {std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A total of 1 or more is written out up to 99 and becomes "99+" from 100. The dot is
        // considered only when no number is shown, so a total of 0 with a new flag gives the dot,
        // and a negative total without flags gives neither.
        EXPECT_EQ(home::homeTabBadge(c.total, c.notices), c.expected);
    }
}

TEST(HomeRulesTest, ChildMarksPreferTheCountOverTheDot) {
    const struct {
        json::Value num, isNew;
        // The expected pair is the number to draw and whether to draw the dot. A count of "3" with
        // the flag set gives {3, false}; an unreadable count such as "abc" acts as 0 and lets the
        // flag decide.
        home::ChildMark expected;
    } cases[] = {{"3", "1", {3, false}},   {"0", "1", {0, true}}, {nullptr, "0", {0, false}},
                 {"abc", "0", {0, false}}, {"abc", 1, {0, true}}, {"0", "0", {0, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(json::dump(c.num) + " " + json::dump(c.isNew));
        EXPECT_EQ(home::childMark(c.num, c.isNew), c.expected);
    }
}

TEST(HomeRulesTest, ClearingAChildLowersTheTotalOnlyByACountItHas) {
    const struct {
        const char* name;
        json::Value entry;
        // The total is lowered by the child's count without stopping at zero: 5 - 3 = 2, but 2 - 5
        // = -3. A total that is already 0 is left alone, so clearing a count of 4 does not make it
        // -4.
        std::int64_t total, expectedTotal;
        bool changed;
    } cases[] = {
        {"count and flag", {{"Num", "3"}, {"IsNew", "1"}}, 5, 2, true},
        {"more than the total", {{"Num", "5"}, {"IsNew", "0"}}, 2, -3, true},
        {"empty count", {{"Num", ""}, {"IsNew", "0"}}, 4, 4, true},
        {"total already 0", {{"Num", "4"}, {"IsNew", "1"}}, 0, 0, true},
        {"already cleared", {{"Num", "0"}, {"IsNew", "0"}}, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own table and its own copy of the total, because the call changes
        // both in place.
        NoticeTable t{{"7", c.entry}};
        std::int64_t total = c.total;
        // The return value says whether the entry changed, not whether the total did: an empty
        // count with a total of 4 leaves the total at 4 but still returns true, as the entry is
        // rewritten to "0". An entry already at "0" and "0" returns false.
        EXPECT_EQ(home::clearChildCounts(t, "7", total), c.changed);
        EXPECT_EQ(total, c.expectedTotal);
        if (c.changed) {
            EXPECT_EQ(t["7"], (json::Value{{"Num", "0"}, {"IsNew", "0"}}));
        }
    }
    NoticeTable t;
    std::int64_t total = 3;
    // A child the table does not know is reported as unchanged.
    EXPECT_FALSE(home::clearChildCounts(t, "8", total));
}

TEST(HomeRulesTest, TheStoredChildIsSelectedElseTheMiddleOne) {
    auto rows = [](std::initializer_list<json::Value> ids) {
        std::vector<json::Value> out;
        for (const auto& id : ids) out.push_back({{"BabyId", id}});
        return out;
    };
    // Without a stored child: the middle one, the left of two.
    const std::size_t middles[] = {0, 0, 1, 1, 2, 2, 3};
    for (std::size_t n = 1; n <= 7; ++n) {
        std::vector<json::Value> list;
        // Ids start at 10 so that an id can't be mistaken for an index: with four children the
        // index is 1 and the id to store is "11".
        for (std::size_t i = 0; i < n; ++i) list.push_back({{"BabyId", static_cast<int>(i + 10)}});
        const auto s = home::selectChild(list, std::nullopt);
        EXPECT_EQ(s.index, middles[n - 1]) << n;
        EXPECT_EQ(s.store, std::to_string(middles[n - 1] + 10));
    }
    // The stored id is text while the rows hold numbers, so the match is made on the text form.
    // With 502 listed twice, the first one is taken.
    auto matched = home::selectChild(rows({501, 502, 502}), std::string("502"));
    EXPECT_EQ(matched.index, 1u);
    EXPECT_FALSE(matched.store);  // the stored value stays as it was
    // A stored id that is no longer in the list is treated like no stored id: of three rows the
    // middle one, index 1, is chosen and its id is handed back to replace the old one.
    auto gone = home::selectChild(rows({501, 502, 503}), std::string("999"));
    EXPECT_EQ(gone.index, 1u);
    EXPECT_EQ(gone.store, "502");
}

TEST(HomeRulesTest, CardTextsAndTheAgeLine) {
    const auto full = home::cardTexts({{"AgeInfo", "2岁"},
                                       {"Height", "94.5"},
                                       {"Weight", 13.6},
                                       {"ShareCount", 3},
                                       {"HappinessNum", "41"},
                                       {"Rank", 6},
                                       {"LikeStatus", 1}});
    EXPECT_EQ(full.heightAndWeight, "94.5  13.6");
    EXPECT_EQ(full.record, "记录 3");
    EXPECT_EQ(full.ranking, "排名6");
    EXPECT_EQ(full.zanStatus, "1");
    EXPECT_EQ(home::ageLine(full.age, full.heightAndWeight), "2岁  94.5  13.6");
    // Missing fields become empty text while the fixed parts stay, so a height without a weight
    // keeps its two separating spaces at the end.
    const auto bare = home::cardTexts({{"AgeInfo", "1岁"}, {"Height", "98"}});
    EXPECT_EQ(bare.heightAndWeight, "98  ");
    EXPECT_EQ(bare.record, "记录 ");
    EXPECT_EQ(bare.ranking, "排名");
    // Two spaces are what height and weight join to when both are missing. This counts as empty,
    // just like "", and brings the prompt to record them.
    EXPECT_EQ(home::ageLine("1岁", "  "), "1岁  快去记录身高体重吧");
    EXPECT_EQ(home::ageLine("1岁", ""), "1岁  快去记录身高体重吧");
    // With only the second value present the text is not blank, so it is kept untrimmed: two
    // spaces from the age line plus the two already in front of 98 make four.
    EXPECT_EQ(home::ageLine("1岁", "  98"), "1岁    98");
}

TEST(HomeRulesTest, CarouselItemsShrinkAwayFromTheCentre) {
    const struct {
        double o, s, tx, ty;
    } cases[] = {{0, 1.0, 1.8, 9.15}, {0.5, 0.85, 43.6, 4.575}, {-0.5, 0.85, -41.8, 4.575}, {1, 0.7, 85.4, 0},
                 {-1, 0.7, -85.4, 0}, {2, 0.7, 170.8, 0},       {3, 0.7, 256.2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.o);
        // The scale is 1 - 0.3 x |offset|, held at 0.7 from one item away. The sideways shift is
        // 85.4 per item plus 1.8 x (1 - |offset|) near the centre: at 0.5 it is 42.7 + 0.9 = 43.6,
        // at -0.5 it is -42.7 + 0.9 = -41.8. The vertical shift falls from 9.15 to 0 over the same
        // distance.
        const auto p = home::carouselPlacement(c.o);
        EXPECT_NEAR(p.scale, c.s, 1e-9);
        EXPECT_NEAR(p.tx, c.tx, 1e-9);
        EXPECT_NEAR(p.ty, c.ty, 1e-9);
    }
    // Scaled, then moved in the scaled item's coordinates: the shift on screen is s x (tx, ty).
    const auto t = home::carouselTransform(0.5, gfx::AffineTransform::identity());
    // Scaling leaves the origin where it is, so the point it maps to shows the shift alone: 0.85 x
    // 43.6 = 37.06 across. Had the move been applied before the scale, the result would be 43.6.
    const auto centre = t.apply(gfx::Point{0, 0});
    EXPECT_NEAR(centre.x, 0.85 * 43.6, 1e-9);
    EXPECT_NEAR(centre.y, 0.85 * 4.575, 1e-9);
}

// The no-child row under the no-child header: its invitation button ends clear above the tab
// bar (49 high at the screen's bottom) on each phone, the 320-point one included, where the row
// itself reaches under the bar; the block keeps inside the row.
TEST(HomeRulesTest, TheNoChildRowsButtonEndsAboveTheTabBarOnEveryWidth) {
    const struct { double width, screenHeight; } phones[] = {{320, 568}, {375, 667}, {414, 736}};
    for (const auto& phone : phones) {
        SCOPED_TRACE(phone.width);
        // At 320 wide the row is 239 high and starts under a 294 header, so it ends at 533, below
        // the tab bar's top at 519. The button, 36 high, must end by 511, which leaves its top at
        // most 181 into the row.
        const double row = phone.width * 478 / 640;
        const auto l = home::emptyRowLayout(row);
        const double buttonBottom = home::headerHeight(phone.width) + l.buttonY + 36;
        EXPECT_LE(buttonBottom, phone.screenHeight - 49 - 8);
        EXPECT_GE(l.pictureY, 0);
        EXPECT_LE(l.buttonY + 36, row);
    }
}

TEST(HomeRulesTest, HeaderGeometryFollowsWidthAndOffset) {
    EXPECT_EQ(home::headerHeight(320), 294);
    EXPECT_EQ(home::headerHeight(375), 345);
    EXPECT_EQ(home::headerHeight(414), 380);
    const struct {
        double w, y;
        bool applies;
        // The container starts at the scroll offset and its bottom stays at the header's height:
        // at -100 it is 345 + 100 = 445 high, at 291 it is 54. No geometry is given once only 53
        // or less would remain, as at 292, nor for a pull as far as -300.
        gfx::Rect container;
        double carousel, cards, button;
    } cases[] = {
        {375, 0, true, {0, 0, 375, 345}, 64, 259, 285},
        {375, -100, true, {0, -100, 375, 445}, 164, 359, 385},
        {375, -254, true, {0, -254, 375, 599}, 318, 513, 539},
        {375, 291, true, {0, 291, 375, 54}, -227, -32, -6},
        {375, -300, false, {}, 0, 0, 0},
        {375, 292, false, {}, 0, 0, 0},
        {320, 0, true, {0, 0, 320, 294}, 68, 208, 234},
        {320, 240.4, true, {0, 240.4, 320, 53.6}, -172.4, -32.4, -6.4},
        {320, 241, false, {}, 0, 0, 0},
        {414, 0, true, {0, 0, 414, 380}, 60, 294, 320},
        {414, 327, false, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " at " + std::to_string(c.y));
        const auto g = home::headerGeometry(c.w, c.y);
        ASSERT_EQ(g.has_value(), c.applies);
        // The cases without geometry end here, as there is no value to read below.
        if (!g) continue;
        // The three positions inside the container move against the offset by the same amount: at
        // 375 wide and -100, the carousel goes from 64 to 164, the cards from 259 to 359. The
        // button stays 26 below the cards' top.
        EXPECT_NEAR(g->container.origin.y, c.container.origin.y, 1e-9);
        EXPECT_NEAR(g->container.size.height, c.container.size.height, 1e-9);
        EXPECT_NEAR(g->carouselY, c.carousel, 1e-9);
        EXPECT_NEAR(g->cardsY, c.cards, 1e-9);
        EXPECT_NEAR(g->addButtonY, c.button, 1e-9);
    }
}

TEST(HomeRulesTest, TheBarFadesInAndThePullFillsTheCircle) {
    const struct {
        double y, rest;
        bool pulled;
        double alpha, grey;
        bool dark;
    } cases[] = {
        {-64, -64, false, 0, 1, false},         {18, -64, false, 0.5, 0.5, false},
        {18.5, -64, false, 0.503, 0.497, true}, {50, 0, false, 0.5, 0.5, false},
        {51, 0, false, 0.51, 0.49, true},       {100, 0, false, 1, 0, true},
        {150, -64, false, 1, 0, true},          {-70, -64, true, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " over " + std::to_string(c.rest));
        // Alpha runs from 0 at the resting offset to 1 at offset 100, so the distance depends on
        // the rest: from -64, offset 18 gives 82 / 164 = 0.5. It is held within 0 and 1, grey is
        // its complement, and the status bar turns dark only above one half, not at it.
        const auto f = home::barFade(c.y, c.rest);
        EXPECT_EQ(f.pulledDown, c.pulled);
        // The table rounds to three places (82.5 / 164 is 0.50305), hence the wide tolerance.
        EXPECT_NEAR(f.alpha, c.alpha, 1e-3);
        EXPECT_NEAR(f.grey, c.grey, 1e-3);
        EXPECT_EQ(f.darkStatusBar, c.dark);
    }
    // Each point pulled below the rest counts 2.8: 35 points give 98 and 36 give 100.8, so the
    // value 100 is crossed between these two offsets.
    EXPECT_NEAR(home::pullValue(-99, -64), 98, 1e-9);
    EXPECT_GT(home::pullValue(-100, -64), 100);
    EXPECT_NEAR(home::pullValue(-10, 0), 28, 1e-9);
}

TEST(HomeRulesTest, TheTitleCrossFadesBetweenNeighboursOnTheStrip) {
    const double W = 375;
    auto fade = home::titleFade(1.5 * W, W, 3);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->current, 1u);
    EXPECT_EQ(fade->other, 2u);
    EXPECT_NEAR(fade->currentAlpha, 0.5, 1e-9);
    // Resting exactly on a cover still names a second title, the left neighbour, but with alpha 0,
    // so only the current one is seen.
    fade = home::titleFade(W, W, 3);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->current, 1u);
    EXPECT_EQ(fade->other, 0u);
    EXPECT_EQ(fade->otherAlpha, 0);
    // There is no fade at or before the first cover, nor past the last, which for three covers
    // rests at 2 x W. Callers have to handle the empty result.
    for (double x : {0.0, -10.0, 2.2 * W, 3 * W}) EXPECT_FALSE(home::titleFade(x, W, 3)) << x;
    EXPECT_FALSE(home::titleFade(10, W, 0));
}

TEST(HomeRulesTest, GuidePicturesByDeviceClass) {
    const struct {
        const char* model;
        const char* first;
        const char* second;
        double y;
    } cases[] = {
        {"iPhone7,2", "homeGuideView_6", "homePageUpGuidView_6.png", 155},
        {"iPhone8,1", "homeGuideView_6s", "homePageUpGuidView_6s.png", 155},
        {"iPhone 5s", "homeGuideView_5s", "homePageUpGuidView_5s.png", 140},
        {"iPhone3,1", "homeGuideView_4s", "homePageUpGuidView_4.png", 105},
        {"Pixel", "homeGuideView_4s", "homePageUpGuidView_4.png", 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The tap area is 110 wide and centred, (375 - 110) / 2 = 132.5; only its top depends on
        // the model. A model that is not recognised, such as "Pixel", gets the same pictures and
        // position as "iPhone3,1".
        const auto g = home::guideImagesForDevice(c.model, 375);
        EXPECT_EQ(g.first, c.first);
        EXPECT_EQ(g.second, c.second);
        EXPECT_EQ(g.secondTapArea, (gfx::Rect{132.5, c.y, 110, 80}));
    }
}

TEST(HomeRulesTest, OnlyWebAddressesAreLoaded) {
    EXPECT_TRUE(home::isLoadableImageAddress("http://a/b.jpg"));
    EXPECT_TRUE(home::isLoadableImageAddress("HTTPS://a/b.jpg"));
    for (const char* bad : {"", "http://", "file:///etc/passwd", "ftp://a/b", "javascript:x", "a.jpg"})
        EXPECT_FALSE(home::isLoadableImageAddress(bad)) << bad;
}

}  // namespace
