// The form the route "addBaby/<type>" opens: its two modes, the checks it shares with
// the app's own form, and where a save leads.
#include <gtest/gtest.h>

#include "BabyTestSupport.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/AddBabyViewController.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "ViewControllers/Baby/SexCheckRow.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ViewControllers/User/ProfileViewController.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "graphics/DecodeBudget.h"
#include "ui/Router.h"

namespace {

// Opens the add-child form through the shared router and follows a save from the rows to the
// server's record and the navigation stack. Each case calls route(), which leaves the form on top
// in `form`, changes rows found by tag or taps their cells, then calls doneDidTap(). The result is
// read from three places: the alert shown, the fields sent to Center/Baby/addBaby, and the screens
// left on the stack. A case that opens several routes works on the newest form, as route()
// overwrites `form`.
class AddBabyRouteTest : public BabyTest {
protected:
    // The checks inside are EXPECT because ASSERT cannot leave a function that returns a value. A
    // top screen of another class therefore gives a null form, and the caller must stop before
    // using it.
    std::shared_ptr<AddBabyViewController> route(const std::string& text) {
        show(std::make_shared<ui::ViewController>());
        EXPECT_TRUE(ui::Router::shared().push(text, false));
        form = std::dynamic_pointer_cast<AddBabyViewController>(nav->topViewController());
        EXPECT_TRUE(form);
        if (form) form->tableView()->layoutIfNeeded();
        return form;
    }
    std::shared_ptr<AddBabyViewController> form;
};

TEST_F(AddBabyRouteTest, TypeZeroIsTheFirstSetUpAndAnyOtherTheInAppForm) {
    struct Case {
        const char* route;
        std::int64_t type;
        bool firstSetUp;
    } const cases[] = {
        {"addBaby/0", 0, true}, {"addBaby/1", 1, false}, {"addBaby/abc", 0, true}, {"addBaby/2x", 2, false}};
    // The type is read from the leading digits: "2x" gives 2, and "abc" gives 0. A route whose
    // type cannot be read thus opens the first set-up, not the in-app form.
    for (const auto& c : cases) {
        route(c.route);
        ASSERT_TRUE(form) << c.route;
        EXPECT_EQ(form->type, c.type) << c.route;
        EXPECT_EQ(form->title(), "添加小孩");
        EXPECT_EQ(form->navigationItem().hidesBackButton, c.firstSetUp) << c.route;
        auto right = form->navigationItem().rightBarButtonItem();
        // True only for a button titled 跳过, so the in-app form may have no right button or one
        // with another title.
        EXPECT_EQ(right && right->title == "跳过", c.firstSetUp) << c.route;
        // The swipe back is turned off together with the back button; hiding the button alone
        // would still let the member swipe out of the first set-up.
        EXPECT_EQ(nav->interactivePopGestureEnabled, !c.firstSetUp) << c.route;
    }
    // Skipping the first set-up goes on to the profile form, with no child named.
    route("addBaby/0");
    form->skipDidTap();
    settle();
    auto profile = std::dynamic_pointer_cast<ProfileViewController>(nav->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->babyName.empty());
}

TEST_F(AddBabyRouteTest, AFreshFormHoldsBoyMotherAndTodayAndChecksInOrder) {
    route("addBaby/1");
    const auto values = form->formValues();
    EXPECT_EQ(values["gender"], "1");
    EXPECT_EQ(values["usertype"], "1");
    EXPECT_EQ(form->formRowWithTag("birthday")->displayText(),
              baby::dayText(fnd::Clock::current().unixNow()));
    EXPECT_EQ(form->formRowWithTag("name")->placeholder, "真实姓名方便查找");
    auto boy =
        std::dynamic_pointer_cast<SexCheckCell>(form->formSectionWithTag("sexSection")->rows()[0]->cell());
    auto girl =
        std::dynamic_pointer_cast<SexCheckCell>(form->formSectionWithTag("sexSection")->rows()[1]->cell());
    ASSERT_TRUE(boy && girl);
    EXPECT_EQ(boy->imageView()->image()->name(), "boy02");
    EXPECT_EQ(girl->imageView()->image()->name(), "girl02");
    EXPECT_EQ(boy->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(girl->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_TRUE(boy->detailTextLabel() == nullptr || boy->detailTextLabel()->text().empty());

    // The steps add up on one form, and they show the order of the checks: name, birthday,
    // relation. A single space passes as a name. The relation cleared in the second step is still
    // empty in the third, yet the message there asks for the birthday, so the birthday is checked
    // first.
    struct Step {
        std::function<void()> change;
        const char* message;
    } const steps[] = {
        {[] {}, "请输入小孩名字"},
        {[&] {
             form->formRowWithTag("name")->setValue(" ");
             form->formRowWithTag("usertype")->setValue(nullptr);
         },
         "请选择与小孩的关系"},
        {[&] { form->formRowWithTag("birthday")->setDateValue(std::nullopt); }, "请选择生日"},
    };
    for (const auto& step : steps) {
        step.change();
        form->doneDidTap();
        auto alert = waitForAlert();
        ASSERT_TRUE(alert) << step.message;
        EXPECT_EQ(*alert, std::make_pair(std::string("提示"), std::string(step.message)));
        dismissAlert();
    }
    // Settling first gives a request that was wrongly sent by one of the refused saves time to
    // reach the server's record.
    settle();
    EXPECT_TRUE(requestsTo("Center/Baby/addBaby").empty());
}

TEST_F(AddBabyRouteTest, ChoicesAreSentAsCodesAndAnInAppSaveReplacesTheForm) {
    route("addBaby/1");
    form->formRowWithTag("name")->setValue("小 明");
    auto girl = form->formSectionWithTag("sexSection")->rows()[1];
    auto father = form->formSectionWithTag("parentsSection")->rows()[0];
    // The choices are made by tapping the cells, so the path from a tap to the row's value is
    // tested as well as the codes: girl is sent as 0 and father as 2, where a fresh form holds 1
    // and 1.
    tap(girl->cell());
    tap(father->cell());
    EXPECT_EQ(std::dynamic_pointer_cast<ParentsCheckCell>(father->cell())->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    form->doneDidTap();
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    auto sent = requestsTo("Center/Baby/addBaby").front();
    EXPECT_EQ(sent.formValue("name"), "小 明");
    EXPECT_EQ(sent.formValue("gender"), "0");
    EXPECT_EQ(sent.formValue("usertype"), "2");
    EXPECT_EQ(sent.formValue("avatar"), "0");
    // The child's page stands where the form stood, so going back from it cannot return to a form
    // already saved.
    EXPECT_EQ(stack(),
              (std::vector<std::string>{"ViewController", "ViewController", "BabyHomeViewController"}));
    EXPECT_TRUE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));
    // The new child is one of the member's children from now on.
    EXPECT_EQ(events(), (std::vector<std::string>{"Baby_AddBaby_Finish"}));
}

// Typing a child's name stops at 8 characters the member sees, as in the name editor.
TEST_F(AddBabyRouteTest, TheNameIsCutAsTheNameEditorCutsIt) {
    route("addBaby/1");
    auto row = form->formRowWithTag("name");
    auto cell = std::dynamic_pointer_cast<ui::FormTextCell>(row->cell());
    ASSERT_TRUE(cell);
    // Eleven characters are typed and the first eight stay. Each takes three bytes in UTF-8, so
    // the text kept is 24 bytes long and a limit counted in bytes would fail here.
    typeInto(cell->textField(), "小星星一二三四五六七八");
    EXPECT_EQ(cell->textField()->text(), "小星星一二三四五");
    // The row's value has to be cut along with the field, since it is the form's values that a
    // save reads.
    EXPECT_EQ(row->value(), "小星星一二三四五");
}

TEST_F(AddBabyRouteTest, ASignUpSaveHandsTheNameAsTypedToTheProfileForm) {
    fnd::UserDefaults::standard().setInt64("isLoginVC", 1);
    route("addBaby/0");
    // The slash and the %2F catch a name passed on inside a route text: unescaped, the slash would
    // split it, and one decoding too many would turn %2F into a slash.
    form->formRowWithTag("name")->setValue("小/明 %2F");
    form->doneDidTap();
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    auto profile = std::dynamic_pointer_cast<ProfileViewController>(nav->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->babyName, "小/明 %2F");
    // The two forms use different codes: the untouched relation is 1 for the mother here, and the
    // profile form gets the gender that a route writes as 0.
    EXPECT_EQ(profile->genderValue, profile::genderFromRoute("0"));  // the mother
    EXPECT_EQ(stack().size(), 4u);                                   // the form stays beneath
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));
    EXPECT_EQ(events(), (std::vector<std::string>{"Baby_AddFinishBtn_Click", "Baby_AddSend_Succ"}));
}

TEST_F(AddBabyRouteTest, AnAnswerWithoutAnIdClosesTheFormSoTheChildIsNotAddedTwice) {
    route("addBaby/1");
    form->formRowWithTag("name")->setValue("小明");
    // The save itself succeeds, but there is no id with which to open the child's page or to
    // remember the child as selected. The form still has to go.
    server->selectAnswer("Center/Baby/addBaby", "noId");
    form->doneDidTap();
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"ViewController", "ViewController"}));
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));
}

TEST_F(AddBabyRouteTest, TheAvatarIsCheckedShownAndUploadedForAChildNotYetMade) {
    route("addBaby/1");
    auto header = std::dynamic_pointer_cast<AddBabySectionHeader>(
        form->formSectionWithTag("avaterSection")->headerView());
    ASSERT_TRUE(header);
    // The width is one pixel under the limit that 180 x 180 meets below; the greater height does
    // not make up for it.
    pickAvatar(179, 400, [&] { form->avaterDidTap(); });
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->second, "图片尺寸过小");
    dismissAlert();
    EXPECT_TRUE(picker->presentingViewController());  // the picker stays for another pick
    // The action is empty because the picker is still open from the first pick. The single upload
    // counted next also shows that the refused picture was not sent.
    pickAvatar(180, 180, [] {});
    settle();
    ASSERT_EQ(requestsTo("Center/Baby/uploadAvatar").size(), 1u);
    EXPECT_EQ(header->avaterImageView()->image()->size().width, 180);
    EXPECT_FALSE(form->avaterUrl().empty());
    form->formRowWithTag("name")->setValue("小明");
    form->doneDidTap();
    ASSERT_TRUE(waitForRoute("Center/Baby/addBaby"));
    // The flag is 1 once a picture has been uploaded; a save without one sends 0.
    EXPECT_EQ(requestsTo("Center/Baby/addBaby").front().formValue("avatar"), "1");
}

// Grid decodes of large photos may fill the decode budget just as the member crops: the crop
// still shows and is uploaded.
TEST_F(AddBabyRouteTest, TheCroppedAvatarShowsAndUploadsWithTheDecodeBudgetFull) {
    route("addBaby/1");
    auto header = std::dynamic_pointer_cast<AddBabySectionHeader>(
        form->formSectionWithTag("avaterSection")->headerView());
    ASSERT_TRUE(header);
    auto& budget = gfx::DecodeBudget::shared();
    // The reservation takes the whole capacity and stays in `full` to the end of the case, so the
    // budget is full during the crop and the upload. With Wait::Never the set-up does not wait for
    // room.
    auto full = budget.reserve(budget.capacity(), gfx::DecodeBudget::Wait::Never);
    ASSERT_TRUE(full.ok());
    pickAvatar(600, 600, [&] { form->avaterDidTap(); });
    settle();
    ASSERT_TRUE(header->avaterImageView()->image());
    // The full 600 pixels show, so a full budget does not lead to a smaller picture either.
    EXPECT_EQ(header->avaterImageView()->image()->size().width, 600);
    ASSERT_EQ(requestsTo("Center/Baby/uploadAvatar").size(), 1u);
    EXPECT_FALSE(form->avaterUrl().empty());
}

}  // namespace
