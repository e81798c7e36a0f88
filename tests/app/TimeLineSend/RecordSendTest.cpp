// The height-and-weight page: its children lookup, checks, the record it writes and where
// the member goes after; push type 8 opens it for a child id.
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "foundation/DateFormatter.h"
#include "ui/AlertController.h"
#include "ui/Form.h"
#include "ui/Hud.h"
#include "ui/Storyboard.h"

namespace {

// Presents the height-and-weight page from its storyboard, types measures into it, sends, and
// reads the outcome from the stored records, the flash and alert histories and the lists of pages
// asked for. Each test starts with openPage, which sets the shared navigation, and may pass
// presets for the page's fields. Sending has two stages: the record is there as soon as sendDidTap
// returns, while what follows the closing is checked only after the clock is advanced and the
// queue drained.
class RecordSendTest : public ComposerTest {
protected:
    std::shared_ptr<RecordSendViewController> openPage(
        std::function<void(RecordSendViewController&)> preset) {
        // Comes before the lookup by name, whose value is taken unchecked on the next line.
        registerTimeLineSendStoryboards();
        auto made = ui::Storyboard::named("TimeLine").value()->instantiateViewController("RecordSend");
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
        auto page =
            std::dynamic_pointer_cast<RecordSendViewController>(navigation->viewControllers().front());
        // The preset has to run before the page is presented: no test asks for the child list
        // itself, so the page must find babyID or selectBabys already set. An empty function, as
        // in openPage({}), is skipped.
        if (preset) preset(*page);
        tab(0)->present(navigation, false);
        drain();
        return page;
    }
    void fill(RecordSendViewController& page, const std::string& height, const std::string& weight) {
        page.heightField.lock()->setText(height);
        page.weightField.lock()->setText(weight);
    }
};

TEST_F(RecordSendTest, ChildIdIsLookedUpInBothLists) {
    // An id in the list gives its child; an unknown id leaves the placeholder name and no child,
    // the same as no id at all. Preset children are shown joined by a comma, and they too cause a
    // request for the list.
    struct Case {
        std::optional<std::string> babyID;
        std::vector<ChildRow> preset;
        std::string shown;
        std::size_t chosen;
    } cases[] = {{std::string("503"), {}, "小禾", 1},
                 {std::string("999"), {}, "小孩名字", 0},
                 {std::nullopt, {}, "小孩名字", 0},
                 {std::nullopt, {child("501", "小雨"), child("502", "小树")}, "小雨,小树", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        server->clearRequests();
        auto page = openPage([&](RecordSendViewController& p) {
            p.babyID = c.babyID;
            p.selectBabys = c.preset;
        });
        if (c.babyID || !c.preset.empty()) {
            ASSERT_TRUE(until([&] { return !server->requestsFor("Center/Baby/getMyBabyList").empty(); }));
            ASSERT_TRUE(until([&] {
                return page->selectBabyNameLabel.lock()->text() == c.shown ||
                       page->selectBabys.size() != c.preset.size();
            }));
            // For 999 the expected label is also the one shown with no child, so the wait above
            // can end before the answer is handled. The extra time and drain let a late answer do
            // its work before the checks.
            advance(0.1);
            drain();
        }
        EXPECT_EQ(page->selectBabyNameLabel.lock()->text(), c.shown);
        EXPECT_EQ(page->selectBabys.size(), c.chosen);
        shell->tabs->dismiss(false);
        drain();
    }
}

TEST_F(RecordSendTest, FooterRowsAndAddButtonByPhotoCount) {
    auto page = openPage({});
    const double s = photoButtonWidth();
    // The height is made of rows of width s, gaps of 10 between them and 19 more: 4 photos give
    // two rows, 10 + 2s + 19. From 7 photos on, the cases stay at three rows.
    struct Case {
        int photos, rows;
        bool add;
    } cases[] = {{0, 1, true}, {3, 1, true}, {4, 2, true}, {7, 3, true}, {12, 3, true}, {20, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photos);
        page->selectedAssets = photos(c.photos);
        page->updatePhoto();
        EXPECT_DOUBLE_EQ(page->footerView()->frame().size.height, (c.rows - 1) * 10 + c.rows * s + 19);
        // The add button is the one right after the last thumbnail: images[3] for 3 photos,
        // images[9] for 12. At 20 photos that tenth button is hidden.
        const std::size_t shown = std::min(c.photos, 9);
        EXPECT_EQ(!page->images[shown < 10 ? shown : 9]->isHidden(), c.add);
    }
    advance(0.5);
    drain();
    // The last case left 20 photos. Eight have plain thumbnails, and the ninth stands for itself
    // and all behind it: 20 - 8 = 12.
    EXPECT_EQ(page->images[8]->titleForState(ui::ControlState::Normal).value_or(""), "+12");
}

TEST_F(RecordSendTest, ChecksRefuseMissingOrUnreadableMeasures) {
    auto page = openPage({});
    // No case has a child chosen, yet the first four flash a measure, so measures are checked
    // before the child. The whole text must read as a number: 12.5kg counts as missing, just like
    // an empty field.
    struct Case {
        std::string height, weight, flash;
    } cases[] = {{"", "12", "请输入小孩身高"},
                 {"八十", "12", "请输入小孩身高"},
                 {"80", "", "请输入小孩体重"},
                 {"80", "12.5kg", "请输入小孩体重"},
                 {"80", "12.5", "请选择小孩"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height + "/" + c.weight);
        fill(*page, c.height, c.weight);
        page->sendDidTap();
        ASSERT_FALSE(ui::Hud::history().empty());
        EXPECT_EQ(ui::Hud::history().back().text, c.flash);
        EXPECT_EQ(ui::Hud::history().back().duration, 1.0);
    }
    EXPECT_TRUE(records().empty());
}

TEST_F(RecordSendTest, WritesATypeTwoRecordAndOpensTheChildsPage) {
    auto page = openPage([&](RecordSendViewController& p) { p.selectBabys = {child("501", "小雨")}; });
    page->selectedAssets = photos(2);
    page->updatePhoto();
    // A day three days back, picked in the date row.
    const auto picked = fnd::Date::now().addingTimeInterval(-3 * 86400);
    // The test takes the table's part: it asks for the cell, announces its display, and only then
    // uses its picker.
    auto dateCell = std::dynamic_pointer_cast<RecordDateCell>(
        page->cellForRow(*page->tableView(), ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(dateCell);
    page->willDisplayCell(*page->tableView(), *dateCell, ui::IndexPath::forRow(2, 0));
    dateCell->datePicker()->setDate(picked);
    dateCell->datePicker()->sendActions(ui::ControlEvent::ValueChanged);
    const std::string day = fnd::DateFormatter("yyyy-MM-dd").format(picked);
    EXPECT_EQ(page->dateLabel.lock()->text(), day);
    fill(*page, "80", "12.5");
    page->sendDidTap();
    // A second tap while the page is closing must not write again; the list size of one below
    // proves it.
    page->sendDidTap();
    auto list = records();
    ASSERT_EQ(list.size(), 1u);
    const auto& share = list.front();
    EXPECT_EQ(share->type(), 2);
    EXPECT_EQ(share->sync(), 2);
    EXPECT_EQ(share->status(), -1);
    EXPECT_DOUBLE_EQ(share->height(), 80);
    EXPECT_DOUBLE_EQ(share->weight(), 12.5);
    EXPECT_EQ(share->date(), day);
    // The record keeps two times: date is the picked day, three days back, while timestamp is the
    // moment of sending. The comparison with now holds because no time is advanced in between.
    EXPECT_DOUBLE_EQ(share->timestamp(), fnd::Date::now().timeIntervalSince1970());
    EXPECT_EQ(share->babyIds(), "501");
    EXPECT_EQ(share->pics().size(), 2u);
    advance(1);
    drain();
    EXPECT_EQ(opened, (std::vector<std::string>{"babyHome/501"}));
    ASSERT_TRUE(delegate->lastSelectedBabyInfo);
    EXPECT_EQ(rowText(*delegate->lastSelectedBabyInfo, "BabyId"), "501");
}

TEST_F(RecordSendTest, FromTheDetailFormAndTheChildsPage) {
    std::shared_ptr<json::Value> changed;
    // Registered before the page opens and sends, so the notification cannot be missed.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        "babyChange", [&](const fnd::Notification& n) { changed = n.objectAs<json::Value>(); });
    auto page = openPage([&](RecordSendViewController& p) {
        p.selectBabys = {child("502", "小树")};
        p.type = 1;
        p.isBabyDetailVC = true;
        // The row starts with old measures, so 80CM and 12.5KG in the notification can only come
        // from the fields, with the units added. BabyId is a number here and is read back as text.
        p.babyInfo = ChildRow{
            {"BabyId", json::Value(502)}, {"Height", json::Value("70CM")}, {"Weight", json::Value("9KG")}};
    });
    fill(*page, "80", "12.5");
    page->sendDidTap();
    // Checked without advancing the clock: the change is posted during the tap, not after the page
    // has closed.
    ASSERT_TRUE(changed);
    EXPECT_EQ(json::getString(*changed, "Height"), "80CM");
    EXPECT_EQ(json::getString(*changed, "Weight"), "12.5KG");
    EXPECT_EQ(json::getString(*changed, "BabyId"), "502");
    advance(1);
    drain();
    // Coming from the child's own page, the id lands in refusedIds and no page is opened, unlike
    // the test above.
    EXPECT_EQ(refusedIds, (std::vector<std::string>{"502"}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(RecordSendTest, AFailedWriteKeepsThePage) {
    auto page = openPage([&](RecordSendViewController& p) { p.selectBabys = {child("501", "小雨")}; });
    fill(*page, "80", "12.5");
    auto handle = DataBaseManager::sharedInstance().database();
    // Commits fail only around this one tap. That is enough because the write runs inside
    // sendDidTap, and switching it off at once keeps the shared database usable afterwards.
    handle->failCommitsForTesting(true);
    page->sendDidTap();
    handle->failCommitsForTesting(false);
    advance(1);
    drain();
    EXPECT_EQ(shell->tabs->presentedViewController(), navigation);
    EXPECT_EQ(page->heightField.lock()->text(), "80");
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(delegate->lastSelectedBabyInfo);
    EXPECT_EQ(ui::AlertController::history().back().message, "记录保存失败，请重试");
}

}  // namespace

namespace {

TEST_F(RecordSendTest, TheDateRowBringsItsPickerAndTitledBar) {
    auto page = openPage({});
    harness::UiDriver driver{window};
    ASSERT_TRUE(driver.tapById("recordSend.dateRow").ok());
    advance(0.5);
    drain();
    // The table must hand back the very cell that was tapped, since the first responder state is
    // read from it.
    auto cell = std::dynamic_pointer_cast<RecordDateCell>(
        page->cellForRow(*page->tableView(), ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isFirstResponder());
    auto bar = std::dynamic_pointer_cast<ui::FormNavigationToolbar>(cell->inputAccessoryView());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->items().size(), 3u);
    EXPECT_EQ(cell->datePicker()->datePickerMode, ui::DatePickerMode::Date);
}

}  // namespace
