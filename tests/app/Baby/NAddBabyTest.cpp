// The app's own add-a-child screen: its done states, the checks in their order, the
// choices, the avatar and the save with where it leads.
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "BabyTestSupport.h"
#include "Picker/ImagePickerController.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/UserDefaults.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "ui/ImageCropViewController.h"
#include "ui/Keyboard.h"
#include "ui/Toolbar.h"

namespace {

// Drives the add-a-child form by taps and typing against the fixture server, then compares three
// things: what the form holds, what its request carried and where the navigation stack ended. A
// test starts with open, which shows a new form and rebinds the shared `form`, so the helpers act
// on the form opened last. Fields and rows are looked up again at each use instead of being kept.
// Requests and events add up over a whole test, so tests that open several forms compare running
// totals or the last entry.
class NAddBabyTest : public BabyTest {
protected:
    // Both numbers are set before show, so they are in place when the form's view is built. The
    // layout pass afterwards gives the table its rows before choiceRow asks for them. Type 0 is
    // the sign-up form with its skip button, and type 1 the one opened inside the app.
    std::shared_ptr<NAddBabyViewController> open(std::int64_t type, std::int64_t enterType = -1) {
        form = std::make_shared<NAddBabyViewController>();
        form->type = type;
        form->enterType = enterType;
        show(form);
        form->tableView()->layoutIfNeeded();
        return form;
    }
    // Lays the window out first, so a field added or moved since the last step can be found. The
    // result is null when the id belongs to something other than a text field.
    std::shared_ptr<ui::TextField> field(const char* id) {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ui::TextField>(driver->findById(id));
    }
    // Row 2 holds the child's gender and row 3 the member's relation to the child. A row of
    // another class comes back as null through the cast.
    std::shared_ptr<checkCell> choiceRow(std::int64_t row) {
        return std::dynamic_pointer_cast<checkCell>(form->tableView()->cellForRow(ui::IndexPath{0, row}));
    }
    // Name typed, the wheel opened and closed with "取消" (today's date).
    void fillIn(const std::string& name) {
        // The name goes in first because closing the wheel is what fills the birthday, and with
        // both fields filled Done can be tapped. cancleTap is called directly, without going
        // through the toolbar button.
        typeInto(field("addBaby.name"), name);
        tap(field("addBaby.birthday"));
        form->cancleTap();
    }
    // The form recolours the title of the Normal state even while the button is disabled, so that
    // state is the one to read in both cases.
    std::string doneColor() const {
        return form->doneBtn->titleColorForState(ui::ControlState::Normal)->hexString();
    }
    std::shared_ptr<NAddBabyViewController> form;
};

// Walks Done through its states: off when empty, off with a name alone, on with name and birthday,
// off again once the name is deleted.
TEST_F(NAddBabyTest, DoneFollowsTheFieldsAndTheWheel) {
    open(1);
    EXPECT_FALSE(form->doneBtn->isEnabled());
    EXPECT_EQ(doneColor(), gfx::Color::fromHex(colorC6C6C6).hexString());
    typeInto(field("addBaby.name"), "小明");
    EXPECT_FALSE(form->doneBtn->isEnabled());
    auto birthday = field("addBaby.birthday");
    tap(birthday);
    auto wheel = std::dynamic_pointer_cast<ui::DatePicker>(birthday->inputView());
    ASSERT_TRUE(wheel);
    // The wheel is bounded towards the future only; a child may have been born in any earlier
    // year.
    EXPECT_TRUE(wheel->maximumDate().has_value());
    EXPECT_FALSE(wheel->minimumDate().has_value());
    // 400 days is more than any year, so the pick always changes the year as well as the day.
    // pickDate also has to notify the form, since the button and the field's text are checked
    // right after it with no further tap.
    wheel->pickDate(fnd::Date(wheel->date().timeIntervalSince1970() - 400 * 86400));
    EXPECT_TRUE(form->doneBtn->isEnabled());
    EXPECT_EQ(doneColor(), gfx::Color::fromHex(colorFCBD00).hexString());
    EXPECT_EQ(birthday->text(), form->birthdayStr);
    EXPECT_EQ(birthday->text(), baby::dayText(fnd::Clock::current().unixNow() - 400 * 86400));

    // The toolbar is the wheel's: its two buttons, the spaces, the title, the look.
    auto bar = std::dynamic_pointer_cast<ui::Toolbar>(birthday->inputAccessoryView());
    ASSERT_TRUE(bar);
    // A fatal check, because items 0 and 3 are read by index below and a shorter bar would be read
    // past its end.
    ASSERT_EQ(bar->items().size(), 4u);
    EXPECT_EQ(bar->items()[0]->title, "取消");
    EXPECT_EQ(bar->items()[0]->tintColor, ui::Color::red());
    EXPECT_EQ(bar->items()[3]->title, "完成");
    // Nothing of the form shows through the bar.
    EXPECT_DOUBLE_EQ(bar->alpha(), 1.0);
    ASSERT_TRUE(bar->backgroundColor());
    EXPECT_DOUBLE_EQ(bar->backgroundColor()->a, 1.0);
    EXPECT_TRUE(bar->backgroundImage(ui::BarPosition::TopAttached));
    ASSERT_TRUE(bar->buttonForItem(*bar->items()[3]));
    // Runs the item's action as a tap on 完成 would; the field giving up first responder is what
    // closes the wheel.
    bar->items()[3]->trigger();
    EXPECT_FALSE(birthday->isFirstResponder());

    // Deleting the whole name disables done again.
    typeInto(field("addBaby.name"), "");
    // Typing an empty string has just put the focus back in the name field, which is where the
    // deletions go. 小明 is two characters, so two deletions leave it empty.
    ASSERT_TRUE(driver->deleteBackward(2).ok());
    EXPECT_FALSE(form->doneBtn->isEnabled());
    EXPECT_EQ(doneColor(), gfx::Color::fromHex(colorC6C6C6).hexString());
}

// The birthday wheel under the desktop window's mouse: a notch of the wheel over the year column
// turns that column a year back, a click on the month below the chosen one turns the months on,
// and 完成 keeps that day rather than writing today.
TEST_F(NAddBabyTest, TheDesktopWindowsWheelAndClicksTurnTheBirthdayColumnsUnderThePointer) {
    checks::DesktopWindowFixture desktop;
    // Without a desktop window there is no mouse to test, so the test is skipped with the reason
    // and does not fail. The lambda lets the fixture settle the app whenever it has to.
    if (!desktop.open(window, [&] { settle(); })) GTEST_SKIP() << desktop.whyNot();
    open(1);
    auto birthday = field("addBaby.birthday");
    desktop.click(*birthday);
    desktop.pump();
    // Taken from the keyboard and not from the field, which shows that the click really brought
    // this wheel up.
    auto wheel = std::dynamic_pointer_cast<ui::DatePicker>(ui::Keyboard::shared().inputView());
    ASSERT_TRUE(wheel) << "the birthday wheel is up";
    // The starting day is kept because every expected date below is worked out from it, which lets
    // the test run on any calendar day.
    const fnd::Date today = wheel->date();
    const auto wheels = wheel->wheels();
    ASSERT_EQ(wheels.size(), 3u);
    ASSERT_EQ(wheels[0].kind, ui::DateWheelKind::Year);
    const auto yearColumn = wheel->wheelRect(0);
    const auto monthColumn = wheel->wheelRect(1);

    desktop.wheel(*wheel, yearColumn.center(), false);  // away from the member: the year before
    desktop.pump();
    // The expected day comes from the wheel's own spun, so a day missing from the target year,
    // such as 29 February, is resolved the same way on both sides.
    const fnd::Date yearBack = wheel->spun(today, ui::DateWheelKind::Year, -1);
    EXPECT_EQ(wheel->date(), yearBack) << "the wheel turned the year column";
    // One row height below the column's middle is the centre of the row after the chosen one,
    // hence a step of +1 month.
    desktop.click(*wheel, {monthColumn.midX(), monthColumn.midY() + ui::DatePicker::kRowHeight});
    desktop.pump();
    // The month is turned from yearBack and not from today, as the two turns add up. With today at
    // 2026-03-05 the wheel goes to 2025-03-05 and then 2025-04-05. Turning the year back first
    // also keeps the later month in the past, clear of the wheel's maximum date.
    const fnd::Date chosen = wheel->spun(yearBack, ui::DateWheelKind::Month, 1);
    EXPECT_EQ(wheel->date(), chosen) << "the click took the month below";
    const std::string day = fnd::DateFormatter("yyyy-MM-dd").format(chosen);
    EXPECT_EQ(birthday->text(), day);

    auto bar = std::dynamic_pointer_cast<ui::Toolbar>(birthday->inputAccessoryView());
    ASSERT_TRUE(bar);
    desktop.click(*bar->buttonForItem(*bar->items()[3]));  // 完成
    desktop.pump();
    EXPECT_FALSE(birthday->isFirstResponder());
    EXPECT_EQ(birthday->text(), day) << "完成 kept the day the wheel shows";
    // Both the field and birthdayStr must hold the chosen day; a wheel closed without being turned
    // fills only the field, as the next test shows.
    EXPECT_EQ(form->birthdayStr, day);
}

TEST_F(NAddBabyTest, TheWheelClosedUnturnedWritesTodayAndNothingIsSentWithoutAName) {
    open(1);
    tap(field("addBaby.birthday"));
    form->cancleTap();
    EXPECT_EQ(field("addBaby.birthday")->text(), baby::dayText(fnd::Clock::current().unixNow()));
    // Closing the wheel unturned writes today into the field but not into birthdayStr. A save must
    // still send a birthday in this state, which AnInAppSaveOpensTheChildsPageInTheFormsPlace
    // checks.
    EXPECT_TRUE(form->birthdayStr.empty());
    // Closing the wheel enables Done although the name is still empty. That is how a member can
    // reach the missing-name alert by an ordinary tap.
    EXPECT_TRUE(form->doneBtn->isEnabled());

    tap(form->doneBtn);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, std::make_pair(std::string("提示"), std::string("请输入小孩名字")));
    dismissAlert();
}

TEST_F(NAddBabyTest, ANameOfBlanksPassesAndTheBirthdayIsCheckedNext) {
    open(1);
    typeInto(field("addBaby.name"), "  ");
    // Done stays disabled without a birthday; the checks still hold for a done that runs.
    EXPECT_FALSE(form->doneBtn->isEnabled());
    // Called directly because a tap on the disabled button would not run it.
    form->doneDidTap();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->second, "请选择生日");
    // The name is stored as typed, untrimmed, so two spaces count as a name and the birthday check
    // is the one that stops the save.
    EXPECT_EQ(form->name, "  ");
    // Gives a request sent by mistake the time to arrive; without this wait the empty list below
    // would prove little.
    settle();
    EXPECT_TRUE(requestsTo("Center/Baby/addBaby").empty());
}

// A child's name is kept as the name editor keeps it: typing stops at 8 characters the member
// sees, and what is sent is what the field shows.
TEST_F(NAddBabyTest, TheNameIsCutAsTheNameEditorCutsIt) {
    open(0);
    // The sign-up's step is not left backwards.
    EXPECT_TRUE(form->navigationItem().hidesBackButton.get());
    // Eleven characters are typed and the first eight stay: 小星星 and 一二三四五. The last three are
    // dropped without an alert.
    typeInto(field("addBaby.name"), "小星星一二三四五六七八");
    EXPECT_EQ(field("addBaby.name")->text(), "小星星一二三四五");
    // typeInto adds to what is there, so this is a ninth character offered to a full field, and
    // the text must not change.
    typeInto(field("addBaby.name"), "九");
    EXPECT_EQ(field("addBaby.name")->text(), "小星星一二三四五");
    tap(field("addBaby.birthday"));
    form->cancleTap();
    tap(form->doneBtn);
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    EXPECT_EQ(requestsTo("Center/Baby/addBaby").front().formValue("name"), "小星星一二三四五");
}

TEST_F(NAddBabyTest, TheRelationStartsFromTheMemberAndRedrawsKeepEveryChoice) {
    // Gender 1, given as text or as a number, starts the relation at "2". Gender 0, a missing key
    // and no user info at all fall back to "1".
    struct Case {
        std::optional<json::Value> info;
        const char* usertype;
    } const cases[] = {
        {json::Value{{"Gender", "1"}}, "2"},
        {json::Value{{"Gender", 1}}, "2"},
        {json::Value{{"Gender", "0"}}, "1"},
        {json::Value::object(), "1"},
        {std::nullopt, "1"},
    };
    for (const auto& c : cases) {
        AppSession::sharedInstance().userInfo = c.info;
        open(1);
        // The returned cell is not used; asking for it makes sure the relation row has been built
        // before usertype is read.
        choiceRow(3);
        EXPECT_EQ(form->usertype, c.usertype);
        EXPECT_EQ(form->gender, "1");
    }

    // With Gender 1 the relation starts at "2" and is then tapped to "1". A redraw that applied
    // the starting value again would bring "2" back, so the checks after the reload can tell a
    // kept choice from a recomputed one.
    AppSession::sharedInstance().userInfo = json::Value{{"Gender", "1"}};
    open(1);
    tap(choiceRow(2)->femaleButton());
    tap(choiceRow(3)->femaleButton());
    EXPECT_EQ(form->gender, "0");
    EXPECT_EQ(form->usertype, "1");
    // Scrolled away and back, or reloaded: both rows show what the form holds.
    form->tableView()->reloadData();
    // reloadData alone may leave the rows unbuilt; the layout pass builds them, so the pictures
    // read below come from redrawn cells.
    form->tableView()->layoutIfNeeded();
    EXPECT_EQ(choiceRow(2)->femaleImageView()->image()->name(), "girl02");
    EXPECT_EQ(choiceRow(2)->maleImageView()->image()->name(), "unselected_boy");
    EXPECT_EQ(choiceRow(3)->femaleImageView()->image()->name(), "_choose");
    EXPECT_EQ(form->usertype, "1");
    EXPECT_EQ(form->gender, "0");
}

TEST_F(NAddBabyTest, AnInAppSaveOpensTheChildsPageInTheFormsPlace) {
    open(1, 1);
    fillIn("小明");
    // The child's gender starts at "1", so choosing the girl makes the "0" in the request proof
    // that the tap was sent.
    tap(choiceRow(2)->femaleButton());
    tap(choiceRow(3)->maleButton());
    tap(form->doneBtn);
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    auto sent = requestsTo("Center/Baby/addBaby").front();
    EXPECT_EQ(sent.formValue("name"), "小明");
    EXPECT_EQ(sent.formValue("gender"), "0");
    EXPECT_EQ(sent.formValue("usertype"), "2");
    EXPECT_EQ(sent.formValue("birthday"), baby::dayText(fnd::Clock::current().unixNow()));
    // "0" tells the server that no avatar was uploaded beforehand; the upload test further down
    // sees "1" here.
    EXPECT_EQ(sent.formValue("avatar"), "0");

    auto selected = fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey);
    ASSERT_TRUE(selected);
    // The child's page takes the form's place instead of standing on top of it, so going back
    // leads to the opener and never to a form already saved.
    EXPECT_EQ(stack(), (std::vector<std::string>{"ViewController", "BabyHomeViewController"}));
    auto page = std::dynamic_pointer_cast<BabyHomeViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->babyId(), *selected);
    // The whole list is compared, so the click must be logged before the success and neither may
    // be logged twice.
    EXPECT_EQ(events(), (std::vector<std::string>{"Baby_AddFinishBtn_Click", "Baby_AddSend_Succ"}));
}

TEST_F(NAddBabyTest, ASignUpSaveOpensTheProfileFormAndSkipOpensItBare) {
    open(0, 0);
    ASSERT_TRUE(form->skipButton());
    fillIn("小雨");
    tap(form->doneBtn);
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    auto profile = std::dynamic_pointer_cast<NProfileViewController>(nav->topViewController());
    ASSERT_TRUE(profile);
    // The relation the form was saved with decides the gender handed to the profile form: a mother
    // gives "0".
    EXPECT_EQ(profile->gender, "0");  // the member is the child's mother
    EXPECT_EQ(profile->babyName, "小雨");
    // Opener, form and profile: here the form stays in the stack, unlike after an in-app save. No
    // child is selected on this path either.
    EXPECT_EQ(stack().size(), 3u);
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));

    open(0);
    tap(form->skipButton());
    settle();
    profile = std::dynamic_pointer_cast<NProfileViewController>(nav->topViewController());
    ASSERT_TRUE(profile);
    // Skipping hands over no relation, so the profile form opens with gender "1" and an empty
    // child name.
    EXPECT_EQ(profile->gender, "1");
    EXPECT_TRUE(profile->babyName.empty());
    EXPECT_EQ(events().back(), "Baby_AddBaby_Skip");

    // Only the sign-up form offers skipping.
    for (std::int64_t type : {-1, 1}) {
        open(type);
        EXPECT_FALSE(form->skipButton());
    }
}

TEST_F(NAddBabyTest, ARefusedSaveKeepsTheInputAndCanBeSentAgain) {
    open(1);
    fillIn("小明");
    // The failure is used up by one request, so the same form can succeed on the second tap.
    server->scriptFailure("Center/Baby/addBaby", {fixture::FailureKind::DropConnection});
    tap(form->doneBtn);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, std::make_pair(std::string(), std::string(baby::kNoNetworkMessage)));
    dismissAlert();
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(field("addBaby.name")->text(), "小明");
    tap(form->doneBtn);
    // The dropped request was recorded too, so the wait is for a total of two. Waiting for one
    // would return at once.
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby", 2));
    settle();
    EXPECT_EQ(stack().back(), "BabyHomeViewController");
}

TEST_F(NAddBabyTest, AnAnswerWithoutAWholeNumberIdSelectsAndOpensNothingAndClosesTheForm) {
    open(1);
    fillIn("小明");
    server->selectAnswer("Center/Baby/addBaby", "noId");
    tap(form->doneBtn);
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));
    // The child was saved, so the form closes as after any success, but without a usable id there
    // is no page to open and only the opener remains.
    EXPECT_EQ(stack(), (std::vector<std::string>{"ViewController"}));
}

TEST_F(NAddBabyTest, AvatarsBelow180AreRefusedAndAnUploadInFlightIsWaitedFor) {
    // Both sides must reach 180. 180x180 passes exactly at the limit, while 179x400 and 400x179
    // fail on one side each, so a long second side cannot make up for a short one.
    struct Case {
        int width, height;
        bool accepted;
    } const cases[] = {{180, 180, true}, {179, 400, false}, {400, 179, false}};
    // A running total, since the recorded requests of earlier forms stay: it is 1 after the first
    // case and still 1 after the two refusals.
    std::size_t uploads = 0;
    for (const auto& c : cases) {
        open(1);
        pickAvatar(c.width, c.height, [&] { tap(form->head); });
        settle();
        if (c.accepted) ++uploads;
        EXPECT_EQ(requestsTo("Center/Baby/uploadAvatar").size(), uploads) << c.width << "x" << c.height;
        EXPECT_EQ(alertShowing(), !c.accepted);
        if (!c.accepted) {
            auto alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->second, "图片尺寸过小");
            dismissAlert();
        }
    }
    auto upload = requestsTo("Center/Baby/uploadAvatar").front();
    ASSERT_EQ(upload.parts.size(), 2u);
    // The avatar is uploaded before the child is saved, so the part carries "0" in place of a
    // child's id.
    EXPECT_EQ(upload.parts[0].name, "babyid");
    EXPECT_EQ(upload.parts[0].data, "0");
    EXPECT_EQ(upload.parts[1].name, "avatar");
    EXPECT_EQ(upload.parts[1].fileName, "avatar.jpg");
    EXPECT_EQ(upload.parts[1].contentType, "image/jpeg");

    // Done while the upload is on its way: the save waits for its answer and reports it.
    open(1);
    fillIn("小明");
    // The delay keeps the upload unanswered long enough for Done to run during it.
    server->scriptFailure("Center/Baby/uploadAvatar", {fixture::FailureKind::Delay, 200, 0.6});
    pickAvatar(200, 200, [&] { tap(form->head); });
    // The indicator covers the screen while it uploads; a done that gets through waits.
    form->doneDidTap();
    // Proves that the upload was still running when Done ran; otherwise the rest would pass
    // without any waiting having taken place.
    EXPECT_TRUE(form->avatarUpload()->isUploading());
    // No second tap follows, so the save must start by itself when the upload is answered.
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    EXPECT_EQ(requestsTo("Center/Baby/addBaby").back().formValue("avatar"), "1");
    EXPECT_EQ(stack().back(), "BabyHomeViewController");
}

TEST_F(NAddBabyTest, TheAppsOwnAvatarPickerIsTheCropPickerAndItsCropIsUploaded) {
    // As a real run installs it, over a library of one photo.
    baby::installCropAvatarPicker();
    auto library = media::ScriptedPhotoLibrary::installed();
    media::ScriptedAsset photo;
    photo.image = gfx::Image::filled(gfx::Color::fromHex("4A90E2"), {800, 600});
    library->addAsset(std::move(photo));
    open(1);
    tap(form->head);
    advance(1);
    // This local hides the fixture's member of the same name, which holds the scripted picker;
    // here the picker is the one the app installs.
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isCrop);
    EXPECT_EQ(picker->maxImagesCount, 1);
    EXPECT_FALSE(picker->allowPickingVideo());
    EXPECT_FALSE(picker->allowPickingOriginalPhoto);
    // The photo (item 0 is the camera), its crop, then the form's own steps.
    window->layoutIfNeeded();
    tapId("picker.asset.1");
    advance(1);
    // The picker is itself a navigation controller, so the crop screen is found on its own stack
    // and not on nav.
    auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(picker->topViewController());
    ASSERT_TRUE(crop);
    ASSERT_TRUE(crop->crop().ok());
    settle();
    EXPECT_FALSE(picker->presentingViewController()) << "the picker closed";
    ASSERT_TRUE(waitForRoute("Center/Baby/uploadAvatar"));
    ASSERT_TRUE(form->head->avaterImageView()->image());
    // The uncorrected crop of an 800x600 photo is a square on its shorter side, 600x600. That is
    // well above the limit of 180, which is why no alert may show.
    EXPECT_EQ(form->head->avaterImageView()->image()->size(), (gfx::Size{600, 600}));
    EXPECT_FALSE(alertShowing());
}

}  // namespace
