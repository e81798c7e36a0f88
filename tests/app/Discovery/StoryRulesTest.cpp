// The pure rules of the discover tab and the story screens, as tables.
#include <gtest/gtest.h>

#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/DiscoveryViewController.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryCell.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewController.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewModel.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"

namespace {

// Seconds are cut, not rounded: 185.9 is 3 minutes and 5 whole seconds. Minutes never carry into
// hours, so 6000 reads 100:00. NaN and 1e300 cannot be turned into a whole number of seconds and
// fall back to 00:00.
TEST(StoryRulesTest, TimeTextIsWholeMinutesAndSecondsUncapped) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},    {59.9, "00:59"},  {60, "01:00"},           {185.9, "03:05"}, {3599, "59:59"},
        {3600, "60:00"}, {6000, "100:00"}, {std::nan(""), "00:00"}, {1e300, "00:00"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the ones after it; the streamed
    // input tells which row failed.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(StoryPlayer::timeText(seconds), text) << seconds;
}

// The limit itself is still shown in full: 10000 stays, while 10001 is divided by 10000 and shown
// with one decimal. That decimal is rounded, not cut, so 99999 becomes 9.9999 and then 10.0.
TEST(StoryRulesTest, PlayCountsPastTenThousandShowInTenThousands) {
    const std::pair<const char*, const char*> cases[] = {
        {"123", "123"},
        {"10000", "10000"},
        {"10001", "1.0万"},
        {"15000", "1.5万"},
        {"123456", "12.3万"},
        {"99999", "10.0万"},
        {"12345", "1.2万"},
        {"12500", "1.2万"},  // a tie rounds to even, as printf does
        {"", ""},
        // Not wholly a number: shown as given.
        {"12k", "12k"},
        {" 20000", " 20000"},
        {"很多", "很多"},
    };
    for (const auto& [count, shown] : cases) EXPECT_EQ(ListenStoryCell::test(count), shown) << count;
}

TEST(StoryRulesTest, StoriesPairTwoToARow) {
    // Each tuple holds the number of stories, the rows expected and the size of the last row. An
    // odd story ends up alone: 13 stories make six full rows and a seventh with one.
    for (const auto& [stories, rows, lastSize] : std::vector<std::tuple<int, std::size_t, std::size_t>>{
             {0, 0, 0}, {1, 1, 1}, {5, 3, 1}, {12, 6, 2}, {13, 7, 1}}) {
        std::vector<json::Value> list;
        for (int i = 0; i < stories; ++i) list.push_back({{"StoryId", i}});
        const auto paired = pairStoryRows(list);
        ASSERT_EQ(paired.size(), rows) << stories;
        // No stories give no rows at all, and back() or front() on an empty vector would be
        // undefined.
        if (rows == 0) continue;
        EXPECT_EQ(paired.back()["dataInfo"].size(), lastSize);
        EXPECT_EQ(paired.front()["cellClass"], "ListenStoryCell");
        EXPECT_EQ(paired.front()["dataInfo"][0]["StoryId"], 0);
    }
}

// Flattens the sections into text that can be compared at once. A row becomes its name and index,
// as in "b#1", so an expectation checks both the grouping and the numbering; the family row has
// neither and is written as "family".
std::vector<std::vector<std::string>> namesBySection(const std::vector<json::Value>& modules) {
    std::vector<std::vector<std::string>> out;
    for (const auto& section : discoverySections(modules)) {
        std::vector<std::string> names;
        for (const auto& row : section)
            names.push_back(row["type"] == "family"
                                ? "family"
                                : json::getString(row, "Name") + "#" + json::getString(row, "index"));
        out.push_back(names);
    }
    return out;
}

TEST(StoryRulesTest, ModulesGroupIntoSectionsByRunsOfGroup) {
    // The group is a JSON value, not an int, so that the cases can pass numbers, text and null.
    // The defaults describe a plain module; type 1 with a mod name describes a native one.
    auto m = [](const char* name, json::Value group, int type = 0, const char* mod = "") {
        return json::Value{{"Name", name}, {"Group", std::move(group)}, {"type", type}, {"AppMod", mod}};
    };
    using Sections = std::vector<std::vector<std::string>>;
    // Sections follow runs, not distinct groups: "d" has group 1 like "a" and "b", but "c" came
    // between, so it opens a section of its own. The index runs on across sections and does not
    // restart at 0.
    EXPECT_EQ(namesBySection({m("a", 1), m("b", 1), m("c", 2), m("d", 1)}),
              (Sections{{"family"}, {"a#0", "b#1"}, {"c#2"}, {"d#3"}}));
    // A group given as text equals the same number, so 3 and "3" form one run.
    EXPECT_EQ(namesBySection({m("a", 3), m("b", "3"), m("c", 5)}),
              (Sections{{"family"}, {"a#0", "b#1"}, {"c#2"}}));
    // An unsupported native module takes no place but still closes the section before it.
    EXPECT_EQ(namesBySection({m("a", 1), m("video", 2, 1, "video"), m("c", 1)}),
              (Sections{{"family"}, {"a#0"}, {"c#1"}}));
    // A supported native module is placed and numbered like a plain one.
    EXPECT_EQ(namesBySection({m("story", 1, 1, "story")}), (Sections{{"family"}, {"story#0"}}));
    // Without modules there are still two sections: the family row and an empty one after it.
    EXPECT_EQ(namesBySection({}), (Sections{{"family"}, {}}));
    // Entries that are no objects are skipped; a missing group counts as 0.
    EXPECT_EQ(namesBySection({json::Value("x"), json::Value(3), m("a", nullptr)}),
              (Sections{{"family"}, {"a#0"}}));
}

TEST(StoryRulesTest, HistoryKeepsNewestFirstWithoutRepeats) {
    std::vector<std::string> history;
    // Adding a text that is already there leaves the list as it was: the second "月亮" does not move
    // to the front, so "小熊" stays ahead of it. The comparison is exact, so a change of case or a
    // trailing space makes a new entry. Six additions leave five entries.
    for (const char* text : {"月亮", "小熊", "月亮", "Moon", "moon", "moon "})
        history = historyAdding(history, text);
    EXPECT_EQ(history, (std::vector<std::string>{"moon ", "moon", "Moon", "小熊", "月亮"}));
}

TEST(StoryRulesTest, SearchTextIsColouredOnItsFirstExactOccurrence) {
    const auto text = searchTitle("月亮船和月亮", "月亮");
    // Filled in by attributesAt with the extent of the run that shares the attributes at index 0.
    gfx::Range coloured;
    EXPECT_EQ(text.attributesAt(0, &coloured).foregroundColor, gfx::Color::fromHex("ff8900"));
    // The range counts characters, not UTF-8 bytes: "月亮" is two characters but six bytes.
    EXPECT_EQ(coloured, (gfx::Range{0, 2}));
    // Index 4 is where the second "月亮" begins; it stays uncoloured.
    EXPECT_FALSE(text.attributesAt(4).foregroundColor);
    // Case counts: no range to colour.
    EXPECT_FALSE(searchTitle("Moon", "moon").attributesAt(0).foregroundColor);
}

TEST(StoryRulesTest, OnlyWebAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:1/a.mp3", true},
        {"https://example.com/x", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"http:///x", false},
        {"http://a b", false},
        {"ftp://x/y", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(isWebAddress(address), ok) << address;
}

}  // namespace
