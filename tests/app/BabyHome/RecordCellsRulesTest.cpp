// The record cells' rules at the three phone widths: the date column's texts, the collapse of a
// long text, the photo grid and the browser items it hands over, the tool bar's widths, the tag
// lines, the likes and comment texts with their link ranges, the liker rows, the empty row's
// invitation and the timeline detail cell's background.
#include <gtest/gtest.h>

#include "PhotoBrowser/PhotoGroupView.h"
#include "Reusable/Comment.h"
#include "Reusable/Like.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeEmptyCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/BabyHome/BabyNode/BabyTagsNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyToolBarNode.h"
#include "ViewControllers/BabyHome/BabyNode/RecordPhotoTiles.h"
#include "ViewControllers/RecordRows/BabyLikesNode.h"
#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"
#include "foundation/DateFormatter.h"
#include "foundation/Testing.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"
#include "testing/TestEnvironment.h"
#include "ui/Screen.h"

namespace {

// Checks the record cells without a server or a window: a test builds a feed, binds it to a node
// and reads back texts, sizes and frames, or calls the static functions that hold a rule. The
// fixture sets the screen width from the parameter before any node exists, because nodes take
// their sizes from it. record and boundRow supply the usual input, and frames mean something only
// after layoutToFit. Expected sizes are written as formulas of width(), so one test body serves
// all the widths.
class RecordCellsRulesTest : public harness::TestEnvironment, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        // The resets first: one of them may set the screen again, and the width is read after.
        fnd::runTestingResets();
        // Must come before a test makes its first node, since the expected sizes are derived from
        // this same width.
        ui::Screen::main().bounds.size.width = GetParam();
    }
    void TearDown() override {
        // The screen is shared by the whole process, so the width goes back to 375 and later tests
        // do not inherit the parameter.
        ui::Screen::main().bounds.size.width = 375;
        fnd::runTestingResets();
        harness::TestEnvironment::TearDown();
    }
    double width() const { return GetParam(); }
};

// Builds a feed whose share has a fixed date, so date texts can be compared literally: 2026-03-05
// shows as "05" over "2026.03". Pictures are numbered from 0 and carry their number and size in
// the address, which lets a test see which picture and which size a tile took.
std::shared_ptr<Feed> record(std::size_t pictures, const std::string& title = "记录") {
    auto entry = std::make_shared<Feed>();
    auto share = std::make_shared<Share>();
    share->setShareId(77);
    share->setStatus(2);
    share->setTitle(title);
    share->setDate("2026-03-05");
    for (std::size_t i = 0; i < pictures; ++i) {
        auto pic = std::make_shared<Pics>();
        pic->setSize150("http://photos.test/" + std::to_string(i) + "_150.jpg");
        pic->setSize300("http://photos.test/" + std::to_string(i) + "_300.jpg");
        // Picture 3 has no 800 address and a local asset id instead, so a record of four or more
        // pictures mixes both kinds.
        pic->setSize800(i == 3 ? std::string() : "http://photos.test/" + std::to_string(i) + "_800.jpg");
        pic->setAssetsId(i == 3 ? "local-3" : "");
        // High enough to exceed the limit for a single picture: half of 1000 is 500, which is cut
        // to 300.
        pic->setSize300Height(1000);
        (void)share->pics().append(pic);
    }
    entry->setShare(share);
    return entry;
}

// Marks the row as the list's first before binding, so it has its date column. It does no layout;
// callers that read frames run layoutToFit themselves.
std::shared_ptr<BabyHomeCellNode> boundRow(const std::shared_ptr<Feed>& entry) {
    auto row = ui::make<BabyHomeCellNode>();
    row->setRowFirst(true);
    row->setFeed(entry);
    return row;
}

}  // namespace

TEST_P(RecordCellsRulesTest, DateTextsForTodayYesterdayOtherDaysAndMalformedDays) {
    const fnd::DateFormatter day("yyyy-MM-dd");
    // Read once, so today and yesterday are both counted from the same instant.
    const auto now = fnd::Date::now();
    // The day keeps its leading zero and the second line is year, dot, month. Anything that is not
    // a full, real date gives two empty texts: a missing day, words, an empty string, and also
    // 2025-13-45, which has the right shape but no such month.
    const struct {
        std::string date;
        babynode::DayTexts shown;
    } cases[] = {
        {day.format(now), {"今天", ""}},
        {day.format(now.addingTimeInterval(-86400)), {"昨天", ""}},
        {"2025-03-05", {"05", "2025.03"}},
        {"2025-06-30", {"30", "2025.06"}},
        {"2025-03", {"", ""}},
        {"五月五日", {"", ""}},
        {"", {"", ""}},
        {"2025-13-45", {"", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(babynode::dayTexts(c.date), c.shown) << c.date;
}

TEST_P(RecordCellsRulesTest, TheDateColumnStandsOverTheFirstRowOfTheListAndOfEachDay) {
    // Being first in the list decides the line: it starts at 30 and runs 55, down to the column's
    // bottom at 85, with nothing above it to join. A row that is only the first of its day draws
    // the line over the full 85. When both flags are set the list's rule wins.
    const struct {
        bool rowFirst, dayFirst;
        bool column;
        double lineY, lineLength;
    } cases[] = {{true, false, true, 30, 55},
                 {false, true, true, 0, 85},
                 {true, true, true, 30, 55},
                 {false, false, false, 0, 0}};
    for (const auto& c : cases) {
        auto row = ui::make<BabyHomeCellNode>();
        row->setRowFirst(c.rowFirst);
        row->setDayFirst(c.dayFirst);
        row->setFeed(record(0));
        // The width is fixed by giving the same minimum and maximum, while the height is left open
        // so the row takes what its content needs.
        row->layoutToFit({{width(), 0}, {width(), nodes::kInfinity}});
        const auto column = row->dateNode();
        // A hidden column and one with no height both count as absent, so a row may leave it out
        // either way.
        EXPECT_EQ(!column->isHidden() && column->frame().size.height > 0, c.column);
        // The content starts directly under the column, or at the very top when there is none, so
        // a hidden column leaves no gap.
        EXPECT_EQ(row->contentNode()->frame().origin.y, c.column ? column->frame().size.height : 0);
        if (!c.column) continue;
        EXPECT_EQ(column->frame().size.height, 85);
        EXPECT_EQ(column->frame().size.width, width());
        EXPECT_EQ(column->line()->frame(), (gfx::Rect{13, c.lineY, 1, c.lineLength}));
        // The tile spans 19 to 74 across and 15 to 65 down. The labels end at the same right edge,
        // 27 + 47 = 74, and the age text starts 10 points beyond it.
        EXPECT_EQ(column->dateImageBack()->frame(), (gfx::Rect{19, 15, 55, 50}));
        // Where the labels are drawn on the tile: DayTileLooksTest.
        EXPECT_EQ(column->dayText()->frame(), (gfx::Rect{27, 25, 47, 30}));
        EXPECT_EQ(column->yearText()->frame(), (gfx::Rect{27, 50, 47, 12}));
        EXPECT_EQ(column->ageText()->frame().origin.x, 84);
    }
    // A row bound before it became the first of its day (the row above it removed) shows its day.
    auto row = ui::make<BabyHomeCellNode>();
    // Bound with neither flag set, so the column is not wanted yet. Setting the flag afterwards
    // must still produce the texts without a second setFeed, or the row would show an empty tile.
    row->setFeed(record(0));
    row->setDayFirst(true);
    row->layoutToFit({{width(), 0}, {width(), nodes::kInfinity}});
    EXPECT_EQ(row->dateNode()->dayText()->attributedText().string(), "05");
    EXPECT_EQ(row->dateNode()->yearText()->attributedText().string(), "2026.03");
}

TEST_P(RecordCellsRulesTest, SixLinesShowWholeAndSevenCollapseWithTheFullTextLink) {
    // Six and seven stand on either side of the limit. The lines are short enough not to wrap at
    // any width, so the number of line breaks alone decides.
    for (const int lines : {1, 6, 7, 12}) {
        std::string text = "第1行";
        for (int i = 2; i <= lines; ++i) text += "\n第" + std::to_string(i) + "行";
        auto row = boundRow(record(0, text));
        const bool collapsed = lines >= 7;
        EXPECT_EQ(row->contentNode()->canExp(), collapsed) << lines;
        // Zero means no limit here, which is what a text that is not collapsed must have; a limit
        // of 6 would be wrong even where it happens to cut nothing.
        EXPECT_EQ(row->contentNode()->descLabel()->maximumNumberOfLines(), collapsed ? 6 : 0) << lines;
        // Tapping the link opens the whole text and back again.
        if (collapsed) {
            nodes::Point at;
            // Calls the link handler as a tap would, with an empty value and range, so the node
            // and the attribute name "ALL" must be enough to recognise the link. Each call flips
            // the state, and the link's text names the next step: 收起 when open, 全文 when collapsed.
            row->tappedLink(*row->contentNode()->allBtn(), "ALL", "", at, {});
            EXPECT_EQ(row->contentNode()->descLabel()->maximumNumberOfLines(), 0);
            EXPECT_EQ(row->contentNode()->allBtn()->attributedText().string(), "收起");
            row->tappedLink(*row->contentNode()->allBtn(), "ALL", "", at, {});
            EXPECT_EQ(row->contentNode()->allBtn()->attributedText().string(), "全文");
        }
    }
    // A long paragraph before four short lines: nine lines or more at every width, but a head of
    // the text of eight lines' average length ends inside the paragraph, within six lines.
    std::string paragraph;
    // 100 characters plus four breaks and four digits make 108. Over nine lines that averages 12 a
    // line, so eight average lines are 96 characters, still inside the paragraph. Judging the text
    // by such a head alone would miss the short lines and wrongly leave it open.
    for (int i = 0; i < 100; ++i) paragraph += "字";
    auto row = boundRow(record(0, paragraph + "\n1\n2\n3\n4"));
    EXPECT_TRUE(row->contentNode()->canExp());
    EXPECT_EQ(row->contentNode()->descLabel()->maximumNumberOfLines(), 6);
}

TEST_P(RecordCellsRulesTest, PhotoGridSizesAddressesOverflowAndBrowserItems) {
    // Three tiles share the width left after 59 points: at 320 that is 261 / 3 = 87 each. The same
    // side is used when a row holds only two tiles.
    const double side = (width() - 59) / 3;
    // At most nine tiles are shown, three to a row, except that four pictures make two rows of
    // two. The marker covers the ninth tile, so it counts that picture as hidden: 10 pictures give
    // 10 - 8 = 2 and 25 give 17.
    const struct {
        std::size_t pictures, tiles;
        std::vector<std::size_t> rows;
        const char* marker;
    } cases[] = {{0, 0, {}, nullptr},      {1, 1, {1}, nullptr},       {4, 4, {2, 2}, nullptr},
                 {5, 5, {3, 2}, nullptr},  {9, 9, {3, 3, 3}, nullptr}, {10, 9, {3, 3, 3}, "+2"},
                 {25, 9, {3, 3, 3}, "+17"}};
    for (const auto& c : cases) {
        auto row = boundRow(record(c.pictures));
        auto& photos = row->contentNode()->photos();
        ASSERT_EQ(photos.size(), c.tiles) << c.pictures;
        std::vector<std::size_t> rows;
        // photoRows is given the number of tiles and not of pictures, so an overflowing record
        // still yields three full rows.
        for (const auto& r : babynode::photoRows(photos.size())) rows.push_back(r.size());
        EXPECT_EQ(rows, c.rows) << c.pictures;
        if (c.pictures == 1) {
            auto tile = recordtiles::tileAt(photos, 0);
            // One picture alone is shown 150 wide from its 300 address, whereas several use the
            // 150 address in square tiles.
            EXPECT_EQ(tile->style().preferredSize(), (gfx::Size{150, 300}));
            EXPECT_EQ(tile->url(), "http://photos.test/0_300.jpg");
        }
        if (c.pictures >= 2) {
            auto tile = recordtiles::tileAt(photos, 0);
            EXPECT_EQ(tile->style().preferredSize(), (gfx::Size{side, side}));
            EXPECT_EQ(tile->url(), "http://photos.test/0_150.jpg");
        }
        // A borrowed pointer: the content node owns the marker, and `row` keeps it alive to the
        // end of this pass. It stays null when no subnode has the name, which is the expected
        // result up to nine pictures.
        nodes::TextNode* marker = nullptr;
        for (const auto& n : row->contentNode()->subnodes())
            if (n->name() == "overflowMarker") marker = dynamic_cast<nodes::TextNode*>(n.get());
        EXPECT_EQ(marker != nullptr, c.marker != nullptr) << c.pictures;
        if (marker && c.marker) {
            EXPECT_EQ(marker->attributedText().string(), c.marker);
            // The ninth tile takes the 300 address when the marker lies over it, unlike the first
            // tile, which keeps the 150 one.
            EXPECT_EQ(recordtiles::tileAt(photos, 8)->url(), "http://photos.test/8_300.jpg");
        }
    }
    // Single pictures: the height is half the 300-wide height, at most 300, never negative.
    EXPECT_EQ(babynode::singlePhotoHeight(240), 120);
    // 240 gives 120, and 1000 gives 500 cut to 300. A negative height and NaN both give 0; NaN
    // needs care because its comparisons are false, so a plain clamp can let it through into the
    // layout.
    EXPECT_EQ(babynode::singlePhotoHeight(1000), 300);
    EXPECT_EQ(babynode::singlePhotoHeight(-5), 0);
    EXPECT_EQ(babynode::singlePhotoHeight(std::nan("")), 0);
}

TEST_P(RecordCellsRulesTest, ToolBarButtonsTakeTheWidthOfTheTypeInForceWhenFirstRead) {
    auto bar = ui::make<BabyToolBarNode>();
    // Read before setType on purpose: a button takes its width when it is first asked for and
    // keeps it. At 320 the like button therefore stays at (320 - 35) / 3 = 95, while the two read
    // after setType(1) get (320 - 2) / 3 = 106. Swapping these lines would test something else.
    auto like = bar->likeBtn();
    bar->setType(1);
    EXPECT_DOUBLE_EQ(like->style().preferredSize()->width, (width() - 35) / 3);
    EXPECT_DOUBLE_EQ(bar->commBtn()->style().preferredSize()->width, (width() - 2) / 3);
    EXPECT_DOUBLE_EQ(bar->moreBtn()->style().preferredSize()->width, (width() - 2) / 3);
    EXPECT_DOUBLE_EQ(bar->topLine()->style().preferredSize()->width, width());
    EXPECT_EQ(like->imageForState(ui::ControlState::Normal), gfx::Image::named("like_before"));
}

TEST_P(RecordCellsRulesTest, TagLabelsFlowIntoLinesOfTheScreenWidthLess53) {
    const double w = width() - 53;
    // The last two cases fix the gap between labels at 10: 50 + 10 + (w - 60) is exactly w and
    // fits, and one point more wraps. So 100, 100 and 60 need 280 with two gaps: they fit at 375,
    // where w is 322, but not at 320, where it is 267. A label wider than the line still gets a
    // line to itself.
    const struct {
        std::vector<double> widths;
        std::vector<std::vector<std::size_t>> lines;
    } cases[] = {
        {{}, {}},
        {{100}, {{0}}},
        {{100, 100, 60},
         w >= 280 ? std::vector<std::vector<std::size_t>>{{0, 1, 2}}
                  : std::vector<std::vector<std::size_t>>{{0, 1}, {2}}},
        {{w, 30, 30}, {{0}, {1, 2}}},
        {{30, w + 5}, {{0}, {1}}},
        {{50, w - 60}, {{0, 1}}},
        {{50, w - 59}, {{0}, {1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(BabyTagsNode::flowLines(c.widths, w), c.lines);
    // Labels are the tags with two spaces each side; a new set replaces the old.
    auto tags = ui::make<BabyTagsNode>();
    // Two tags first and one after, so labels left over from the first call would show up in both
    // counts below.
    tags->setupTags({"旅行", ""});
    tags->setupTags({"成长"});
    ASSERT_EQ(tags->labels().size(), 1u);
    EXPECT_EQ(tags->labels()[0]->attributedText().string(), "  成长  ");
    EXPECT_EQ(tags->subnodes().size(), 1u);
}

TEST_P(RecordCellsRulesTest, CommentLinesThePillAndALongTagKeepTheirSizesInsideTheRow) {
    auto entry = record(0);
    // This status brings up the error node with its delete pill; it has to be set before binding,
    // when the row reads it.
    entry->share()->setStatus(3);
    auto tag = std::make_shared<Tags>();
    // Forty wide letters exceed the tag line at all three widths, so the label has to be held to
    // the limit.
    tag->setTagName(std::string(40, 'W'));
    (void)entry->share()->tags().append(tag);
    // One comment far shorter than a line and one that has to wrap, in that order, as the checks
    // below go by index.
    for (const std::string& text : {std::string("好"), std::string(200, 'x')}) {
        auto comment = std::make_shared<Comment>();
        comment->setUserId(1002);
        comment->setUserNick("小雨爸爸");
        comment->setContent(text);
        (void)entry->comment().append(comment);
    }
    auto row = boundRow(entry);
    row->layoutToFit({{width(), 0}, {width(), nodes::kInfinity}});

    const auto& lines = row->likeCommentNode()->commentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->frame().size.height, BabyHomeLikeCommentNode::kCommentLineHeight);
    // A comment that wraps is not cut to one line's height.
    EXPECT_GT(lines[1]->frame().size.height, 2 * BabyHomeLikeCommentNode::kCommentLineHeight);
    EXPECT_FALSE(lines[1]->isTruncated());

    const auto pill = row->contentNode()->errorNode()->delBtn();
    EXPECT_EQ(pill->frame().size, (gfx::Size{40, 20}));
    // The pill's own frame is relative to its parent, so it is converted to the row's coordinates
    // before being compared with the row's width.
    EXPECT_LE(pill->frameIn(row.get()).maxX(), width());
    // The whole nine-character text stays on the pill's one line.
    EXPECT_EQ(pill->attributedText().string(), "    删除   ");
    // Measures the text again at the pill's width of 40, because a correct frame alone would not
    // show a text that had wrapped inside it.
    const auto shown =
        gfx::TextMeasurer::shared().measure(pill->attributedText(), gfx::Font::systemFont(13), {.width = 40});
    EXPECT_EQ(shown.totalLineCount, 1);

    const auto& labels = row->contentNode()->tagsNode()->labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_LE(labels[0]->frame().size.width, width() - 53);
    EXPECT_LE(labels[0]->frameIn(row.get()).maxX(), width());
}

TEST_P(RecordCellsRulesTest, LikesAndCommentTextsCoverTheirNamesWithLinks) {
    // Lists each linked stretch with its target, in text order. Unlinked stretches are left out,
    // so comparing the list also shows that nothing else is linked.
    auto links = [](const gfx::AttributedString& text) {
        std::vector<std::pair<std::string, std::string>> found;
        text.enumerateRuns([&](gfx::Range r, const gfx::TextAttributes& a) {
            if (const auto* v = a.customValue(gfx::kLinkAttributeName))
                found.emplace_back(text.substring(r), v->get<std::string>());
        });
        return found;
    };
    using Found = std::vector<std::pair<std::string, std::string>>;
    // U+FFFC holds the place of an inline image, and names are joined by commas. The liker without
    // a name keeps an empty place, hence the two commas in a row, but gets no link. The emoji
    // makes a link range counted in the wrong unit cut the name.
    const auto likes = BabyHomeLikeCommentNode::likeText({{"😀妈妈", 1001}, {"", 7}, {"爸爸", 1002}}, nullptr);
    EXPECT_EQ(likes.string(), "\uFFFC 😀妈妈,,爸爸");
    EXPECT_EQ(links(likes), (Found{{"😀妈妈", "Like_1001"}, {"爸爸", "Like_1002"}}));

    // A blank name, even one of spaces, is replaced by the user's id, for both the writer and the
    // one replied to. Reply id 0 leaves out the reply part. A negative reply id still shows the
    // name but links nothing, since there is no such user to open.
    const struct {
        std::int64_t userId;
        std::string nick;
        std::int64_t replyId;
        std::string replyNick;
        std::string shown;
        Found found;
    } cases[] = {
        {1002, "小雨爸爸", 0, "", "小雨爸爸:好", {{"小雨爸爸", "User_1002"}}},
        {1001, "🐣妈", 1002, "𠀀爸", "🐣妈回复𠀀爸:好", {{"🐣妈", "User_1001"}, {"𠀀爸", "User_1002"}}},
        {1003, "  ", 1002, "", "1003回复1002:好", {{"1003", "User_1003"}, {"1002", "User_1002"}}},
        {1003, "外婆", -4, "某人", "外婆回复某人:好", {{"外婆", "User_1003"}}},
    };
    for (const auto& c : cases) {
        Comment comment;
        comment.setUserId(c.userId);
        comment.setUserNick(c.nick);
        comment.setReplyUserId(c.replyId);
        comment.setReplyUserNick(c.replyNick);
        comment.setContent("好");
        const auto text = BabyHomeLikeCommentNode::commentText(comment);
        EXPECT_EQ(text.string(), c.shown);
        EXPECT_EQ(links(text), c.found) << c.shown;
        // The detail pages' line: the reply prefix alone is linked.
        const auto detail = BabyCommentNode::contentText(comment);
        // Only a positive reply id gives the detail line a link. The writer's name is not linked
        // there, so the first link found must be the one replied to.
        if (c.replyId > 0) {
            ASSERT_FALSE(links(detail).empty());
            EXPECT_EQ(links(detail).front().second, "User_" + std::to_string(c.replyId));
        } else {
            EXPECT_TRUE(links(detail).empty());
        }
    }
}

// Checks rules that any valid split must meet, not one exact split: no empty row, no liker lost,
// no row too wide.
TEST_P(RecordCellsRulesTest, LikerRowsKeepEveryLikerAndNeverEndEmpty) {
    for (const double avatar : {24.0, 30.0}) {
        // With no likers the total must be 0 while each row holds at least one, so the only valid
        // answer is no rows at all. Forty likers force several rows at every width.
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{40}}) {
            const auto rows = BabyLikesNode::rowSizes(count, avatar, width());
            std::size_t total = 0;
            for (auto r : rows) {
                EXPECT_GT(r, 0u);
                total += r;
            }
            EXPECT_EQ(total, count);
            // A row's avatars and gaps stay within its budget.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The first row has 16 points less and one gap more than the others. At 320 with
                // avatars of 24 it has 264 for 32 each, so 8 fit; a later row has 280 and needs no
                // gap before its first avatar, so 9 fit: 9 * 24 + 8 * 8 = 280.
                const double budget = width() - 40 - (i == 0 ? 16 : 0);
                const double used = rows[i] * avatar + (rows[i] - (i == 0 ? 0 : 1)) * 8;
                EXPECT_LE(used, budget) << avatar << " " << count << " row " << i;
            }
        }
    }
}

TEST_P(RecordCellsRulesTest, EmptyRowInvitesToRecordWithTheNameInYellow) {
    // Gender 1 alone gives 他; every other value tried, including 2, gives 她.
    const struct {
        std::int64_t gender;
        const char* pronoun;
    } cases[] = {{0, "她"}, {1, "他"}, {2, "她"}};
    for (const auto& c : cases) {
        const auto text = BabyHomeEmptyCellNode::invitationText("小雨🐣", c.gender);
        EXPECT_EQ(text.string(), std::string("小雨🐣 加入了Dalmeno还没有成长记录,\n一起帮") + c.pronoun +
                                     "记录一下吧.......");
        // Positions count UTF-16 units, in which the emoji takes two. The name covers 0 to 3, so 3
        // is its last unit in yellow and 4 is the space after it in grey. Counting whole
        // characters would end the yellow one position early.
        EXPECT_EQ(text.attributesAt(3).foregroundColor, gfx::Color::fromHex("FBBD00"));
        EXPECT_EQ(text.attributesAt(4).foregroundColor, gfx::Color::fromHex("999999"));
    }
}

TEST_P(RecordCellsRulesTest, TimelineDetailBackgroundFollowsLikesAndComments) {
    // Either likes or comments bring up the background, but the line depends on the likes alone
    // and shows even when no comment follows.
    const struct {
        bool likes, comments, background, line;
    } cases[] = {{false, false, false, false},
                 {true, false, true, true},
                 {false, true, true, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        auto entry = record(0);
        if (c.likes) {
            auto like = std::make_shared<Like>();
            like->setUserId(1002);
            (void)entry->like().append(like);
        }
        // An empty comment is enough, since its presence counts and not its text. It is added
        // before setFeed, which is when the cell looks at the lists.
        if (c.comments) (void)entry->comment().append(std::make_shared<Comment>());
        auto cell = ui::make<TimeLineDetailCellNode>();
        cell->setFeed(entry);
        EXPECT_EQ(!cell->backImage()->isHidden(), c.background);
        EXPECT_EQ(!cell->line()->isHidden(), c.line);
        // The bar is there from the start but invisible through its alpha. It must also be the
        // last subnode, so that it lies over the others once it is faded in.
        EXPECT_EQ(cell->popBar()->alpha(), 0);
        EXPECT_EQ(cell->subnodes().back(), cell->popBar());
    }
}

// Runs each test above once per width. 320 is the one where the three medium tags wrap, so
// dropping it would leave that branch untested.
INSTANTIATE_TEST_SUITE_P(PhoneWidths, RecordCellsRulesTest, ::testing::Values(320.0, 375.0, 414.0));
