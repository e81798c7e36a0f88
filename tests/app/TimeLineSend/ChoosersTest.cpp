// The composer's choosers driven as the member drives them: children, record time, tags
// and place, each answering its opener once.
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "Reusable/Base/PlaceholderView.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressInputViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ChoiceRecordTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "foundation/DateFormatter.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"

namespace {

// Pushes each chooser onto a navigation stack, works it through its own handlers, and checks what
// reached a recorder that stands in for the opener. The recorder implements the four delegate
// interfaces and appends every call to a list per chooser, so a list's size tells an answer given
// once from none or from a repeat. Lists come from the test server after the page is pushed, so
// tests wait with until() before they touch rows. Loops that run several cases against one
// recorder clear its list first. The last test starts from the composer itself and checks what
// ends up in its fields rather than in the recorder.
struct Answers : MyBabyListDelegate, RecordTimeDelegate, AddressSearchDelegate, RecordTagDelegate {
    std::vector<std::vector<ChildRow>> babys;
    std::vector<std::pair<std::int64_t, std::string>> times;
    std::vector<std::tuple<std::string, double, double>> places;
    std::vector<std::vector<TagEntry>> tags;
    void didSelectBabys(const std::vector<ChildRow>& b) override { babys.push_back(b); }
    void timeSelect(std::int64_t t, const std::string& v) override { times.emplace_back(t, v); }
    void addressSelect(const std::string& n, double lng, double lat) override {
        places.emplace_back(n, lng, lat);
    }
    void didSelectTags(const std::vector<TagEntry>& t) override { tags.push_back(t); }
};

class ChoosersTest : public ComposerTest {
protected:
    // scene() finds its boards by name, so they have to be registered before a test body runs.
    void SetUp() override {
        ComposerTest::SetUp();
        registerTimeLineSendStoryboards();
    }
    // Callers set the delegate and any presets before this call, so the page already has them when
    // it is shown. The push is not animated and is drained at once, and the page comes back so
    // that a test can still look at it after it has left the stack.
    template <typename T>
    std::shared_ptr<T> push(std::shared_ptr<T> page) {
        tab(0)->pushViewController(page, false);
        drain();
        return page;
    }
    // T has to be named by the caller, as no argument gives it. A null id takes the board's
    // initial scene. The result is null if the scene is of another class than T.
    template <typename T>
    std::shared_ptr<T> scene(const char* board, const char* id) {
        auto made = id ? ui::Storyboard::named(board).value()->instantiateViewController(id)
                       : ui::Storyboard::named(board).value()->instantiateInitialViewController();
        return std::dynamic_pointer_cast<T>(made.value());
    }
    // Compares identity, so it tells whether this very page has closed itself. It looks at tab 0
    // only; the composer test reads its own navigation instead.
    bool onTop(const ui::ViewControllerPtr& page) const { return tab(0)->topViewController() == page; }
    // Goes through rowText so that ids compare as text whatever their JSON type: the preset 501
    // below is a number and comes out as "501".
    std::vector<std::string> ids(const std::vector<ChildRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(rowText(r, "BabyId"));
        return out;
    }

    // gtest builds a new fixture for each test, so the recorder starts empty there, but the cases
    // looped over inside one test share it.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(ChoosersTest, ChildrenListsBothSectionsAndHandsBackEveryChosenChildInListOrder) {
    auto page = std::make_shared<MyBabyListViewController>();
    page->viewDelegate = answers;
    // The preset is out of list order and its 501 has no name, so the 501, 502, 503 expected at
    // the end can come neither from the order of choosing nor from comparing whole rows.
    page->selectBabys = {child("503", "小禾"), {{"BabyId", json::Value(501)}}};
    push(page);
    auto source = std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(page->dataSource());
    // Both sections must be there before the rows are indexed below; the assert ends the test
    // instead of reading past the end.
    ASSERT_TRUE(until([&] { return source->items().size() == 2; }));
    EXPECT_EQ(source->sections(), (std::vector<std::string>{"我的小孩", "亲友的小孩"}));
    EXPECT_EQ(json::getString(source->items()[0][1], "index"), "1");
    EXPECT_EQ(json::getString(source->items()[1][0], "type"), "Familybaby");
    auto& table = *page->tableView();
    EXPECT_EQ(page->delegate()->heightForHeader(table, 0), 22.0);
    EXPECT_EQ(page->delegate()->heightForRow(table, ui::IndexPath::forRow(0, 0)), 54.0);
    // The list asks the server anew, with the paging values.
    ASSERT_FALSE(server->requestsFor("Center/Baby/getMyBabyList").empty());
    // Enabled before any tap, because the preset children already count as a choice.
    EXPECT_TRUE(page->saveItem()->isEnabled());
    // Touching 502 chooses it; the hand-back keeps list order, own children first, shown or not.
    page->didSelectObject(source->items()[0][1], ui::IndexPath::forRow(1, 0));
    page->saveDidTap();
    drain();
    ASSERT_EQ(answers->babys.size(), 1u);
    EXPECT_EQ(ids(answers->babys[0]), (std::vector<std::string>{"501", "502", "503"}));
    EXPECT_FALSE(onTop(page));
}

// The refusing case runs first. In both cases nothing is preset, so the only difference between
// the runs is the flag.
TEST_F(ChoosersTest, ChildrenDoneNeedsAChildUnlessAnEmptyChoiceIsAllowed) {
    for (bool allowEmpty : {false, true}) {
        answers->babys.clear();
        auto page = std::make_shared<MyBabyListViewController>();
        page->viewDelegate = answers;
        page->canNoChoiceChild = allowEmpty;
        push(page);
        auto source = std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(page->dataSource());
        ASSERT_TRUE(until([&] { return !source->items().empty(); }));
        EXPECT_EQ(page->saveItem()->isEnabled(), allowEmpty);
        // Calls the handler directly, past the button's disabled state, which shows that the
        // handler itself refuses an empty choice.
        page->saveDidTap();
        drain();
        if (allowEmpty) {
            // An allowed empty choice is still an answer: one call with an empty list, not
            // silence.
            ASSERT_EQ(answers->babys.size(), 1u);
            EXPECT_TRUE(answers->babys[0].empty());
        } else {
            EXPECT_TRUE(answers->babys.empty());
            EXPECT_EQ(ui::Hud::history().back().text, "至少选择一个小孩");
            EXPECT_TRUE(onTop(page));
            // A tap chooses, a second unchooses; the button follows.
            page->didSelectObject(source->items()[0][0], ui::IndexPath::forRow(0, 0));
            EXPECT_TRUE(page->saveItem()->isEnabled());
            page->didSelectObject(source->items()[0][0], ui::IndexPath::forRow(0, 0));
            EXPECT_FALSE(page->saveItem()->isEnabled());
            // The refused page stays open, so the test takes it off the stack before the next case
            // pushes its own.
            tab(0)->popViewController(false);
        }
        drain();
    }
}

// With type 1 there is no save button: the tap itself answers and closes the page. Tapping the
// child that is already the sole choice closes it without an answer. With 501 and 502 both preset,
// tapping 502 does answer, since the choice shrinks from two children to one.
TEST_F(ChoosersTest, SingleChoiceHandsBackTheTappedChildAlone) {
    struct Case {
        std::vector<ChildRow> preset;
        int tapped;  // row of the first section
        std::vector<std::vector<std::string>> handed;
    } cases[] = {{{child("501", "小雨")}, 1, {{"502"}}},
                 {{child("501", "小雨")}, 0, {}},
                 {{}, 0, {{"501"}}},
                 {{child("501", "小雨"), child("502", "小树")}, 1, {{"502"}}}};
    for (const auto& c : cases) {
        answers->babys.clear();
        auto page = std::make_shared<MyBabyListViewController>();
        page->viewDelegate = answers;
        page->type = 1;
        page->selectBabys = c.preset;
        push(page);
        EXPECT_FALSE(page->saveItem());
        auto source = std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(page->dataSource());
        ASSERT_TRUE(until([&] { return !source->items().empty(); }));
        page->didSelectObject(source->items()[0][static_cast<std::size_t>(c.tapped)],
                              ui::IndexPath::forRow(c.tapped, 0));
        drain();
        // Gathers every answer rather than the last one, so the case that expects none compares
        // with an empty list and a double answer would show as two entries.
        std::vector<std::vector<std::string>> handed;
        for (const auto& b : answers->babys) handed.push_back(ids(b));
        EXPECT_EQ(handed, c.handed);
        EXPECT_FALSE(onTop(page));
    }
}

TEST_F(ChoosersTest, TimeChooserAnswersByRow) {
    const std::string today = fnd::DateFormatter("yyyy-MM-dd").format(fnd::Date::now());
    // Row 0 is the photo's time, row 1 today, row 2 a date of the member's own; they answer with
    // kinds 0, 2 and 1. Without a photo time, row 0 answers as today does, {2, today}. Row 2 gives
    // selectTime, or today when that is empty. The mark follows the stored kind: 0 marks row 0, 2
    // marks row 1, 1 marks row 2, and the unknown 7 marks row 2 as well.
    struct Case {
        std::string photoTime, selectTime;
        std::int64_t kind;
        int row;
        std::pair<std::int64_t, std::string> answer;
        int mark;
    } cases[] = {{"", "", 2, 0, {2, today}, 1},
                 {"2016-05-03", "", 0, 0, {0, "2016-05-03"}, 0},
                 {"2016-05-03", "", 0, 1, {2, today}, 0},
                 {"", "2016-01-02", 1, 2, {1, "2016-01-02"}, 2},
                 {"", "", 7, 2, {1, today}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        answers->times.clear();
        auto page = scene<ChoiceRecordTimeViewController>("TimeLine", "ChoiceRecordTime");
        page->timeDelegate = answers;
        page->photoTime = c.photoTime;
        page->selectTime = c.selectTime;
        page->timeType = c.kind;
        push(page);
        // Read before any row is touched, so the marks show the stored kind and not the new
        // choice.
        const bool marks[] = {!page->shootingTimeSelectedImageView.lock()->isHidden(),
                              !page->currentDateSelectedImageView.lock()->isHidden(),
                              !page->customSelectedImageView.lock()->isHidden()};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(marks[i], i == c.mark) << i;
        page->didSelectRow(*page->tableView(), ui::IndexPath::forRow(c.row, 0));
        // Rows 0 and 1 answer on the tap; row 2 only selects, and the answer waits for the done
        // button.
        if (c.row == 2) {
            EXPECT_TRUE(answers->times.empty());
            page->doneButtonAction();
        }
        drain();
        ASSERT_EQ(answers->times.size(), 1u);
        EXPECT_EQ(answers->times[0], c.answer);
        EXPECT_FALSE(onTop(page));
    }
}

TEST_F(ChoosersTest, TagSizesAndRowsStartAtTheInset) {
    // Short names share the least width of 50; only a longer name widens its tag, and the height
    // stays 38.
    for (const auto& name : {"第", "a"}) EXPECT_EQ(tagCellSize(name), (ui::Size{50, 38}));
    const auto wide = tagCellSize("一二三四五六");
    EXPECT_GT(wide.width, 50);
    EXPECT_EQ(wide.height, 38);
    // The flow layout's rows, each packed from x 15 with 8 points between tags.
    auto page = scene<RecordTagViewController>("TimeLine", "RecordTag");
    // A long name between two short ones makes the widths uneven, so the positions cannot come out
    // right from a fixed column width.
    page->tags = {{{"TagName", "aa"}}, {{"TagName", "一二三四五六七八"}}, {{"TagName", "bb"}}};
    push(page);
    auto layout = std::dynamic_pointer_cast<CustomLayout>(page->collectionView()->collectionViewLayout());
    ASSERT_TRUE(layout);
    page->collectionView()->reloadData();
    page->collectionView()->layoutIfNeeded();
    auto attributes = layout->layoutAttributesForElementsInRect({0, 0, 375, 2000});
    std::vector<double> xs;
    double expected = 15;
    // No row starts at -1, so the first cell always counts as the start of a row.
    double rowY = -1;
    // Walks the cells in layout order and works out each x from the width before it: after a tag
    // 50 wide at 15, the next stands at 15 + 50 + 8 = 73. A changed y means a new row, which
    // starts at 15 again.
    for (const auto& a : attributes) {
        // Anything that is not a cell spans the whole screen and takes no part in the packing.
        if (a.category != ui::CollectionElementCategory::Cell) {
            EXPECT_EQ(a.frame.size.width, ui::Screen::main().bounds.size.width);
            continue;
        }
        if (a.frame.origin.y != rowY) rowY = a.frame.origin.y, expected = 15;
        EXPECT_DOUBLE_EQ(a.frame.origin.x, expected);
        expected += a.frame.size.width + 8;
    }
}

TEST_F(ChoosersTest, TagChooserChoosesUpToThreeAndAddsNewTags) {
    auto page = scene<RecordTagViewController>("TimeLine", "RecordTag");
    page->tagDelegate = answers;
    page->selectTags = {{{"TagId", json::Value(999)}, {"TagName", json::Value("成长")}}};
    push(page);
    ASSERT_TRUE(until([&] { return page->tags.size() >= 5; }));
    auto& view = *page->collectionView();
    // Looks the index up anew at each call, because a newly added tag goes to the front and shifts
    // the others. An unknown name gives item -1.
    auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < page->tags.size(); ++i)
            if (json::getString(page->tags[i], "TagName") == name)
                return ui::IndexPath::forItem(static_cast<std::int64_t>(i), 0);
        return ui::IndexPath::forItem(-1, 0);
    };
    // A chosen tag of another id but the same name counts as that hot tag.
    auto cell = std::dynamic_pointer_cast<TagCell>(page->cellForItem(view, at("成长")));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tagBtn.lock()->titleColorForState(ui::ControlState::Normal),
              ui::Color::fromHex("56C4ED"));
    // The preset tag already takes one of the three places, so these two fill the rest and the
    // next tap meets the limit: the choice stays at three and an alert says so.
    page->didSelectItem(view, at("旅行"));
    page->didSelectItem(view, at("生日"));
    page->didSelectItem(view, at("美食"));
    EXPECT_EQ(page->selectTags.size(), 3u);
    EXPECT_EQ(ui::AlertController::history().back().message, "最多只能选择三个标签");
    // A new name: sent as typed; shown first and not chosen while three are chosen.
    auto header = std::dynamic_pointer_cast<TagHeaderView>(page->viewForSupplementaryElement(
        view, ui::kCollectionElementKindSectionHeader, ui::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(header);
    auto field = header->nameField.lock();
    // A name of spaces alone must not reach the server.
    field->setText("   ");
    page->textFieldShouldReturn(*field);
    EXPECT_TRUE(server->requestsFor("Center/Share/addTag").empty());
    field->setText("散步");
    page->textFieldShouldReturn(*field);
    // The field empties on return, before the wait for the server's answer.
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(until([&] { return json::getString(page->tags.front(), "TagName") == "散步"; }));
    EXPECT_EQ(page->selectTags.size(), 3u);
    // Unchoosing one tag frees the place that the new one then takes. The new tag stands first in
    // the list but comes last in the answer, so tags are handed back in the order they were
    // chosen, unlike the children above.
    page->didSelectItem(view, at("成长"));
    page->didSelectItem(view, at("散步"));
    page->saveDidTap();
    drain();
    ASSERT_EQ(answers->tags.size(), 1u);
    std::vector<std::string> names;
    for (const auto& t : answers->tags[0]) names.push_back(rowText(t, "TagName"));
    EXPECT_EQ(names, (std::vector<std::string>{"旅行", "生日", "散步"}));
}

TEST_F(ChoosersTest, HotTagsThatCannotBeLoadedShowTheErrorPlaceholderAndATapRetries) {
    // Scripted before the page exists so that its first load meets the failure. It serves a single
    // request: nothing here lifts it, yet the retry below brings tags.
    server->scriptFailure("Center/Share/getHotTags", {});
    auto page = scene<RecordTagViewController>("TimeLine", "RecordTag");
    page->tagDelegate = answers;
    push(page);
    ASSERT_TRUE(until([&] { return !page->bgView->isHidden(); }));
    auto place = std::dynamic_pointer_cast<PlaceholderView>(page->errorView);
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->isHidden());
    ASSERT_TRUE(place->tipTitleLabel() && place->tipImageView());
    EXPECT_EQ(place->tipTitleLabel()->text(), "出错啦");
    ASSERT_TRUE(place->tipImageView()->image());
    EXPECT_EQ(place->tipImageView()->image()->name(), "placeholederError");
    EXPECT_EQ(place->frame(), page->view()->frame());
    // The placeholder is the only sign of the failure; no alert comes on top of it.
    EXPECT_TRUE(ui::AlertController::history().empty());
    // A tap on it asks again; once the tags come, the cover goes.
    window->layoutIfNeeded();
    // The tap goes through the window instead of a handler call, so it needs the layout pass just
    // before it to have placed the cover.
    harness::UiDriver driver(window);
    ASSERT_TRUE(driver.tap(place).ok());
    // The failed first load and the retry make two.
    ASSERT_TRUE(until([&] { return server->requestsFor("Center/Share/getHotTags").size() == 2; }));
    ASSERT_TRUE(until([&] { return !page->tags.empty(); }));
}

TEST_F(ChoosersTest, TagHeaderCountsCharactersLeft) {
    auto header = ui::make<TagHeaderView>(ui::Rect{0, 0, 375, 90});
    auto field = header->nameField.lock();
    // The counter shows what is left of 12 characters, not bytes: one Chinese character takes off
    // one, giving 11. The text of 20 is cut to its first 12, which leaves 0.
    struct Case {
        std::string text, kept, counter;
    } cases[] = {{"", "", "12／12"},
                 {"一", "一", "11／12"},
                 {"一二三四五六七八九十一二三四五六七八九十", "一二三四五六七八九十一二", "0／12"}};
    for (const auto& c : cases) {
        field->setText(c.text);
        header->textFieldDidChanged(*field);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_EQ(header->numeLabel.lock()->text(), c.counter);
    }
}

TEST_F(ChoosersTest, PlacePickerMarksTheStoredPlaceAndAnswersOnce) {
    // A stored (0, 0) marks nothing, while (-1, -1) marks the no-place row and one listed place.
    // The last pair differs slightly from the fix sent below, so its mark follows the stored
    // coordinate and not the member's position.
    struct Case {
        double lng, lat;
        std::vector<std::string> marked;
    } cases[] = {{0, 0, {}}, {-1, -1, {"不显示位置", "西湖边的长椅"}}, {120.1388, 30.2590, {"西湖"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lng);
        auto picker = scene<AddressSearchViewController>("AddressSearch", nullptr);
        picker->addrDelegate = answers;
        picker->longitude = c.lng;
        picker->latitude = c.lat;
        push(picker);
        // The picker waits 0.3 s, then asks for one new fix.
        advance(0.35);
        drain();
        ASSERT_TRUE(picker->isObservingLocation());
        // Latitude comes first here, whereas the picker's answer gives longitude first.
        AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
        auto source = std::dynamic_pointer_cast<BaseListTableViewDataSource>(picker->dataSource());
        // The no-place row and the loading row make two while the search runs, so more than two
        // means that places have arrived.
        ASSERT_TRUE(until([&] { return source->items().size() > 2; }));
        const auto requests = server->requestsFor("Geo/Lbs/geocoding");
        ASSERT_FALSE(requests.empty());
        std::vector<std::string> marked;
        auto& table = *picker->tableView();
        // Asks the data source for every row's cell, so marks on rows outside the visible part
        // count too.
        for (std::size_t i = 0; i < source->items().size(); ++i) {
            auto cell = std::dynamic_pointer_cast<AddressSearchCell>(
                source->cellForRow(table, ui::IndexPath::forRow(static_cast<std::int64_t>(i), 0)));
            ASSERT_TRUE(cell);
            if (!cell->chooseImgView.lock()->isHidden())
                marked.push_back(json::getString(source->items()[i], "Name"));
        }
        EXPECT_EQ(marked, c.marked);
        // Nothing was chosen, so the picker is still open and has to be popped by hand.
        tab(0)->popViewController(false);
        drain();
    }
    // Choosing: the no-place row, a place lacking a coordinate (kept by name, as typed), a place.
    auto picker = scene<AddressSearchViewController>("AddressSearch", nullptr);
    picker->addrDelegate = answers;
    push(picker);
    advance(0.35);
    AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
    auto source = std::dynamic_pointer_cast<BaseListTableViewDataSource>(picker->dataSource());
    ASSERT_TRUE(until([&] { return source->items().size() > 2; }));
    // Gives a null value when no row has the name.
    auto row = [&](const std::string& name) {
        for (const auto& r : source->items())
            if (json::getString(r, "Name") == name) return r;
        return json::Value();
    };
    // The index path need not match the row's real position; the answer is built from the object
    // passed in.
    picker->didSelectObject(row("宝石山"), ui::IndexPath::forRow(0, 0));
    drain();
    ASSERT_EQ(answers->places.size(), 1u);
    EXPECT_EQ(answers->places[0], std::make_tuple(std::string("宝石山"), 0.0, 0.0));
    EXPECT_FALSE(onTop(picker));
}

TEST_F(ChoosersTest, APlacePickerLeftSendsNothingAfterwards) {
    // Left while it waits for a fix, and left at once (before it asks for one); the test keeps
    // it alive, as anything still holding it would.
    for (const double waited : {0.35, 0.0}) {
        auto picker = scene<AddressSearchViewController>("AddressSearch", nullptr);
        push(picker);
        advance(waited);
        tab(0)->popViewController(true);
        // Outlasts what remains of the 0.3 s wait, so a request for a fix still pending from it
        // would show up here.
        advance(1);
        EXPECT_FALSE(picker->isObservingLocation()) << waited;
        // A fix that arrives after the picker was left must not start a search.
        AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
        advance(1);
        drain();
        EXPECT_TRUE(server->requestsFor("Geo/Lbs/geocoding").empty()) << waited;
    }
}

TEST_F(ChoosersTest, AFailedPlaceSearchDropsTheLoadingRow) {
    server->scriptFailure("Geo/Lbs/geocoding", {});
    auto picker = scene<AddressSearchViewController>("AddressSearch", nullptr);
    push(picker);
    advance(0.35);
    drain();
    AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
    auto source = std::dynamic_pointer_cast<BaseListTableViewDataSource>(picker->dataSource());
    // Waits for the request first, so that a list of one row cannot be that of a picker that has
    // not searched yet.
    ASSERT_TRUE(until([&] { return !server->requestsFor("Geo/Lbs/geocoding").empty(); }));
    ASSERT_TRUE(until([&] { return source->items().size() == 1; }));
    EXPECT_EQ(source->items()[0], noPlaceRow());
    // A failed search stays silent: the member keeps the no-place row and sees no alert.
    EXPECT_TRUE(ui::AlertController::history().empty());
}

TEST_F(ChoosersTest, ManualPlaceGoesBackToTheComposer) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    // Row 0 of section 1 is the composer's place row, which opens the picker.
    screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(0, 1));
    advance(0.5);
    drain();
    auto picker = std::dynamic_pointer_cast<AddressSearchViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    picker->inputDidTap();
    advance(0.5);
    drain();
    auto input = std::dynamic_pointer_cast<AddressInputViewController>(navigation->topViewController());
    ASSERT_TRUE(input);
    auto field = input->addTextField.lock();
    field->setText("   ");
    input->textFieldDidChanged();
    EXPECT_FALSE(input->doneItem()->isEnabled());
    // As with the children, the handler refuses by itself even when called past the disabled
    // button.
    input->doneDidTap();
    EXPECT_EQ(ui::AlertController::history().back().message, "请输入地址");
    // Spaces matter only for telling a blank address from a real one; around a real one they are
    // kept, as the composer's field and label show below.
    field->setText(" 外婆家 ");
    input->textFieldDidChanged();
    EXPECT_TRUE(input->doneItem()->isEnabled());
    input->doneDidTap();
    advance(0.5);
    drain();
    // Done closes both the input page and the picker beneath it, going back two levels at once.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->loacation, " 外婆家 ");
    // A typed place has no coordinate, so the longitude is 0.
    EXPECT_EQ(screen->longitude, 0);
    EXPECT_EQ(screen->locLabel.lock()->text(), " 外婆家 ");
}

}  // namespace
