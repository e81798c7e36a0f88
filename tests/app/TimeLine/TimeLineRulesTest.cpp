// The family timeline's pure rules: which server rows a later page keeps, how server rows and
// unsent local records merge, the record texts with their links, the photo grid, the spinner,
// and the local half of the record actions.
#include <algorithm>

#include <gtest/gtest.h>

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Comment.h"
#include "Reusable/Constants.h"
#include "Reusable/Feed.h"
#include "Reusable/Like.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/TimeLineContentNode.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLinePhotoGrid.h"
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"
#include "ViewControllers/TimeLine/TimeLineTextBuilders.h"
#include "ViewControllers/TimeLine/TimeLineViewDelegate.h"
#include "graphics/TextMeasurer.h"
#include "testing/TestEnvironment.h"

namespace {

json::Value row(json::Value shareId, double timestamp = 0) {
    json::Value share = json::Value::object();
    if (!shareId.is_null()) share["ShareId"] = shareId;
    share["Timestamp"] = timestamp;
    return json::Value{{"Share", share}, {"Like", json::Value::array()}, {"Comment", json::Value::array()}};
}

std::shared_ptr<Feed> entry(std::int64_t shareId, double timestamp, const std::string& title = "") {
    auto f = std::make_shared<Feed>();
    auto s = std::make_shared<Share>();
    s->setShareId(shareId);
    s->setTimestamp(timestamp);
    s->setTitle(title);
    f->setShare(s);
    return f;
}

std::vector<std::int64_t> ids(const std::vector<std::shared_ptr<Feed>>& feeds) {
    std::vector<std::int64_t> out;
    for (const auto& f : feeds) out.push_back(f->share() ? f->share()->shareId() : -1);
    return out;
}

class TimeLineRulesTest : public harness::TestEnvironment {};

TEST_F(TimeLineRulesTest, ALaterPageKeepsOnlyRecordsNotHeldYet) {
    struct Case {
        const char* name;
        std::vector<json::Value> held, page;
        std::vector<std::int64_t> kept;
    };
    const std::vector<Case> cases = {
        {"repeat dropped", {row(1), row(2)}, {row(2), row(3)}, {3}},
        {"nothing held keeps all", {}, {row(5), row(6)}, {5, 6}},
        {"same id twice in one page kept twice", {row(1)}, {row(7), row(7)}, {7, 7}},
        {"missing id dropped when a held row lacks one", {row(nullptr)}, {row(nullptr), row(8)}, {8}},
        {"non-numeric id reads as 0", {row(0)}, {row("abc"), row("9")}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> kept;
        for (const auto& r : timeline::laterPageSurvivors(c.held, c.page))
            kept.push_back(timeline::rowShareId(r));
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(TimeLineRulesTest, RebuildMergesUnsentRecordsNewestFirstAndCarriesOverAfterTheSecondPage) {
    const std::vector<json::Value> items = {row(30, 300), row(10, 100), row(20, 200)};
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Feed>> unsent;
        std::vector<std::shared_ptr<Feed>> previous;
        bool laterPage;
        std::vector<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {"server order kept without local records", {}, {}, false, {30, 10, 20}},
        {"one unsent record sorts everything", {entry(0, 250)}, {}, false, {30, 0, 20, 10}},
        {"newest unsent at the top", {entry(0, 999)}, {}, false, {0, 30, 20, 10}},
        {"first page drops what no page holds", {}, {entry(40, 400)}, false, {30, 10, 20}},
        {"later page carries a record no page holds",
         {},
         {entry(40, 400), entry(10, 100)},
         true,
         {40, 30, 20, 10}},
        {"an old unsent entry counts as present beside another unsent one",
         {entry(0, 50)},
         {entry(0, 60)},
         true,
         {30, 20, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        timeline::RebuildInput input;
        input.items = &items;
        input.unsent = c.unsent;
        input.previous = &c.previous;
        input.laterPage = c.laterPage;
        EXPECT_EQ(ids(timeline::rebuildFeeds(std::move(input))), c.expected);
    }
}

TEST_F(TimeLineRulesTest, ALaterPageMakesOnlyItsOwnEntriesAndKeepsTheShownOnes) {
    struct Case {
        const char* name;
        std::vector<json::Value> page;  // after the held rows 30 and 20
        std::vector<std::shared_ptr<Feed>> unsent;
        std::vector<std::int64_t> expected;
        bool heldKept;
    };
    const std::vector<Case> cases = {
        {"the page follows in the server's order", {row(10, 100), row(15, 150)}, {}, {30, 20, 10, 15}, true},
        {"an unsent record places the page by time",
         {row(10, 100), row(15, 150)},
         {entry(0, 250)},
         {30, 0, 20, 15, 10},
         true},
        {"an unsent edit of a held row takes its place",
         {row(10, 100)},
         {entry(20, 200, "edited")},
         {30, 20, 10},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<json::Value> items = {row(30, 300), row(20, 200)};
        const auto shown = timeline::entriesFromRows(items);
        for (const auto& r : c.page) items.push_back(r);
        timeline::RebuildInput input;
        input.items = &items;
        input.unsent = c.unsent;
        input.previous = &shown;
        input.laterPage = true;
        input.heldItems = 2;
        const auto feeds = timeline::rebuildFeeds(std::move(input));
        EXPECT_EQ(ids(feeds), c.expected);
        EXPECT_EQ(feeds[0], shown[0]);
        EXPECT_EQ(std::find(feeds.begin(), feeds.end(), shown[1]) != feeds.end(), c.heldKept);
    }
}

// The ids a model holds are kept between pages and read again once someone else changed its rows;
// the count of rows a data source built from holds only while those rows stand as they were.
TEST_F(TimeLineRulesTest, HeldIdsAndBuiltRowsFollowChangesMadeElsewhere) {
    auto idsOf = [](const std::vector<json::Value>& rows) {
        std::vector<std::int64_t> out;
        for (const auto& r : rows) out.push_back(feedrows::rowShareId(r));
        return out;
    };
    std::vector<json::Value> held = {row(1), row(2), row(3)};
    feedrows::HeldIds heldIds;
    feedrows::BuiltRows built;
    built.remember(held);
    auto kept = heldIds.survivors(held, {row(3), row(4), row(4)});
    EXPECT_EQ(idsOf(kept), (std::vector<std::int64_t>{4, 4}));
    for (auto& r : kept) held.push_back(r);
    EXPECT_EQ(built.heldOf(held), 3u);
    EXPECT_EQ(idsOf(heldIds.survivors(held, {row(4), row(5)})), (std::vector<std::int64_t>{5}));
    held.push_back(row(5));
    // A record deleted from the list: its id is free again, and the rows are built anew.
    held.erase(held.begin() + 1);
    EXPECT_EQ(idsOf(heldIds.survivors(held, {row(2), row(6)})), (std::vector<std::int64_t>{2, 6}));
    EXPECT_EQ(built.heldOf(held), 0u);
    built.remember(held);
    EXPECT_EQ(built.heldOf(held), held.size());
    // A first page in place of the rows.
    EXPECT_EQ(built.heldOf({row(1), row(9)}), 0u);
}

TEST_F(TimeLineRulesTest, AnUnsentEditOfAPostedRecordTakesItsServerRowsPlace) {
    const std::vector<json::Value> items = {row(30, 300), row(10, 100)};
    auto edit = entry(10, 100, "edited on the device");
    timeline::RebuildInput input;
    input.items = &items;
    input.unsent = {edit};
    auto feeds = timeline::rebuildFeeds(std::move(input));
    ASSERT_EQ(ids(feeds), (std::vector<std::int64_t>{30, 10}));
    EXPECT_EQ(feeds[1], edit);
}

TEST_F(TimeLineRulesTest, RecordTextsCarryTheirLinks) {
    // Description: tag runs grey, no links; the first occurrence of a run inside the text greys.
    auto desc = timeline::descriptionText("宝宝 #学步#", {"学步", "生日"});
    EXPECT_EQ(desc.string(), "宝宝 #学步# #学步# #生日#");
    EXPECT_EQ(desc.attributesAt(2).foregroundColor, gfx::Color::gray());  // " #学步#" inside the text
    EXPECT_FALSE(desc.attributesAt(8).foregroundColor.has_value());       // the appended copy
    EXPECT_EQ(timeline::descriptionText("", {"a", "b"}).string(), " #a# #b#");

    struct TimeCase {
        std::string time;
        bool own;
        std::string text;
        std::optional<std::size_t> linkAt;
    };
    for (const auto& c : std::vector<TimeCase>{{"3小时前", false, "3小时前", std::nullopt},
                                               {"3小时前", true, "3小时前  删除 ", 6},
                                               {"", true, "删除 ", 0}}) {
        SCOPED_TRACE(c.text);
        auto t = timeline::timeLineText(c.time, c.own);
        EXPECT_EQ(t.string(), c.text);
        if (c.linkAt) {
            EXPECT_EQ(timeline::linkValueAt(t, *c.linkAt), "delete");
            EXPECT_EQ(timeline::linkValueAt(t, *c.linkAt + 2), "delete");  // the trailing space too
        } else {
            EXPECT_FALSE(timeline::linkValueAt(t, 0));
        }
    }
    EXPECT_EQ(timeline::linkValueAt(timeline::allButtonText("全文"), 1), "ALL");

    // Likers: heart, space, names joined by commas; each name its own link; an empty name links nothing.
    auto likes = timeline::likerText({{1002, "爸爸"}, {1003, ""}, {1004, "外婆"}}, nullptr);
    EXPECT_EQ(likes.utf16().substr(1), u" 爸爸,,外婆");
    EXPECT_EQ(timeline::linkValueAt(likes, 2), "Like_1002");
    EXPECT_FALSE(timeline::linkValueAt(likes, 4));  // the comma
    EXPECT_EQ(timeline::linkValueAt(likes, 6), "Like_1004");
    EXPECT_TRUE(timeline::likerText({}, nullptr).empty());

    // A comment line: author, reply part, colon, content; a blank nick shows the id.
    struct CommentCase {
        timeline::CommentLine line;
        std::string text;
        std::vector<std::pair<std::size_t, std::string>> links;
    };
    for (const auto& c : std::vector<CommentCase>{
             {{1001, "妈妈", 0, "", "好可爱"}, "妈妈:好可爱", {{0, "User_1001"}, {1, "User_1001"}}},
             {{1002, "爸爸", 1001, "妈妈", "是呀"},
              "爸爸回复妈妈:是呀",
              {{0, "User_1002"}, {4, "User_1001"}, {5, "User_1001"}}},
             {{1005, " ", 1001, "", "嗯"}, "1005回复1001:嗯", {{0, "User_1005"}, {6, "User_1001"}}},
             {{1, "😀宝", 0, "", "x"}, "😀宝:x", {{0, "User_1"}, {2, "User_1"}}},
         }) {
        SCOPED_TRACE(c.text);
        auto t = timeline::commentText(c.line);
        EXPECT_EQ(t.string(), c.text);
        for (const auto& [at, value] : c.links) EXPECT_EQ(timeline::linkValueAt(t, at), value) << at;
        EXPECT_FALSE(timeline::linkValueAt(t, t.length() - 1));
    }
}

TEST_F(TimeLineRulesTest, PhotosStandInOneTwoByTwoOrRowsOfThree) {
    using Rows = std::vector<std::vector<std::size_t>>;
    const std::vector<std::pair<std::size_t, Rows>> cases = {
        {0, {}},
        {1, {{0}}},
        {2, {{0, 1}}},
        {4, {{0, 1}, {2, 3}}},
        {5, {{0, 1, 2}, {3, 4}}},
        {7, {{0, 1, 2}, {3, 4, 5}, {6}}},
        {9, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
    };
    for (const auto& [n, rows] : cases) EXPECT_EQ(timeline::photoRows(n), rows) << n;
    EXPECT_EQ(timeline::photoSize(1, 400, 375), (gfx::Size{150, 200}));
    EXPECT_EQ(timeline::photoSize(1, 1000, 375), (gfx::Size{150, 300}));
    EXPECT_NEAR(timeline::photoSize(3, 0, 375).width, 97.67, 0.01);
}

// Under a translucent bar the view starts at the window's top (view top 0) and the list rests at
// -64; below an opaque bar the view starts 64 lower and the list rests at 0: the same pull puts
// the spinner at the same place in the window, and at rest it lies behind the bar (centre y 40
// in the window) either way.
TEST_F(TimeLineRulesTest, TheSpinnerFollowsThePullUpToItsThresholdWhereverTheViewStarts) {
    struct Case {
        double offset, statusBar, viewTop;
        std::optional<double> centerY;  // in the view's coordinates
        bool refreshing;
    };
    const std::vector<Case> cases = {
        {0, 20, 0, std::nullopt, false},
        {10, 20, 0, std::nullopt, false},
        {-64, 20, 0, 40, false},
        {-114, 20, 0, 90, false},
        {-124, 20, 0, 100, false},
        {-125, 20, 0, 100, true},
        {-144, 40, 0, 100, false},  // in a call the bar is 40 high: the threshold moves down
        {-145, 40, 0, 100, true},
        // Below an opaque bar: the list at rest keeps the spinner at rest behind the bar,
        // scrolled it moves nothing; the pull of 50 points that gives 90 above gives 90 in the
        // window here too; 61 points arm it.
        {0, 20, 64, 40 - 64, false},
        {120, 20, 64, std::nullopt, false},
        {-50, 20, 64, 90 - 64, false},
        {-60, 20, 64, 100 - 64, false},
        {-61, 20, 64, 100 - 64, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " under a view top of " << c.viewTop);
        auto p = timeline::spinnerPlacement(c.offset, c.statusBar, c.viewTop);
        ASSERT_EQ(p.has_value(), c.centerY.has_value());
        if (!p) continue;
        EXPECT_DOUBLE_EQ(p->centerY, *c.centerY);
        EXPECT_EQ(p->startRefreshing, c.refreshing);
        EXPECT_DOUBLE_EQ(p->rotation, (c.offset - c.viewTop) / 10);
    }
    EXPECT_DOUBLE_EQ(timeline::restingSpinnerCenterY(0), 40);
    EXPECT_DOUBLE_EQ(timeline::restingSpinnerCenterY(64), 40 - 64);
}

TEST_F(TimeLineRulesTest, AnswersRemoveTheCapturedLikeOrCommentWhereItStandsNow) {
    auto f = entry(7, 1);
    auto others = std::make_shared<Like>();
    others->setUserId(1002);
    auto mine = recordrows::makeOwnLike(f, 1001, "小雨妈妈", "");
    ASSERT_TRUE(f->like().append(others).ok());
    ASSERT_TRUE(recordrows::applyLike(*f, mine).ok());
    EXPECT_EQ(f->share()->isLike(), 1);
    EXPECT_EQ(recordrows::ownLike(*f, 1001), mine);
    // Another like lands before the member's while the unlike is under way.
    auto late = std::make_shared<Like>();
    ASSERT_TRUE(f->like().insert(0, late).ok());
    ASSERT_TRUE(recordrows::applyUnlike(*f, mine).ok());
    ASSERT_EQ(f->like().size(), 2u);
    EXPECT_EQ(f->like().atAs<Like>(1), others);
    EXPECT_EQ(f->share()->isLike(), 0);
    // Gone already: nothing else is removed.
    ASSERT_TRUE(recordrows::applyUnlike(*f, mine).ok());
    EXPECT_EQ(f->like().size(), 2u);

    auto a = recordrows::makePostedComment({{"CommentId", 1}}, "a", f);
    auto b = recordrows::makePostedComment({{"CommentId", "2"}, {"ReplyUserAvatar", "x"}}, "b", f);
    ASSERT_TRUE(recordrows::appendComment(*f, a).ok());
    ASSERT_TRUE(recordrows::appendComment(*f, b).ok());
    EXPECT_EQ(b->commentId(), 2);
    EXPECT_EQ(b->replyAvatar(), "x");
    EXPECT_EQ(b->time(), "刚刚");
    EXPECT_EQ(b->status(), 0);
    ASSERT_TRUE(f->comment().removeAt(0).ok());  // a removed elsewhere first
    auto removed = recordrows::removeComment(*f, b);
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed.value(), std::optional<std::size_t>(0));
    auto again = recordrows::removeComment(*f, a);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value());
}

TEST_F(TimeLineRulesTest, IdsAfterAPrefixAreWholeNumbersOrZero) {
    const std::vector<std::tuple<std::string, std::string, std::int64_t>> cases = {
        {"User_1002", "User_", 1002}, {"User_", "User_", 0},
        {"User_12a", "User_", 0},     {"User_-3", "User_", 0},
        {"Like_7", "User_", 0},       {"comment_2", "comment_", 2},
        {"comment_", "comment_", 0},  {"User_99999999999999999999", "User_", 0},
    };
    for (const auto& [text, prefix, id] : cases)
        EXPECT_EQ(recordrows::idAfterPrefix(text, prefix), id) << text;
}

// A row acts on the links its texts carry: member links open that member, "delete" the record's
// deletion; the fold link and anything not text are the content's or nobody's.
TEST_F(TimeLineRulesTest, RowLinksNameAMemberOrTheRecordsDeletion) {
    using Kind = timeline::RowLink::Kind;
    const std::vector<std::tuple<nlohmann::json, Kind, std::int64_t>> cases = {
        {"User_1002", Kind::Member, 1002},
        {"Like_7", Kind::Member, 7},
        {"User_x", Kind::Member, 0},
        {"delete", Kind::DeleteRecord, 0},
        {"ALL", Kind::None, 0},
        {"comment_1", Kind::None, 0},
        {1002, Kind::None, 0},
        {nullptr, Kind::None, 0},
    };
    for (const auto& [value, kind, id] : cases) {
        const auto link = timeline::rowLinkOf(value);
        EXPECT_EQ(link.kind, kind) << value.dump();
        EXPECT_EQ(link.memberId, id) << value.dump();
    }
}

// The fold ("全文") shows for a text of more than six lines at the screen's width less 78 points,
// which the column the text is drawn in (a few points wider) may hold in fewer lines.
TEST_F(TimeLineRulesTest, TheFoldFollowsTheLineCountAtTheTextInset) {
    std::vector<std::string> titles = {"", "好", "今天去公园[嘻嘻]", "第一行\n第二行\n\n第四行"};
    // Lengths around one line and around six lines at either width, and well past them.
    for (int n : {18, 19, 20, 21, 38, 40, 100, 114, 118, 119, 120, 121, 122, 126, 133, 160}) {
        std::string t;
        for (int i = 0; i < n; ++i) t += i % 7 == 6 ? "，" : "雨";
        titles.push_back(t);
    }
    titles.push_back("一\n二\n三\n四\n五\n六");
    titles.push_back("一\n二\n三\n四\n五\n六\n七");
    const double foldWidth = screenWidth() - TimeLineContentNode::kTextInset;
    for (const auto& title : titles) {
        for (bool tagged : {false, true}) {
            json::Value share{{"ShareId", 1}, {"Title", title}, {"Timestamp", 1.7e9}};
            if (tagged) share["Tags"] = json::Value::array({{{"TagId", 1}, {"TagName", "第一次"}}});
            const auto feeds = timeline::entriesFromRows({json::Value{
                {"Share", share}, {"Like", json::Value::array()}, {"Comment", json::Value::array()}}});
            ASSERT_EQ(feeds.size(), 1u);
            auto node = ui::make<TimeLineContentNode>();
            node->setFeed(feeds[0]);
            auto desc = timeline::descriptionText(
                title, tagged ? std::vector<std::string>{"第一次"} : std::vector<std::string>{});
            ToolUntil::emojiAttributedText(desc, gfx::Font::systemFont(15));
            const int lines = gfx::TextMeasurer::shared()
                                  .measure(desc, gfx::Font::systemFont(15), {.width = foldWidth})
                                  .totalLineCount;
            SCOPED_TRACE(title + (tagged ? " (tagged)" : ""));
            EXPECT_EQ(node->canExp(), lines > TimeLineContentNode::kCollapsedLines) << lines;
            EXPECT_EQ(node->descLabel()->maximumNumberOfLines(), lines > TimeLineContentNode::kCollapsedLines
                                                                     ? TimeLineContentNode::kCollapsedLines
                                                                     : 0);
            EXPECT_EQ(node->descLabel()->attributedText(), desc);
        }
    }
}

}  // namespace
