// The record composer: its openers' presets, the rows it keeps, what a save writes for each
// mode, the edit write and the finishing; the failures leave the page as entered.
#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "Reusable/Tags.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "foundation/DateFormatter.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"

namespace {

// Opens the composer through its entries, fills in children, photos, tags, time and place, sends,
// and reads the stored records, flashes, alerts, counted events and pages asked for. The write
// happens during sendDidTap; closing, the success event and opening the child's page follow once
// the clock is advanced. Tests share the fixture's navigation, the delegate's last child and the
// server's request log, so loops dismiss the page and drain between cases, and clear the log where
// the next case waits for a new answer. The edit tests send an existing record again and check it
// in place.
std::string today() {
    return fnd::DateFormatter("yyyy-MM-dd").format(fnd::Date::now());
}

class TimeLineSendTest : public ComposerTest {};

TEST_F(TimeLineSendTest, OpenerPresetsEachEntry) {
    // The home entries take their child from here; the child page and reminder entries are given
    // their own row, and the family circle entry has none.
    delegate->lastSelectedBabyInfo = child("501", "小雨");
    // The row carries two names; the label must end up as 小树, not x.
    ChildRow page{
        {"BabyId", json::Value(502)}, {"Name", json::Value("小树")}, {"BabyName", json::Value("x")}};
    struct Case {
        composer::ComposerEntry entry;
        std::optional<ChildRow> given;
        std::int64_t type, subType;
        std::string tags, babys;
        bool hasDefault;
        std::size_t assets;
    } cases[] = {
        {composer::ComposerEntry::HomeFirstRecord, {}, 1, 0, "#第一次#", "小雨", true, 0},
        {composer::ComposerEntry::HomePhotos, {}, 1, 0, "添加标签", "小雨", true, 2},
        {composer::ComposerEntry::BabyHomeFirstRecord, page, 1, 1, "#第一次#", "小树", true, 0},
        {composer::ComposerEntry::BabyHomePhotos, page, 1, 1, "添加标签", "小树", true, 2},
        {composer::ComposerEntry::RemindPhotos, child("503", "小禾"), 1, 0, "添加标签", "小禾", false, 2},
        {composer::ComposerEntry::TimeLinePhotos, {}, 4, 0, "添加标签", "", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        composer::ComposerOpening opening;
        opening.entry = c.entry;
        opening.child = c.given;
        // Every entry is handed two photos, but the first-record entries must ignore them and open
        // with none.
        opening.assets = photos(2);
        navigation = composer::openComposer(tab(0), opening);
        // The navigation controller is returned at once, even when it is presented only later.
        ASSERT_TRUE(navigation);
        // Photos come from a picker that has just closed: the composer follows 0.3 s later.
        EXPECT_EQ(static_cast<bool>(shell->tabs->presentedViewController()), c.assets == 0);
        advance(0.35);
        drain();
        auto screen = composer::composerIn(*navigation);
        ASSERT_EQ(shell->tabs->presentedViewController(), navigation);
        EXPECT_EQ(screen->type, c.type);
        EXPECT_EQ(screen->subType, c.subType);
        EXPECT_EQ(screen->tagLabel.lock()->text(), c.tags);
        EXPECT_EQ(screen->selectedAssets.size(), c.assets);
        EXPECT_EQ(screen->defaultSelectedBabyInfo.has_value(), c.hasDefault);
        // The family circle entry presets no child, so there is no answer to wait for.
        if (!c.babys.empty()) answered(*screen);
        EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), c.babys);
        shell->tabs->dismiss(false);
        drain();
        // Without this, a request from the last case could pass for the next one's check.
        server->clearRequests();
    }
    // An edit without its record opens nothing.
    composer::ComposerOpening edit;
    edit.entry = composer::ComposerEntry::EditRecord;
    EXPECT_FALSE(composer::openComposer(tab(0), edit));
}

TEST_F(TimeLineSendTest, ALastChildWithoutAnIdPresetsNothing) {
    // What the member information of a member who never recorded leaves: a row without an id.
    const json::Value none;
    // A null, an empty and a blank id must all count as no child.
    for (const auto& id : {none, json::Value(""), json::Value(" ")}) {
        SCOPED_TRACE(id.dump());
        delegate->lastSelectedBabyInfo = ChildRow{{"BabyId", id}, {"BabyName", none}};
        auto screen = open(composer::ComposerEntry::HomePhotos, photos(1));
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->selectBabys.empty());
        EXPECT_FALSE(screen->defaultSelectedBabyInfo);
        EXPECT_FALSE(screen->isCheckingChild()) << "no child to ask the server about";
        EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), "");
        // With text entered, the missing child is the only thing left to stop the send.
        type(*screen, "没有小孩");
        screen->sendDidTap();
        EXPECT_TRUE(records().empty()) << "a record for nobody";
        shell->tabs->dismiss(false);
        drain();
    }
    // Asked once after the loop, so it covers all three ids.
    EXPECT_TRUE(server->requestsFor("Center/Baby/getMyBabyList").empty());
}

TEST_F(TimeLineSendTest, PresetChildIsCheckedAgainstTheChildList) {
    // An id missing from the server's list, 999, drops the child, empties the label, brings back
    // the plain icon and also clears the remembered child, so the next opening does not preset it
    // again.
    struct Case {
        std::string id;
        std::string shown;
        bool keptLast;
    } cases[] = {{"501", "小雨", true}, {"503", "小禾", true}, {"999", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The unknown child gets a name of its own, so an empty label shows that the answer
        // removed it.
        delegate->lastSelectedBabyInfo = child(c.id, c.shown.empty() ? "谁" : c.shown);
        auto screen = open(composer::ComposerEntry::HomeFirstRecord);
        answered(*screen);
        EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), c.shown);
        EXPECT_EQ(screen->leftRecordChildImageView.lock()->image()->name(),
                  c.shown.empty() ? "record_baby01" : "record2");
        EXPECT_EQ(delegate->lastSelectedBabyInfo.has_value(), c.keptLast);
        shell->tabs->dismiss(false);
        drain();
        server->clearRequests();
    }
}

TEST_F(TimeLineSendTest, ALateCheckAnswerDropsOnlyItsChild) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    // The preset is put in by hand and its check started, so that the choice below falls between
    // question and answer.
    screen->selectBabys = {child("999", "旧")};
    screen->getMyBabyList("999");
    // The member chooses before the check of the unknown preset comes back.
    screen->didSelectBabys({child("501", "小雨"), child("999", "旧")});
    answered(*screen);
    // The answer acts on the list as it is when it arrives: 999 goes, and 501, chosen meanwhile,
    // stays.
    ASSERT_EQ(screen->selectBabys.size(), 1u);
    EXPECT_EQ(rowText(screen->selectBabys[0], "BabyId"), "501");
    EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), "小雨");
}

TEST_F(TimeLineSendTest, DefaultChildStaysFirst) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    screen->defaultSelectedBabyInfo = child("502", "小树");
    // The default child 502 moves to the front although it was chosen second, and it keeps the
    // default row's name 小树 instead of 别名.
    screen->didSelectBabys({child("501", "小雨"), child("502", "别名")});
    EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), "小树,小雨");
    // Once the default child is not among the chosen, their own order counts.
    screen->didSelectBabys({child("503", "小禾"), child("501", "小雨")});
    EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), "小禾,小雨");
    screen->didSelectBabys({});
    EXPECT_EQ(screen->selectBabyNameLabel.lock()->text(), "");
    EXPECT_EQ(screen->leftRecordChildImageView.lock()->image()->name(), "record_baby01");
}

TEST_F(TimeLineSendTest, RecordTimeByKindPhotosAndChoice) {
    const std::string day = today();
    auto early = photo("E", 100, 100, fnd::Date(1461110400));  // 2016-04-20
    auto late = photo("L", 100, 100, fnd::Date(1462233600));   // 2016-05-03
    auto undated = photo("U", 100, 100, std::nullopt);
    using Answer = std::pair<std::int64_t, std::string>;
    // The answer comes before the photos are chosen, or after them.
    struct Case {
        std::vector<PickerAsset> assets;
        std::optional<Answer> answer;
        bool answerFirst;
        std::string label;
        // Kind 0 is the photos' day, 1 a custom day, 2 the current time. Several dated photos give
        // the earliest day: 2016-05-03 and 2016-04-20 show 2016-04-20. An undated photo after a
        // dated one makes it today, still under the photo wording.
        std::int64_t kind;
    } cases[] = {
        {{}, {}, false, "当前时间" + day, 2},
        {{late, early}, {}, false, "拍摄时间2016-04-20", 0},
        {{late, undated}, {}, false, "拍摄时间" + day, 0},
        {{late}, Answer{2, "x"}, true, "当前时间" + day, 2},
        {{late}, Answer{0, "1999-01-01"}, false, "拍摄时间2016-05-03", 0},
        {{late}, Answer{0, "1999-01-01"}, true, "当前时间" + day, 2},
        {{}, Answer{0, "1999-01-01"}, false, "当前时间" + day, 2},
        {{late}, Answer{1, "2016-01-02"}, true, "自定义2016-01-02", 1},
        // An empty custom day shows its kind word alone once the row refreshes: no day, today.
        {{}, Answer{1, ""}, true, "自定义", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto screen = open(composer::ComposerEntry::TimeLinePhotos);
        // The entry opens in family circle mode, where the time row has no height, so the test
        // switches to the ordinary mode.
        screen->type = kComposerOrdinary;
        // Here no photos are chosen yet, so an answer of kind 0 falls back to the current time,
        // and photos added later do not bring their day back. Given after the photos, the same
        // answer takes their day and ignores the 1999 date passed with it.
        if (c.answer && c.answerFirst) screen->timeSelect(c.answer->first, c.answer->second);
        screen->selectedAssets = c.assets;
        screen->updateTime(std::nullopt);
        if (c.answer && !c.answerFirst) screen->timeSelect(c.answer->first, c.answer->second);
        EXPECT_EQ(screen->recordTimeLabel.lock()->text(), c.label);
        EXPECT_EQ(screen->timeType, c.kind);
        // What gets stored is the label without its kind word: 拍摄时间2016-04-20 gives 2016-04-20.
        EXPECT_EQ(screen->realRecordTime(), composing::stripTimeKind(c.label));
        if (c.kind == 1) {
            EXPECT_EQ(screen->selectCustomTime, c.answer->second);
        }
        shell->tabs->dismiss(false);
        drain();
    }
}

TEST_F(TimeLineSendTest, PlaceAndTagRows) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    // Choosing to show no place keeps the words in the row but stores an empty place name. The
    // coordinates are taken as given each time, 0, 0 included.
    struct Case {
        std::string name;
        double lng, lat;
        std::string kept;
    } cases[] = {{"西湖", 120.1388, 30.2590, "西湖"}, {"不显示位置", -1, -1, ""}, {"家里", 0, 0, "家里"}};
    for (const auto& c : cases) {
        screen->addressSelect(c.name, c.lng, c.lat);
        EXPECT_EQ(screen->locLabel.lock()->text(), c.name);
        EXPECT_EQ(screen->loacation, c.kept);
        EXPECT_EQ(screen->longitude, c.lng);
        EXPECT_EQ(screen->latitude, c.lat);
    }
    // Tag ids may come as numbers or as text; the row needs only the names, each between # signs
    // and joined by commas.
    screen->didSelectTags({{{"TagId", json::Value(1)}, {"TagName", json::Value("a")}},
                           {{"TagId", json::Value("2")}, {"TagName", json::Value("b")}}});
    EXPECT_EQ(screen->tagLabel.lock()->text(), "#a#,#b#");
    screen->didSelectTags({});
    EXPECT_EQ(screen->tagLabel.lock()->text(), "添加标签");
}

TEST_F(TimeLineSendTest, PhotoGridHeightsAndAddCellUpToTwentyPhotos) {
    const double cell = photoGridCellWidth();
    for (std::int64_t mode : {kComposerOrdinary, kComposerFamilyCircle}) {
        auto screen = open(composer::ComposerEntry::TimeLinePhotos);
        screen->type = mode;
        for (int count = 0; count <= 20; ++count) {
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(count));
            screen->selectedAssets = photos(count);
            screen->updatePhoto();
            const int n = std::min(count, 9);
            // The add cell takes a place in the grid, four to a row, rounded up: 3 photos make (3
            // + 1 + 3) / 4 = 1 row, 4 make 2, and 9 or more make 3.
            const int rows = (n + 1 + 3) / 4;
            auto height = screen->heightForRow(*screen->tableView(), ui::IndexPath::forRow(2, 0));
            // Three rows give 3 * cell + 2 * 10 + 19, the gaps lying only between rows.
            EXPECT_DOUBLE_EQ(*height, rows * cell + (rows - 1) * 10 + 19);
            std::optional<std::size_t> add;
            for (std::size_t i = 0; i < screen->images.size(); ++i) {
                const auto& b = screen->images[i];
                // One set of buttons serves both purposes: a visible selected one is the add cell,
                // a visible unselected one is a thumbnail.
                if (!b->isHidden() && b->isSelected()) add = i;
                if (i < static_cast<std::size_t>(n)) {
                    EXPECT_FALSE(b->isHidden() || b->isSelected()) << i;
                }
            }
            const bool full = count == 20 || (mode == kComposerFamilyCircle && count == 9);
            if (full) {
                EXPECT_FALSE(add);
            } else {
                // The add cell follows the last thumbnail, so with 12 photos in the ordinary mode
                // it is images[9], the tenth button.
                EXPECT_EQ(add, std::optional<std::size_t>(n));
            }
            // More than nine new photos keep the record off the family circle.
            if (mode == kComposerOrdinary) {
                EXPECT_EQ(screen->syncSwitch.lock()->isEnabled(), count <= 9);
            }
        }
        shell->tabs->dismiss(false);
        drain();
    }
    // The ninth thumbnail stands for the rest, blurred, once its image arrives.
    auto screen = open(composer::ComposerEntry::HomePhotos, photos(12));
    advance(0.5);
    drain();
    // Eight plain thumbnails leave 12 - 8 = 4 for the ninth, which counts itself; the eighth
    // carries no title.
    EXPECT_EQ(screen->images[8]->titleForState(ui::ControlState::Normal).value_or(""), "+4");
    EXPECT_EQ(screen->images[7]->titleForState(ui::ControlState::Normal).value_or(""), "");
}

TEST_F(TimeLineSendTest, RowHeightsByMode) {
    struct Case {
        // Rows a mode does not use get height 0 instead of being removed, so the section and row
        // numbers stay the same in every mode. Mode 5 keeps only the text row out of those checked
        // here.
        std::int64_t mode;
        double tags, time, place, sync;
    } cases[] = {{1, 44, 44, 44, 44}, {4, 44, 0, 44, 0}, {5, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        auto screen = open(composer::ComposerEntry::TimeLinePhotos);
        screen->type = c.mode;
        auto& table = *screen->tableView();
        // Takes the section first, while forRow takes the row first: h(2, 0) is row 0 of section
        // 2.
        auto h = [&](int s, int r) { return *screen->heightForRow(table, ui::IndexPath::forRow(r, s)); };
        EXPECT_EQ(h(0, 0), 130);
        EXPECT_EQ(h(0, 1), c.tags);
        EXPECT_EQ(h(0, 4), c.time);
        EXPECT_EQ(h(1, 0), c.place);
        EXPECT_EQ(h(2, 0), c.sync);
        shell->tabs->dismiss(false);
        drain();
    }
}

TEST_F(TimeLineSendTest, FirstOpeningShowsTheHintAndSwitchFollowsTheLastChoice) {
    auto first = open(composer::ComposerEntry::TimeLinePhotos);
    EXPECT_EQ(first->descTextView.lock()->placeholder(), "记录小孩成长，小孩成长值会增加哦！");
    EXPECT_TRUE(first->syncSwitch.lock()->isOn());
    first->syncSwitch.lock()->setOn(false);
    // The test sets the switch in code and then calls its handler itself; the handler changes the
    // icon and saves the choice.
    first->syncSwitchValueChange();
    EXPECT_EQ(first->leftSyncImageView.lock()->image()->name(), "record_circle01");
    shell->tabs->dismiss(false);
    drain();
    // The saved 0 is what makes the second composer open with the switch off. The other
    // placeholder shows that the growth hint appears only on the first opening.
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("LastFamilyGroup").value_or(""), "0");
    auto second = open(composer::ComposerEntry::TimeLinePhotos);
    EXPECT_EQ(second->descTextView.lock()->placeholder(), "这一刻想告诉亲友什么");
    EXPECT_FALSE(second->syncSwitch.lock()->isOn());
}

TEST_F(TimeLineSendTest, OnlyTheEmojiKeyboardIsTurnedAway) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    auto text = screen->descTextView.lock();
    ASSERT_TRUE(text->becomeFirstResponder());
    struct Case {
        std::optional<ui::TextInputMode> mode;
        // Only a keyboard known to be emoji is refused; a missing language or no current mode at
        // all lets the text through.
        bool allowed;
    } cases[] = {{ui::TextInputMode{std::string("emoji")}, false},
                 {ui::TextInputMode{std::string("zh-Hans")}, true},
                 {ui::TextInputMode{std::nullopt}, true},
                 {std::nullopt, true}};
    for (const auto& c : cases) {
        ui::TextInputMode::setCurrent(c.mode);
        EXPECT_EQ(screen->textViewShouldChangeTextInRange(*text, {0, 0}, "a"), c.allowed);
        // An empty replacement is a deletion and must pass in every mode, or text could not be
        // erased while the emoji keyboard is up.
        EXPECT_TRUE(screen->textViewShouldChangeTextInRange(*text, {0, 0}, ""));
    }
    // The input mode is global, so it is put back before the paste check and for later tests.
    ui::TextInputMode::setCurrentPrimaryLanguage("en-US");
    // A pasted text with two emoji loses one per change.
    text->setText("a😀b😀");
    screen->textViewDidChange(*text);
    EXPECT_EQ(text->text(), "ab😀");
}

// What a new record carries for each mode, photo count and switch.
TEST_F(TimeLineSendTest, NewRecordSyncAndStatusByModePhotosAndSwitch) {
    // In mode 1 sync is 1 only with the switch on and at most nine photos, otherwise 2. Mode 4
    // stores type 1 and sync 1 whatever the switch says. Status is -1 when the record has photos
    // and 0 when it has none.
    struct Case {
        std::int64_t mode;
        int photos;
        bool switchOn;
        std::int64_t type, sync, status;
    } cases[] = {
        {1, 0, true, 1, 1, 0},   {1, 9, true, 1, 1, -1}, {1, 9, false, 1, 2, -1},
        {1, 10, true, 1, 2, -1}, {4, 0, false, 1, 1, 0}, {4, 9, false, 1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.photos) + "/" +
                     std::to_string(c.switchOn));
        auto screen = open(composer::ComposerEntry::TimeLinePhotos, photos(c.photos));
        screen->type = c.mode;
        screen->selectBabys = {child("501", "小雨")};
        screen->selectTags = {{{"TagId", json::Value("58")}, {"TagName", json::Value("第一次")}}};
        screen->updatePhoto();
        // Set after updatePhoto, so with ten photos the switch is on at the moment of sending and
        // the count alone must lead to sync 2.
        screen->syncSwitch.lock()->setOn(c.switchOn);
        type(*screen, "今天");
        // Records of earlier cases stay stored, so the check is for one more; the newest is at the
        // front of the list.
        const auto before = records().size();
        screen->sendDidTap();
        auto list = records();
        ASSERT_EQ(list.size(), before + 1);
        const auto& share = list.front();
        EXPECT_EQ(share->type(), c.type);
        EXPECT_EQ(share->sync(), c.sync);
        EXPECT_EQ(share->status(), c.status);
        // A new record carries -1 here; the edit test below expects 1.
        EXPECT_EQ(share->change(), -1);
        EXPECT_EQ(share->babyIds(), "501");
        EXPECT_EQ(share->tagIds(), "58");
        ASSERT_EQ(share->tags().size(), 1u);
        // The id was given as the text 58 and is stored as a number.
        EXPECT_EQ(share->tags().atAs<Tags>(0)->tagId(), 58);
        ASSERT_EQ(share->pics().size(), static_cast<std::size_t>(c.photos));
        for (std::size_t i = 0; i < share->pics().size(); ++i) {
            auto pic = share->pics().atAs<Pics>(i);
            // Pictures keep the order of the chosen photos, each tied to its library asset by
            // identifier.
            EXPECT_EQ(pic->assetsId(), libraryAsset(screen->selectedAssets[i])->localIdentifier);
            // The height is scaled to a width of 300: 1200 by 1600 gives 300 / 1200 * 1600 = 400.
            EXPECT_FLOAT_EQ(pic->size300Height(), 400.0f);
        }
        EXPECT_EQ(share->userId(), 1001);
        EXPECT_EQ(share->userNick(), "小雨妈妈");
        EXPECT_EQ(share->userAvatar(), "http://127.0.0.1/a.jpg");
        advance(1);
        drain();
    }
}

TEST_F(TimeLineSendTest, ChecksComeBeforeAnyWrite) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    screen->type = kComposerOrdinary;
    // Spaces and line breaks alone count as no text. No child is chosen either, so this tap also
    // shows that the text is checked first.
    type(*screen, "  \n ");
    screen->sendDidTap();
    ASSERT_FALSE(ui::Hud::history().empty());
    EXPECT_EQ(ui::Hud::history().back().text, "内容不能为空");
    EXPECT_EQ(ui::Hud::history().back().duration, 1.5);
    type(*screen, "有字");
    screen->sendDidTap();
    EXPECT_EQ(ui::Hud::history().back().text, "至少选择一个小孩");
    EXPECT_EQ(ui::Hud::history().back().duration, 1.0);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(shell->tabs->presentedViewController(), navigation);
    // Every tap is counted, the refused ones too.
    EXPECT_EQ(countEvent("Sendinfo_SendButton_Click"), 2);
}

TEST_F(TimeLineSendTest, FinishingRemembersTheChildAndOpensItsPage) {
    struct Case {
        composer::ComposerEntry entry;
        std::int64_t subType;
        std::vector<std::string> opened, refused;
        const char* success;
    } cases[] = {
        {composer::ComposerEntry::HomeFirstRecord, 0, {"babyHome/501"}, {}, "Sendinfo_Send_Succ"},
        {composer::ComposerEntry::BabyHomeFirstRecord, 1, {}, {"501"}, "Sendinfo_Send_Succ"},
        {composer::ComposerEntry::TimeLinePhotos, 0, {}, {}, "Family_Send_Succ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.success);
        opened.clear();
        refusedIds.clear();
        // Cleared for each case, so the child found at the end was remembered by this send. Of the
        // two chosen it must be the first, 501.
        delegate->lastSelectedBabyInfo.reset();
        auto screen = open(c.entry);
        screen->didSelectBabys({child("501", "小雨"), child("502", "小树")});
        type(*screen, "记录");
        const auto successes = countEvent(c.success);
        screen->sendDidTap();
        // A second tap while the page closes writes nothing more.
        screen->sendDidTap();
        // The tap alone does not count a success; that comes once, after the page has closed.
        EXPECT_EQ(countEvent(c.success), successes);
        advance(1);
        drain();
        EXPECT_EQ(countEvent(c.success), successes + 1);
        EXPECT_FALSE(shell->tabs->presentedViewController());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(refusedIds, c.refused);
        ASSERT_TRUE(delegate->lastSelectedBabyInfo);
        EXPECT_EQ(rowText(*delegate->lastSelectedBabyInfo, "BabyId"), "501");
    }
    // Six taps over three cases leave three records.
    EXPECT_EQ(records().size(), 3u);
}

TEST_F(TimeLineSendTest, AFailedWriteKeepsThePageAsEntered) {
    auto screen = open(composer::ComposerEntry::HomePhotos, photos(2));
    screen->didSelectBabys({child("501", "小雨")});
    type(*screen, "写不进去");
    auto handle = DataBaseManager::sharedInstance().database();
    handle->failCommitsForTesting(true);
    screen->sendDidTap();
    handle->failCommitsForTesting(false);
    advance(1);
    drain();
    EXPECT_EQ(shell->tabs->presentedViewController(), navigation);
    EXPECT_EQ(screen->descTextView.lock()->text(), "写不进去");
    EXPECT_EQ(screen->selectedAssets.size(), 2u);
    EXPECT_TRUE(records().empty());
    // None of the finishing steps may run after a failed write: no success event, no remembered
    // child, no page opened.
    EXPECT_FALSE(sawEvent("Sendinfo_Send_Succ"));
    EXPECT_FALSE(delegate->lastSelectedBabyInfo);
    EXPECT_TRUE(opened.empty());
    ASSERT_FALSE(ui::AlertController::history().empty());
    EXPECT_EQ(ui::AlertController::history().back().message, "记录保存失败，请重试");
    // The member tries again and it goes through.
    screen->sendDidTap();
    // One record shows two things: the failed try left nothing behind, and the guard against a
    // second tap was released so that this send could run.
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(TimeLineSendTest, CancelAsksFirstAndStoresNothing) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos);
    type(*screen, "不要了");
    screen->cancelDidTap();
    drain();
    // The question is presented on top of the composer's navigation controller, so it is looked
    // for there and not on the tabs.
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "提示");
    ASSERT_TRUE(alert->chooseAction("取消").ok());
    advance(0.5);
    drain();
    EXPECT_EQ(shell->tabs->presentedViewController(), navigation);
    screen->cancelDidTap();
    drain();
    // Fetched again because the first alert was answered; the second cancel brings up a new one.
    alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert && alert->chooseAction("确定").ok());
    advance(1);
    drain();
    EXPECT_FALSE(shell->tabs->presentedViewController());
    EXPECT_TRUE(records().empty());
}

class EditTest : public TimeLineSendTest {
protected:
    // A posted record with three server pictures and one still waiting for its upload.
    std::shared_ptr<Feed> postedRecord(std::int64_t sync) {
        auto share = std::make_shared<Share>();
        share->setShareId(77);
        share->setTitle("旧的[微笑]");
        share->setSync(sync);
        share->setBabyIds("501");
        share->setStatus(2);
        for (int i = 1; i <= 3; ++i) {
            auto pic = std::make_shared<Pics>();
            // Ids 1 to 3 let the tests tell which pictures were kept and in what order.
            pic->setPhotoId(i);
            pic->setSize800("http://127.0.0.1/p" + std::to_string(i) + ".jpg");
            pic->setStatus(Pics::Uploaded);
            // Each picture also points back to its record, set before it joins the list.
            pic->setOwner(share);
            (void)share->pics().append(pic);
        }
        // The edit changes this same share, so tests read the result through feed->share() without
        // querying the database.
        auto feed = std::make_shared<Feed>();
        feed->setShare(share);
        return feed;
    }
    std::shared_ptr<TimeLineSendViewController> openEdit(const std::shared_ptr<Feed>& feed) {
        composer::ComposerOpening opening;
        opening.entry = composer::ComposerEntry::EditRecord;
        opening.feed = feed;
        return open(opening);
    }
};

TEST_F(EditTest, RemovesAndAddsPicturesKeepingTheRest) {
    auto feed = postedRecord(2);
    auto screen = openEdit(feed);
    EXPECT_EQ(screen->title(), "记录编辑");
    ASSERT_EQ(screen->uneditPhoto.size(), 3u);
    // The preview hands back the first and third kept pictures and two new photos.
    auto added = photos(2);
    // The second picture is left out, which is how a removal reaches the composer: what is not
    // returned is dropped.
    std::vector<PickerAsset> returned{screen->uneditPhoto[0], screen->uneditPhoto[2], added[0], added[1]};
    auto preview = ImagePickerController::initWithSelectedAssetsToGuidePic(returned, {}, 0);
    // Set before the hand-over, so the composer sees that these photos belong to an edit.
    preview->isEditShare = true;
    screen->imagePickerControllerDidFinishPickingPhotos(*preview, {}, returned, false);
    EXPECT_EQ(screen->allPhotos.size(), 4u);
    type(*screen, "新的");
    screen->sendDidTap();
    auto share = feed->share();
    ASSERT_TRUE(share->isStored());
    EXPECT_EQ(share->title(), "新的");
    EXPECT_EQ(share->change(), 1);
    // The record had status 2; the edit puts it back to -1, the value a new record with photos
    // gets.
    EXPECT_EQ(share->status(), -1);
    EXPECT_EQ(share->allowEdit(), 0);
    ASSERT_EQ(share->pics().size(), 4u);
    EXPECT_EQ(share->pics().atAs<Pics>(0)->photoId(), 1);
    EXPECT_EQ(share->pics().atAs<Pics>(1)->photoId(), 3);
    // A kept picture holds on to its id and its uploaded state, so only the two new ones wait for
    // upload.
    EXPECT_EQ(share->pics().atAs<Pics>(1)->status(), Pics::Uploaded);
    EXPECT_EQ(share->pics().atAs<Pics>(2)->status(), Pics::Waiting);
    EXPECT_EQ(share->babyIds(), "501");
    advance(1);
    drain();
    EXPECT_TRUE(opened.empty());
    // An edit opens no child page and does not count as a newly sent record.
    EXPECT_FALSE(sawEvent("Sendinfo_Send_Succ"));
}

TEST_F(EditTest, AKeptPictureWithoutServerIdStaysWaiting) {
    auto feed = postedRecord(1);
    auto waiting = std::make_shared<Pics>();
    waiting->setAssetsId(libraryAsset(photos(1)[0])->localIdentifier);
    // It has a library identifier but no photo id, so it must not be taken for an uploaded picture
    // when the kept ones are written back.
    waiting->setStatus(Pics::Waiting);
    waiting->setOwner(feed->share());
    (void)feed->share()->pics().append(waiting);
    auto screen = openEdit(feed);
    // A record that also shows in the family circle takes nine pictures at most.
    EXPECT_EQ(screen->photoLimit(), 9u);
    type(*screen, "只改字");
    screen->sendDidTap();
    auto share = feed->share();
    ASSERT_EQ(share->pics().size(), 4u);
    EXPECT_EQ(share->pics().atAs<Pics>(3)->status(), Pics::Waiting);
    // The id stays 0 after the save, and with a picture still waiting the record's status is -1
    // although only the text changed.
    EXPECT_EQ(share->pics().atAs<Pics>(3)->photoId(), 0);
    EXPECT_EQ(share->status(), -1);
}

TEST(ComposingRulesTest, PictureHeightAndRecordMoment) {
    EXPECT_FLOAT_EQ(composing::size300Height(1200, 1600), 400.0f);
    // An exact comparison, so the function must divide before it multiplies, as here; another
    // order could round differently.
    EXPECT_EQ(composing::size300Height(4000, 3000), 300.0f / 4000.0f * 3000.0f);
    // A zero or negative side falls back to 300, so no division by zero reaches the stored height.
    for (auto [w, h] : {std::pair{0, 1600}, std::pair{1200, 0}, std::pair{-1, -1}}) {
        EXPECT_TRUE(std::isfinite(composing::size300Height(w, h)));
        EXPECT_EQ(composing::size300Height(w, h), 300.0f);
    }
    const auto now = fnd::Calendar::dateFrom({2026, 1, 1, 9, 5, 3, 0});
    const auto moment = composing::momentOnDay("2016-05-01", now);
    EXPECT_EQ(moment.date, "2016-05-01");
    // The day comes from the text and the time of day from now: 2016-05-01 at 09:05:03.
    EXPECT_EQ(moment.timestamp, fnd::Calendar::dateFrom({2016, 5, 1, 9, 5, 3, 0}).timeIntervalSince1970());
    // The text must be a padded date that exists: 2016-5-1 lacks its zeros and February has no
    // 30th. Date and timestamp then both fall back to now, so they never disagree.
    for (const char* bad : {"", "2016-5-1", "2016-02-30", "昨天"}) {
        SCOPED_TRACE(bad);
        const auto fallback = composing::momentOnDay(bad, now);
        EXPECT_EQ(fallback.date, "2026-01-01");
        EXPECT_EQ(fallback.timestamp, now.timeIntervalSince1970());
    }
    // Only digits from start to end pass; an empty id or one with a trailing letter does not.
    for (auto [id, ok] : {std::pair{"501", true}, std::pair{"", false}, std::pair{"5/../x", false},
                          std::pair{"12a", false}}) {
        EXPECT_EQ(composing::isWholeNumberId(id), ok) << id;
    }
}

}  // namespace
