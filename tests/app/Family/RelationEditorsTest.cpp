// The remark-name and custom-relation editors and the picker's hand-back mode, typed into
// as a person would, and the cells of a relative's page drawing their rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Family/FamilyRegistration.h"
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"
#include "ViewControllers/Family/RelationListViewController.h"
#include "ViewControllers/Family/RelationshipSettingCells.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "net/Session.h"
#include "testing/ui/UiDriver.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/TextInput.h"

namespace {

// Drives the remark-name editor, the custom-relation editor and the relation picker inside the
// shell's first tab, then feeds rows straight into the cells of a relative's page. SetUp signs in
// and remembers the screen on top of that tab as opener, so a test knows that an editor has closed
// when the top controller is opener again. A test pushes its screen with show, types through the
// driver, and calls settle before it reads the recorded requests, the flash history or
// userChanges.
class RelationEditorsTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerShellStoryboards();
        registerUserStoryboard();
        // The provider holds the window weakly, so installing it does not lengthen the window's
        // life; once the window is gone, lock() gives null.
        ToolUntil::setWindowProvider([w = std::weak_ptr<ui::Window>(window)] { return w.lock(); });
        signIn(1001);
        driver = std::make_unique<harness::UiDriver>(window);
        // The shell's first tab: alerts are presented over the application's tab bar.
        nav = tab(0);
        // Read before a test pushes anything, otherwise it would name the pushed screen and the
        // checks that an editor closed would mean nothing.
        opener = nav->topViewController();
        ui::Hud::resetHistoryForTesting();
        // The handler captures this, so the bag has to be emptied before the fixture goes;
        // TearDown does that first.
        observers.add(fnd::NotificationCenter::defaultCenter().addObserver(
            "userChange", [this](const fnd::Notification&) { ++userChanges; }));
    }
    void TearDown() override {
        observers.clear();
        driver.reset();
        ServerAppTest::TearDown();
    }
    // A scene of another class than T comes back as null from the cast, so callers assert the
    // result before using it. The checks inside are EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value.
    template <typename T>
    std::shared_ptr<T> scene(const char* name) {
        auto board = ui::Storyboard::named("User");
        EXPECT_TRUE(board.ok());
        auto made = board.value()->instantiateViewController(name);
        EXPECT_TRUE(made.ok());
        return std::dynamic_pointer_cast<T>(made.value());
    }
    // Pushed without animation and laid out at once, so the field's focus and text can be checked
    // on the very next line.
    void show(const ui::ViewControllerPtr& screen) {
        nav->pushViewController(screen, false);
        window->layoutIfNeeded();
    }
    std::size_t requests(const std::string& route) const {
        std::size_t n = 0;
        // Each comparison is a bool and adds 1 or 0.
        for (const auto& r : server->requests()) n += r.route == route;
        return n;
    }
    // One round is not enough when an answer starts more work: saving a custom relation returns to
    // the picker, which then asks for its list again. Each round waits for the network, then for
    // queued work, then moves the clock half a second for transitions.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(runUntil([] { return net::Session::exchangesInFlight() == 0; }));
            dispatch::waitForIdleForTesting();
            EXPECT_TRUE(runUntil([] { return true; }));
            advance(0.5);
        }
    }
    // With no history the result is an empty text and 0, which avoids back() on an empty vector
    // and simply fails the comparison. A flash without a duration also reads as 0.
    std::pair<std::string, double> lastFlash() const {
        const auto& history = ui::Hud::history();
        if (history.empty()) return {};
        return {history.back().text, history.back().duration.value_or(0)};
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        // A flash still showing takes the touches.
        advance(0.5);
        window->layoutIfNeeded();
        // A failed assertion here leaves only this helper, so the test goes on to its next line.
        auto status = driver->tap(view);
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    std::unique_ptr<harness::UiDriver> driver;
    std::shared_ptr<ui::ViewController> opener;
    std::shared_ptr<ui::NavigationController> nav;
    fnd::ObserverBag observers;
    int userChanges = 0;
};

// One field is carried through the whole test, and the steps up to the table of refusals each
// start from the text the step before left behind.
TEST_F(RelationEditorsTest, TheRemarkFieldCutsCleansAndRefusesAsTheMemberTypes) {
    auto editor = scene<ModifyRemarkNameViewController>(kModifyRemarkNameScene);
    ASSERT_TRUE(editor);
    std::vector<std::string> handedBack;
    // Collecting the names, not just counting the calls, shows both that the closure ran once and
    // what it was given.
    editor->initWithClosure([&](const std::string& name) { handedBack.push_back(name); });
    // The cut to eight belongs to the change handler, so a longer name that is already stored is
    // shown whole until the member edits it.
    editor->nickName = "一二三四五六七八九十";  // ten characters, as the server may hold
    show(editor);
    auto field = editor->remarkNameTextField();
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "一二三四五六七八九十");

    // A composition still open is left alone; committed, it is cut and the button follows.
    field->setText("");
    // Fourteen letters with the caret after the last one. Cutting here would break the syllables
    // the member is still composing.
    field->setMarkedText("xiaoyumamahaoa", {14, 0});
    editor->textFieldDidChanged(*field);
    EXPECT_EQ(fnd::text::graphemeCount(field->text()), 14);
    field->unmarkText();
    // With the marking gone the same call cuts the fourteen letters to the first eight,
    // "xiaoyuma".
    editor->textFieldDidChanged(*field);
    EXPECT_EQ(field->text(), "xiaoyuma");

    // The emoji keyboard types nothing; deleting still works; pasted emoji are removed.
    ui::TextInputMode::setCurrentPrimaryLanguage("emoji");
    ASSERT_TRUE(driver->typeText("😀").ok());
    EXPECT_EQ(field->text(), "xiaoyuma");
    EXPECT_EQ(lastFlash(), (std::pair<std::string, double>{"不支持输入Emoji表情符号", 0.3}));
    // Eight deletions for the eight letters left; the empty field then switches the finish button
    // off.
    ASSERT_TRUE(driver->deleteBackward(8).ok());
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(editor->finishButton()->isEnabled());
    // The keyboard language is set through a static call, not on the field, so it has to be
    // changed back before the paste is tried.
    ui::TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
    ASSERT_TRUE(driver->pasteText("小😀雨").ok());
    EXPECT_EQ(field->text(), "小雨");
    ASSERT_TRUE(driver->typeText("   ").ok());
    EXPECT_TRUE(editor->finishButton()->isEnabled());

    struct Save {
        const char* text;
        const char* flash;
    };
    // The texts are set directly, past the cut made while typing; otherwise thirteen characters
    // could not reach the check. Typing stops at eight, while saving allows up to twelve.
    for (const auto& s : {Save{"  ", "请输入备注名"}, Save{"雨", "备注名最少2个字"},
                          Save{"一二三四五六七八九十一二三", "备注名不能超过12个字"}}) {
        SCOPED_TRACE(s.text);
        field->setText(s.text);
        // Called directly because setText does not stand for typing: the rule under test is the
        // one applied on saving, whatever state the button is in.
        editor->finishedButtaonAction();
        EXPECT_EQ(lastFlash(), (std::pair<std::string, double>{s.flash, 0.25}));
        EXPECT_EQ(nav->topViewController(), editor);
    }
    // Without a request (an invitation): the name goes back, nothing is sent or posted.
    field->setText("一二三四五六七八九十");
    tap(editor->finishButton());
    advance(0.5);
    // Ten characters are over the typing cut of eight but within the saving limit of twelve, so
    // the name goes back whole.
    EXPECT_EQ(handedBack, std::vector<std::string>{"一二三四五六七八九十"});
    EXPECT_EQ(nav->topViewController(), opener);
    EXPECT_EQ(requests("Center/Friend/setNickName"), 0u);
    EXPECT_EQ(userChanges, 0);
}

TEST_F(RelationEditorsTest, ARefusedRemarkNameKeepsTheEditorOpenForAnotherTry) {
    auto editor = scene<ModifyRemarkNameViewController>(kModifyRemarkNameScene);
    ASSERT_TRUE(editor);
    int handedBack = 0;
    editor->initWithClosure([&](const std::string&) { ++handedBack; });
    editor->needRequest = true;
    editor->fid = "424242";  // no such member: the server refuses
    show(editor);
    ASSERT_TRUE(driver->typeText("小雨").ok());
    tap(editor->finishButton());
    settle();
    auto alert = driver->visibleAlert();
    // Fatal, because the next line reads through the pointer.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::optional<std::string>("用户不存在"));
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
    advance(0.5);
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->remarkNameTextField()->text(), "小雨");
    EXPECT_EQ(handedBack, 0);
    EXPECT_EQ(userChanges, 0);
    // A second tap has to send a second request, which shows that the refusal left the button and
    // the editor usable.
    tap(editor->finishButton());
    settle();
    EXPECT_EQ(requests("Center/Friend/setNickName"), 2u);
}

TEST_F(RelationEditorsTest, ARefusalWithoutAMessageStillTellsTheMemberWhy) {
    // The server refuses with an empty message: the alert says what the member can do instead of
    // standing blank.
    auto editor = scene<ModifyRemarkNameViewController>(kModifyRemarkNameScene);
    ASSERT_TRUE(editor);
    editor->initWithClosure([](const std::string&) {});
    editor->needRequest = true;
    editor->fid = "1005";
    show(editor);
    // The status 500 scripted here causes the refusal, not the member's id. It has to be in place
    // before the tap sends the request.
    server->scriptFailure("Center/Friend/setNickName", {fixture::FailureKind::Status, 500});
    ASSERT_TRUE(driver->typeText("小妹").ok());
    tap(editor->finishButton());
    settle();
    auto alert = driver->visibleAlert();
    ASSERT_TRUE(alert);
    // A missing message is read as empty text, so it fails the comparison just as a blank one
    // would.
    EXPECT_EQ(alert->message().value_or(""), "无法连接到网络，请稍后重试");
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
    EXPECT_EQ(nav->topViewController(), editor);
}

// The picker loads its list, opens the editor, and loads the list again when the editor closes
// after a successful save. Its needRequest is not set, so a choice goes to the closure alone.
TEST_F(RelationEditorsTest, ACustomRelationIsPostedAndThePickerListsItAgain) {
    auto picker = std::make_shared<RelationListViewController>();
    std::vector<json::Value> choices;
    picker->initWithClosure([&](const json::Value& choice) { choices.push_back(choice); });
    picker->relationName = "外婆";
    show(picker);
    settle();
    // Counted after settle, once the first list has arrived; the later check expects one entry
    // more.
    const auto listed = std::dynamic_pointer_cast<PageModel>(picker->dataSource()->model())->items().size();

    tap(driver->findById("relationList.add"));
    advance(0.5);
    auto editor = std::dynamic_pointer_cast<AddRelationViewController>(nav->topViewController());
    ASSERT_TRUE(editor);
    auto field = editor->relationNameTextField();
    EXPECT_FALSE(editor->finishButton()->isEnabled());
    ASSERT_TRUE(driver->typeText("干爸").ok());
    ASSERT_TRUE(driver->pasteText("爸爸的好朋友们").ok());
    // Two typed and seven pasted characters make nine, and the field keeps the first six.
    EXPECT_EQ(field->text(), "干爸爸爸的好");
    field->setText("干");
    // A single character is refused with an alert. Only one request is found later, so this
    // attempt sent nothing.
    editor->finishButtonAction();
    settle();
    ASSERT_TRUE(driver->visibleAlert());
    EXPECT_EQ(driver->visibleAlert()->message(), std::optional<std::string>("最少两个字"));
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
    // The leading space counts towards the two characters needed, and it is posted as typed, not
    // trimmed.
    field->setText(" 干");
    tap(editor->finishButton());
    settle();
    const auto posted = server->requestsFor("Center/Friend/addRelation");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].formValue("rel_name"), std::optional<std::string>(" 干"));
    EXPECT_EQ(nav->topViewController(), picker);
    // One list request from opening the picker and one from coming back to it.
    EXPECT_EQ(requests("Center/Friend/getRelationList"), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<PageModel>(picker->dataSource()->model())->items().size(),
              listed + 1);
    // Adding a relation is not choosing it, so the closure has not run yet.
    EXPECT_TRUE(choices.empty());

    // Hand-back mode: every tap hands its relation back once and closes the picker.
    auto rows = std::dynamic_pointer_cast<BaseListTableViewDataSource>(picker->dataSource())->items();
    picker->didSelectObject(rows[0], {0, 0});
    // No time has passed since the first tap, so the picker is still closing. This second choice
    // must be dropped, leaving one entry in choices.
    picker->didSelectObject(rows[1], {1, 0});
    advance(0.5);
    ASSERT_EQ(choices.size(), 1u);
    // The choice leaves the picker under RelationId and RelationName, the keys that the page's
    // relation row uses.
    EXPECT_EQ(choices[0], (json::Value{{"RelationId", "1"}, {"RelationName", "爸爸"}}));
    EXPECT_EQ(nav->topViewController(), opener);
    EXPECT_EQ(requests("Center/Friend/setRelation"), 0u);
}

// One instance of each cell is filled again and again, so anything a former row left behind would
// show up in the next check.
TEST_F(RelationEditorsTest, TheCellsDrawEachRowAfreshWhenReused) {
    registerFamilyScreens();
    auto edit = ui::make<RelationshipEditCell>();
    struct Edit {
        json::Value row;
        const char* right;
        bool tappable;
    };
    // The type picks the text on the right: "relation" shows RelationName, while "remarkName" or
    // no type shows NickName. IsFriend "1" takes the arrow away and sets the constant to 15; 0 or
    // no entry keeps the arrow and a constant of 1.
    for (const auto& e :
         {Edit{{{"type", "relation"}, {"RelationName", "爸爸"}, {"NickName", "老公"}, {"IsFriend", "1"}},
               "爸爸",
               false},
          Edit{{{"type", "remarkName"}, {"RelationName", "爸爸"}, {"NickName", "老公"}}, "老公", true},
          Edit{{{"NickName", "老公"}, {"IsFriend", 0}}, "老公", true}}) {
        SCOPED_TRACE(e.row.dump());
        edit->setInfo(e.row);
        EXPECT_EQ(edit->subTitleLabel()->text(), e.right);
        EXPECT_EQ(edit->accessoryType(), e.tappable ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                                    : ui::TableViewCellAccessoryType::None);
        EXPECT_EQ(edit->constraintConstant(RelationshipEditCell::kSubTitleRightConstraint),
                  e.tappable ? 1 : 15);
    }

    auto member = ui::make<RelationshipSettingCell>();
    // An empty UserName is still a name and leaves the title empty; only when the key is absent,
    // as in the next fill, does UserNick step in. The empty Avatar gives the picture header70x70.
    member->setInfo(json::Value{{"UserName", ""}, {"UserNick", "小雨爸爸"}, {"UserId", 42}, {"Avatar", ""}});
    EXPECT_EQ(member->titleNameLabel()->text(), "");
    EXPECT_EQ(member->idLabel()->text(), "DalmenoID:42");
    ASSERT_TRUE(member->avaterImageView()->image());
    EXPECT_EQ(member->avaterImageView()->image()->name(), "header70x70");
    member->setInfo(json::Value{{"UserNick", "小雨爸爸"}, {"UserId", "42"}});
    EXPECT_EQ(member->titleNameLabel()->text(), "小雨爸爸");
    EXPECT_EQ(member->idLabel()->text(), "DalmenoID:42");

    auto hint = ui::make<RelationshipStaticCell>();
    hint->setInfo(json::Value{{"title", "设置备注名方便查找"}, {"type", "staticRemarkName"}});
    EXPECT_TRUE(hint->bottomLineView()->isHidden());
    // This row has no title, so the former hint must be cleared, and the line hidden for
    // "staticRemarkName" must come back.
    hint->setInfo(json::Value{{"type", "staticRelationship"}});
    EXPECT_FALSE(hint->bottomLineView()->isHidden());
    EXPECT_EQ(hint->titleLabel()->text(), "");

    // The invitation header by which names the person has, in both forms of the page.
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
    auto header = ui::make<RelationshipSettingInvitationCell>();
    // The header takes the one-line or two-line choice from the page, so it needs the page before
    // its first setInfo.
    header->setViewController(page);
    struct Header {
        json::Value row;
        bool twoLines;
        std::string first, second;  // "" hidden
        bool phone;
        double phoneTop;
    };
    const json::Value both = {{"Name", "A"}, {"UserNick", "B"}, {"Mobile", "139"}};
    // With two lines, Name comes first and UserNick follows with its prefix; the phone number
    // shows only if a line is left over, and moves up from 63 to 40 when there is no name at all.
    // With a single line only UserNick is used and the number stays hidden.
    for (const auto& h :
         {Header{both, true, "A", "Dalmeno：B", false, 63},
          Header{{{"Name", "A"}, {"Mobile", "139"}}, true, "A", "", true, 63},
          Header{{{"UserNick", "B"}, {"Mobile", "139"}}, true, "Dalmeno：B", "", true, 63},
          Header{{{"Mobile", "139"}}, true, "", "", true, 40}, Header{both, false, "B", "", false, 63},
          Header{{{"Mobile", "139"}}, false, "", "", false, 40},
          Header{{{"Name", "A"}, {"UserNick", ""}}, false, "", "", false, 63}}) {
        SCOPED_TRACE(h.row.dump() + (h.twoLines ? "" : " single line"));
        // Set before setInfo, which reads it while filling the labels.
        page->needShowSecondNameLabel = h.twoLines;
        header->setInfo(h.row);
        const bool firstShown = !header->firstNameLabel()->isHidden();
        EXPECT_EQ(firstShown ? header->firstNameLabel()->text() : std::string(), h.first);
        // The comparison above treats a hidden label and an empty one alike. This tells them
        // apart: Name "A" with an empty UserNick leaves the label visible but blank.
        if (!h.twoLines && h.row.contains("Name")) {
            EXPECT_TRUE(firstShown);
        }
        EXPECT_EQ(header->secondNameLabel()->isHidden() ? std::string() : header->secondNameLabel()->text(),
                  h.second);
        EXPECT_EQ(!header->phoneNumLabel()->isHidden(), h.phone);
        EXPECT_EQ(header->constraintConstant(RelationshipSettingInvitationCell::kPhoneNumLabelTopConstraint),
                  h.phoneTop);
        if (!h.twoLines) {
            EXPECT_EQ(
                header->constraintConstant(RelationshipSettingInvitationCell::kFirstNameLabelTopConstraint),
                32);
        }
    }
}

}  // namespace
