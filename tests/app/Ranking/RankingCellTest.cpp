// How a ranking row, the leading child's header and a period row are drawn.
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "RankingTestSupport.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingTopListCell.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// What a ranking cell shows, in the terms of the row it draws.
struct Drawn {
    std::string left;   // leftRankLabel's text, "-" when hidden
    std::string medal;  // rankImageView's picture, "-" when hidden
    std::string place;  // rankLabel's text, "-" when hidden
    // The four tops are the constraint values the cell holds, not laid out frames, so they can be
    // compared without a layout pass.
    double nameTop = 0, genderTop = 0, numberTop = 0, percentTop = 0;
    // One flag stands for both static captions, because draw() checks that they are hidden or
    // shown together.
    bool captions = false;
    std::string gender;   // "-" when hidden
    std::string number;   // "-" when hidden
    std::string percent;  // "-" when hidden
    bool band = false;
    // Asked from the class for the row, not read off the cell, so a row's height and its drawing
    // are checked side by side.
    double height = 0;
    // Compares every field, the tops and the height as exact doubles. That works because the
    // expected values, such as 68.5, have exact binary forms.
    friend bool operator==(const Drawn&, const Drawn&) = default;
    // GoogleTest finds this friend by argument lookup and uses it to print both sides of a failed
    // comparison as readable text.
    friend void PrintTo(const Drawn& d, std::ostream* os) {
        *os << "left " << d.left << ", medal " << d.medal << ", place " << d.place << ", tops " << d.nameTop
            << "/" << d.genderTop << "/" << d.numberTop << "/" << d.percentTop << ", captions " << d.captions
            << ", gender " << d.gender << ", number " << d.number << ", percent " << d.percent << ", band "
            << d.band << ", height " << d.height;
    }
};

// A hidden label gives "-" whatever text it still holds, while a visible label without text gives
// an empty string. The two therefore stay different results in a comparison.
std::string shown(const std::shared_ptr<ui::Label>& label) {
    return label->isHidden() ? "-" : label->text();
}
std::string shown(const std::shared_ptr<ui::ImageView>& image) {
    return image->isHidden() ? "-" : image->imageName();
}

// Fills the cell and reads back what it shows. The caller passes the cell in, so the same one can
// be drawn several times to test reuse.
Drawn draw(HappinessRankingCell& cell, const json::Value& row) {
    cell.setInfo(row);
    ui::TableView table;
    // Drawn has room for one captions flag only, so a cell showing just one of the two captions
    // has to fail here.
    EXPECT_FALSE(cell.happinessStaticLabel()->isHidden() != cell.activeStaticLabel()->isHidden());
    // The values are matched to Drawn by position. Neighbouring fields share a type, so swapping
    // two of these lines would still compile and compare the wrong things.
    return Drawn{shown(cell.leftRankLabel()),
                 shown(cell.rankImageView()),
                 shown(cell.rankLabel()),
                 cell.userNameLabelTopConstraint(),
                 cell.genderImageViewTopConstraint(),
                 cell.happinesNumLabelTopConstraint(),
                 cell.percentageLabelTopConstraint(),
                 !cell.happinessStaticLabel()->isHidden(),
                 shown(cell.genderImageView()),
                 shown(cell.happinesNumLabel()),
                 shown(cell.percentageLabel()),
                 !cell.bottomView()->isHidden(),
                 HappinessRankingCell::rowHeightForObject(table, row)};
}

struct CellCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    json::Value row;
    Drawn drawn;
};

// Builds a row of another member's child. The rank is a JSON value, so that a case can pass 2, "2"
// or "x1" and leave the rest of the row alike.
json::Value ranked(json::Value rank) {
    return json::Value{
        {"isMyBaby", "0"}, {"Rank", rank}, {"Gender", 1}, {"HappinessNum", 12}, {"Percent", "+3%"}};
}

// Serves both the TEST_P over the rows and the TEST_F tests below. GetParam() may be called only
// in the former, since a TEST_F has no parameter.
class RankingCellTest : public RankingViewsTest, public ::testing::WithParamInterface<CellCase> {
protected:
    // Loads a cell from its nib, or returns null after recording a failure. ASSERT macros need a
    // void function, so each caller has to assert the result before using it.
    std::shared_ptr<HappinessRankingCell> makeCell() {
        auto cell = ui::Nib::loadView<HappinessRankingCell>("HappinessRankingCell");
        EXPECT_TRUE(cell.ok());
        return cell.ok() ? cell.value() : nullptr;
    }
};

TEST_P(RankingCellTest, DrawsTheRow) {
    auto cell = makeCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(draw(*cell, GetParam().row), GetParam().drawn);
}

// Rank 1 stands in the left label over the medal "list_1", and the place label is hidden. Two
// parameter cases and the reuse test expect this same drawing, so a change here moves all three.
const Drawn kRankedFirst{"1", "list_1", "-", 27, 30, 27, 27, false, "boy", "12", "+3%", false, 68.5};

// Own children show "第N名" at tops 15 and 18, others the left label at 27 and 30. Only index 0
// lowers the numbers to 37 and shows the captions; index "a" counts as a later child. For that
// first child a happiness of 0 and a percent of "0%" are hidden, while the second child's numeric
// percent 0 is drawn as "0". The band and the height 78 follow from needShowBottomView being
// there: its value 0 gives them as well as "1". Gender 2 or none hides the icon.
INSTANTIATE_TEST_SUITE_P(
    Rows, RankingCellTest,
    ::testing::Values(
        CellCase{"place_1", ranked(1), kRankedFirst},
        CellCase{"place_2_as_text",
                 ranked("2"),
                 {"2", "list_2", "-", 27, 30, 27, 27, false, "boy", "12", "+3%", false, 68.5}},
        CellCase{"place_3",
                 ranked(3),
                 {"3", "list_3", "-", 27, 30, 27, 27, false, "boy", "12", "+3%", false, 68.5}},
        CellCase{
            "place_4", ranked(4), {"4", "-", "-", 27, 30, 27, 27, false, "boy", "12", "+3%", false, 68.5}},
        CellCase{"place_not_a_number",
                 ranked("x1"),
                 {"x1", "-", "-", 27, 30, 27, 27, false, "boy", "12", "+3%", false, 68.5}},
        CellCase{"without_isMyBaby",
                 json::Value{{"Rank", 1}, {"Gender", 1}, {"HappinessNum", 12}, {"Percent", "+3%"}},
                 kRankedFirst},
        CellCase{"first_own_child",
                 json::Value{{"isMyBaby", "1"},
                             {"index", "0"},
                             {"Rank", 3},
                             {"Gender", 0},
                             {"HappinessNum", 0},
                             {"Percent", "0%"}},
                 {"-", "-", "第3名", 15, 18, 37, 37, true, "girl", "-", "-", false, 68.5}},
        CellCase{"second_own_child_with_band",
                 json::Value{{"isMyBaby", "1"},
                             {"index", "1"},
                             {"Rank", 12},
                             {"Gender", 2},
                             {"HappinessNum", "12"},
                             {"Percent", 0},
                             {"needShowBottomView", "1"}},
                 {"-", "-", "第12名", 15, 18, 27, 27, false, "-", "12", "0", true, 78}},
        CellCase{"own_child_index_not_a_number",
                 json::Value{{"isMyBaby", "1"},
                             {"index", "a"},
                             {"Rank", 1},
                             {"Percent", "0.5%"},
                             {"needShowBottomView", 0}},
                 {"-", "-", "第1名", 15, 18, 27, 27, false, "-", "", "0.5%", true, 78}},
        CellCase{"no_keys",
                 json::Value::object(),
                 {"", "-", "-", 27, 30, 27, 27, false, "-", "", "", false, 68.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first row switches on what a plain ranked row never mentions: captions, lowered numbers,
// hidden values and the band. Anything setInfo() fails to put back then shows up in the second
// drawing.
TEST_F(RankingCellTest, AReusedCellKeepsNothingOfItsLastRow) {
    auto cell = makeCell();
    ASSERT_TRUE(cell);
    // Here index is the number 0, where the parameter cases use the text "0". The returned drawing
    // is not needed.
    draw(*cell, json::Value{{"isMyBaby", "1"},
                            {"index", 0},
                            {"Rank", 3},
                            {"HappinessNum", 0},
                            {"Percent", "0%"},
                            {"needShowBottomView", "1"}});
    // The whole drawing must equal that of a fresh cell, so one leftover field is enough to fail.
    EXPECT_EQ(draw(*cell, ranked(1)), kRankedFirst);
    // The text colour goes with the medal: white on the picture for rank 1, dark for rank 9, which
    // has none. It is no part of Drawn and so is checked by itself.
    EXPECT_EQ(cell->leftRankLabel()->textColor(), ui::Color::white());
    draw(*cell, ranked(9));
    EXPECT_EQ(cell->leftRankLabel()->textColor(), ui::Color::fromHex(color333333));
    // No row at all changes nothing.
    cell->setInfo(std::nullopt);
    // The 9 is left from the row before, which shows that an absent row returns early and does not
    // clear the cell.
    EXPECT_EQ(cell->leftRankLabel()->text(), "9");
}

// A cell keeps where it last placed its views and moves only what changed: refilled row after
// row, it must place them exactly where a fresh cell filled with the same row does.
TEST_F(RankingCellTest, AReusedCellPlacesItsViewsWhereAFreshOneDoes) {
    // Frames are settled only by a layout pass, so it has to run before they are read. The name's
    // frame depends on its text, which the constraint values in Drawn don't show.
    auto placed = [](HappinessRankingCell& cell) {
        cell.layoutIfNeeded();
        return std::vector<ui::Rect>{cell.userNameLabel()->frame(),    cell.genderImageView()->frame(),
                                     cell.happinesNumLabel()->frame(), cell.percentageLabel()->frame(),
                                     cell.bottomView()->frame(),       cell.lineView()->frame()};
    };
    // Makes rows that differ only in name, ownership and index, so a difference in frames can come
    // from nothing else.
    auto child = [](const char* name, json::Value own, json::Value index) {
        json::Value row{
            {"BabyName", name}, {"Rank", 4}, {"Gender", 1}, {"HappinessNum", 12}, {"Percent", "+3%"}};
        row["isMyBaby"] = std::move(own);
        // A null index leaves the key out altogether, as in the rows of other members' children,
        // rather than storing a JSON null.
        if (!index.is_null()) row["index"] = std::move(index);
        return row;
    };
    // The order matters, because each row makes the reused cell undo or keep something the row
    // before it placed. Sorting or shortening the list would lose some of these transitions.
    const json::Value rows[] = {
        child("乐乐", "1", "0"),                                // first own child: name and numbers lower
        child("乐乐", "0", nullptr),                            // same name, ranked: tops move back
        child("一个很长很长很长很长很长的名字", "0", nullptr),  // the name's width is capped
        child("豆", "0", nullptr),                              // a short name pulls the gender icon left
        child("豆", "1", "1"),                                  // a later own child keeps the numbers' tops
        json::Value::object(),                                  // nothing at all
    };
    // This one cell goes through all the rows, while a new one is loaded for each row to compare
    // with.
    auto reused = makeCell();
    ASSERT_TRUE(reused);
    for (const auto& row : rows) {
        reused->setInfo(row);
        auto fresh = makeCell();
        ASSERT_TRUE(fresh);
        fresh->setInfo(row);
        // The row's JSON is added to the message, because the loop runs under a single test name
        // and the frames alone don't tell which row failed.
        EXPECT_EQ(placed(*reused), placed(*fresh)) << row.dump();
    }
}

// Covers both ways to end up without a download: the picture is already in memory, or the text is
// no address at all.
TEST_F(RankingCellTest, AvatarsComeFromTheCacheBeforeAnyDownload) {
    auto cell = makeCell();
    ASSERT_TRUE(cell);
    const std::string cachedAddress = "http://127.0.0.1:9/avatar.jpg";
    auto picture = gfx::Image::filled(gfx::Color::red(), {4, 4});
    // The picture is stored under the very text that the row will carry as AvatarUrl, and before
    // the row is set, since the cell looks in the cache while it is being filled.
    ui::ImageCache::shared()->storeImageInMemory(picture, cachedAddress);
    cell->setInfo(json::Value{{"AvatarUrl", cachedAddress}});
    EXPECT_EQ(cell->userAvaterImagView()->image(), picture);
    // No load is attached to the view, so the picture came from memory and not from a request that
    // happened to finish.
    EXPECT_FALSE(ui::currentImageLoad(*cell->userAvaterImagView()));
    // An address that is none keeps the placeholder and loads nothing.
    cell->setInfo(json::Value{{"AvatarUrl", "not a url"}});
    // The same cell showed the cached picture a moment ago, so this also proves that a bad address
    // replaces the old avatar instead of leaving it.
    EXPECT_EQ(cell->userAvaterImagView()->imageName(), "header70x70");
    EXPECT_FALSE(ui::currentImageLoad(*cell->userAvaterImagView()));
    EXPECT_EQ(cell->userAvaterImagView()->backgroundColor(), ui::Color::white(1, 0.65));
}

// The height follows the screen: with 667 points it would be 603, the screen less the 64 of the
// bar.
TEST_F(RankingCellTest, TheEmptyRowFillsTheScreenUnderTheBarAndItsButtonsNeedAScreen) {
    ui::TableView table;
    EXPECT_EQ(HappinessRankingEmptyCell::rowHeightForObject(table, json::Value::object()),
              screenHeight() - 64);
    auto cell = ui::Nib::loadView<HappinessRankingEmptyCell>("HappinessRankingEmptyCell");
    ASSERT_TRUE(cell.ok());
    // A bare view is enough as the sender. The cell was loaded on its own and sits in no screen,
    // which is the state under test.
    ui::View sender;
    // Without an owning screen the buttons do nothing (and do not crash).
    cell.value()->addBabyButtonAction(sender);
    cell.value()->inviteFirendButtonAction(sender);
}

// --- the period row ---------------------------------------------------------------------

TEST_F(RankingCellTest, APeriodRowMarksTheChosenPeriod) {
    auto row = ui::Nib::loadView<HappinessRankingTopListCell>("HappinessRankingTopListCell");
    ASSERT_TRUE(row.ok());
    auto& cell = *row.value();
    cell.configCell("每月", true);
    EXPECT_EQ(cell.titleLabel()->text(), "每月");
    EXPECT_EQ(cell.contentView()->backgroundColor(), ui::Color::fromHex("ececec", 0.95));
    // The cell itself stays clear, so the 0.95 opacity of its content view lets what lies behind
    // show through.
    EXPECT_EQ(cell.backgroundColor(), ui::Color::clear());
    // The same cell is configured again, so the chosen colour has to be taken back and not merely
    // left unset.
    cell.configCell("每日", false);
    EXPECT_EQ(cell.contentView()->backgroundColor(), ui::Color::fromHex("ffffff", 0.95));
    // Without the second argument a row counts as not chosen.
    cell.configCell("张三");
    EXPECT_EQ(cell.titleLabel()->text(), "张三");
    EXPECT_EQ(cell.contentView()->backgroundColor(), ui::Color::fromHex("ffffff", 0.95));
}

// --- the leading child's header -----------------------------------------------------------

class HeaderScreen : public HappinessRankingScreen {
public:
    // Public, so a test can choose the rule. It must be set before show(), because the avatar is
    // loaded while the header is being filled.
    RankingAvatarRule rule = RankingAvatarRule::CacheFirst;
    void addHappinessAction() override {}
    // Stores the leader first and then builds the header from it, without a request or a table
    // load. Calling it again refills the header for another leader.
    void show(std::optional<json::Value> info) {
        topInfo_ = std::move(info);
        initTopItmeView();
    }

protected:
    RankingAvatarRule avatarRule() const override { return rule; }
};

struct HeaderCase {
    const char* name;
    // A JSON null here still reaches show() as a present value, so "null_leader" gets a header
    // with fallback texts. That is a different thing from having no leader at all.
    json::Value info;
    std::string nameText, percent, gender, cover;
};

class RankingHeaderTest : public RankingViewsTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(RankingHeaderTest, FillsTheHeaderFromTheLeadingChild) {
    auto screen = std::make_shared<HeaderScreen>();
    screen->show(GetParam().info);
    const auto& header = screen->topItemView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->nameLabel()->text(), GetParam().nameText);
    EXPECT_EQ(header->percentLabel()->text(), GetParam().percent);
    EXPECT_EQ(header->genderImageView()->imageName(), GetParam().gender);
    EXPECT_EQ(header->backgroundImageView()->imageName(), GetParam().cover);
    // Only the bundled cover promises that nothing is being loaded. A case with a web address
    // would be allowed to have a load running.
    if (GetParam().cover == "happinessBgImagView") {
        EXPECT_FALSE(ui::currentImageLoad(*header->backgroundImageView()));
    }
}

// The name is followed by a fixed text, so a missing name leaves that text alone. Percent 85 is
// shown as "85", with no sign added. Gender 1 or "1" gives "boy", and everything else "girl", even
// 2, for which a ranking row hides the icon. A null, empty or ftp address keeps the bundled cover.
INSTANTIATE_TEST_SUITE_P(
    Leaders, RankingHeaderTest,
    ::testing::Values(HeaderCase{"named_boy",
                                 {{"BabyName", "乐乐"}, {"Percent", "85%"}, {"Gender", 1}, {"CoverUrl", ""}},
                                 "乐乐占领了封面",
                                 "85%",
                                 "boy",
                                 "happinessBgImagView"},
                      HeaderCase{"number_percent_text_gender",
                                 {{"Percent", 85}, {"Gender", "1"}, {"CoverUrl", nullptr}},
                                 "占领了封面",
                                 "85",
                                 "boy",
                                 "happinessBgImagView"},
                      HeaderCase{"other_gender",
                                 {{"Gender", 2}, {"CoverUrl", "ftp://x/y.jpg"}},
                                 "占领了封面",
                                 "",
                                 "girl",
                                 "happinessBgImagView"},
                      HeaderCase{"null_leader", nullptr, "占领了封面", "", "girl", "happinessBgImagView"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankingHeaderTest, IsScreenWideAndTakesCachedPicturesAtOnce) {
    const std::string address = "http://127.0.0.1:9/cover.jpg";
    auto picture = gfx::Image::filled(gfx::Color::blue(), {4, 4});
    // Cover and avatar share one address, so this single entry serves both views.
    ui::ImageCache::shared()->storeImageInMemory(picture, address);
    auto screen = std::make_shared<HeaderScreen>();
    screen->show(json::Value{{"CoverUrl", address}, {"AvatarUrl", address}});
    const auto& header = screen->topItemView();
    ASSERT_TRUE(header);
    // The header keeps the proportion 204 to 320: 320 points of width give 204 of height, and 375
    // give 239.0625.
    EXPECT_EQ(header->frame(), (ui::Rect{0, 0, screenWidth(), screenWidth() * 204 / 320}));
    EXPECT_EQ(screen->tableView()->tableHeaderView(), header);
    EXPECT_EQ(header->backgroundImageView()->image(), picture);
    EXPECT_EQ(header->userAvaterImageView()->image(), picture);
    EXPECT_FALSE(ui::currentImageLoad(*header->backgroundImageView()));
    // The dated ranking loads its avatar over its own placeholder, whatever the cache holds.
    auto dated = std::make_shared<HeaderScreen>();
    // A new screen is used, so the picture in the first header can't be mistaken for a result of
    // the other rule.
    dated->rule = RankingAvatarRule::LoadDirectly;
    dated->show(json::Value{{"AvatarUrl", "not a url"}});
    EXPECT_EQ(dated->topItemView()->userAvaterImageView()->imageName(), "header70x70");
    // The fixed labels keep the nib's texts and carry the same shadow as the name.
    for (const auto& label :
         {header->nameLabel(), header->homeLabel(), header->degreeLabel(), header->percentLabel()}) {
        EXPECT_EQ(label->shadowColor(), ui::Color::black());
        EXPECT_EQ(label->shadowOffset(), (gfx::Size{0.5, 0.5}));
    }
    EXPECT_FALSE(header->homeLabel()->text().empty());
    EXPECT_TRUE(header->bottomView()->isHidden());
}

// Five leaders are tapped in turn and the routes are read once at the end, so a wrongly opened
// page appears as an extra entry.
TEST_F(RankingHeaderTest, ATapOpensTheLeaderOnlyForAWholeNumberId) {
    // The router is shared by the whole process. Emptying it first makes openedRoutes() hold the
    // taps of this test only, and the routes have to be registered again after it.
    ui::Router::shared().resetForTesting();
    URLNavigationMap::registerRoutes();
    auto screen = std::make_shared<HeaderScreen>();
    for (const json::Value& id :
         {json::Value(57), json::Value("57"), json::Value("abc"), json::Value("5 7")}) {
        screen->show(json::Value{{"BabyId", id}});
        // Calls the header's tap action directly, as there is no window here to tap in.
        screen->changeUserCover();
    }
    // A leader without a BabyId is the fifth case and opens nothing either.
    screen->show(json::Value::object());
    screen->changeUserCover();
    std::vector<std::string> opened;
    for (const auto& route : ui::Router::shared().openedRoutes()) opened.push_back(route.url);
    // The number 57 and the text "57" lead to the same route. "abc", "5 7" and the missing id add
    // nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"babyHome/57", "babyHome/57"}));
}

}  // namespace
