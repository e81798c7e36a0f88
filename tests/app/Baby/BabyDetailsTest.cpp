// The own child's form and a relative's child's details over the sample family: what
// loading fills and sends, each edit, a failed edit, the avatar, deletion and where it
// leads; the relative's child's labels and a refusal that cannot be retried; the
// no-child screen's two ways on; the children rows on a host list.
#include <gtest/gtest.h>

#include "BabyTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/Baby/SomeoneElsesBabyCell.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/NameSetViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Storyboard.h"

namespace {

// Runs the child screens against the sample family and checks both sides of each action: what rows
// and labels show, and which requests the server recorded. The routes listed here are the ones
// MyBabyDetailTest adds up to prove that nothing was sent, so an edit route left out would go
// unnoticed. That fixture also counts change notifications, while FamilyBabyDetailTest builds its
// screen from the user storyboard and reads labels. The cases that expect silence settle before
// they count, so that a late request is not missed. The last two cases need neither fixture and
// work on BabyTest directly.
const std::vector<std::string> kEdits = {"Center/Baby/modifyBabyGender", "Center/Baby/modifyBabyBirthday",
                                         "Center/Baby/modifyBabyUserType", "Center/Baby/deleteBaby",
                                         "Center/Baby/uploadAvatar"};

class MyBabyDetailTest : public BabyTest {
protected:
    void SetUp() override {
        BabyTest::SetUp();
        // The observer is added before a screen opens, so a notification posted while loading is
        // counted too. It counts every post of this name, whichever child it is about.
        observers.add(fnd::NotificationCenter::defaultCenter().addObserver(
            baby::kBabyChangeNotification, [this](const fnd::Notification&) { ++changes; }));
    }
    // Returns with the record loaded and the rows laid out, so callers can read values and cells
    // at once. The id is set before the screen is shown, because showing it leads to the load for
    // that child.
    std::shared_ptr<MyBabyDetailViewController> openChild(std::int64_t id) {
        screen = std::make_shared<MyBabyDetailViewController>();
        screen->babyid = id;
        show(screen);
        EXPECT_TRUE(runUntil([&] { return screen->babyInfo.has_value(); }));
        settle();
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    std::size_t editsSent() const {
        std::size_t n = 0;
        for (const auto& route : kEdits) n += requestsTo(route).size();
        return n;
    }
    // Gives the text the member sees, which can differ from the row's stored value. The tag must
    // exist in the form, as the row is used unchecked.
    std::string shown(const char* tag) { return screen->formRowWithTag(tag)->displayText(); }
    std::shared_ptr<MyBabyDetailViewController> screen;
    fnd::ObserverBag observers;
    int changes = 0;
};

TEST_F(MyBabyDetailTest, LoadingFillsTheFormAndSendsNoEdit) {
    openChild(501);
    EXPECT_EQ(screen->title(), "小孩详细信息");
    EXPECT_EQ(shown("Name"), "小雨");
    EXPECT_EQ(shown("Gender"), "女生");
    EXPECT_EQ(shown("UserType"), "妈妈");
    EXPECT_EQ(shown("HW"), "94.5CM/13.6KG");
    EXPECT_EQ(shown("Birthday").size(), 10u);
    EXPECT_TRUE(screen->bgView->isHidden());
    // The mother made 小雨: she may delete it.
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    // Filling a row sets its value just as a member's choice does, so a fill that was taken for an
    // edit would show up in this count.
    EXPECT_EQ(editsSent(), 0u);
    EXPECT_EQ(changes, 0);

    // A record missing what the fill needs still sends nothing.
    screen->babyInfo = json::Value{{"BabyId", 501}};
    // The record now has neither a gender nor a relation. The relation row goes from 妈妈 to its
    // fallback 爸爸 and the gender row from 女生 to 未设置; both are real changes of value, and neither
    // may be sent.
    screen->upInfo();
    EXPECT_EQ(shown("UserType"), "爸爸");
    EXPECT_EQ(shown("Gender"), "未设置");
    settle();
    EXPECT_EQ(editsSent(), 0u);
}

TEST_F(MyBabyDetailTest, TheNameAndHeightRowsOpenTheirEditorsWithTheChild) {
    registerUserStoryboard();  // as the launch does
    openChild(501);
    ASSERT_TRUE(driver->tapText("名字").ok());
    settle();
    auto editor =
        std::dynamic_pointer_cast<NameSetViewController>(screen->navigationController()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->type, 1);
    ASSERT_TRUE(editor->babyInfo);
    EXPECT_EQ(json::getString(*editor->babyInfo, "Name"), "小雨");
    // The form has to be on top again before the next tap looks for a row by its text.
    screen->navigationController()->popViewController(false);
    settle();

    ASSERT_TRUE(driver->tapText("身高体重").ok());
    settle();
    // This editor is presented in a navigation controller of its own, so it is looked for from the
    // topmost controller and not on the form's stack, where the name editor was.
    auto composer = std::dynamic_pointer_cast<ui::NavigationController>(driver->topmostController());
    ASSERT_TRUE(composer);
    auto growth = std::dynamic_pointer_cast<RecordSendViewController>(composer->topViewController());
    ASSERT_TRUE(growth);
    EXPECT_TRUE(growth->isBabyDetailVC);
    ASSERT_EQ(growth->selectBabys.size(), 1u);
    // The child is handed over in two shapes: the list of chosen children names it under BabyName,
    // the full record under Name. Both have to be filled.
    EXPECT_EQ(json::getString(growth->selectBabys[0].at("BabyName")), "小雨");
    ASSERT_TRUE(growth->babyInfo);
    EXPECT_EQ(json::getString(growth->babyInfo->at("Name")), "小雨");
    composer->presentingViewController()->dismiss(false);
    settle();
}

TEST_F(MyBabyDetailTest, EachEditSendsItsCodeOnceAndAFailedEditShowsTheStoredValue) {
    openChild(501);
    screen->formRowWithTag("Gender")->setValue("女生");  // the stored value: nothing
    screen->formRowWithTag("Gender")->setValue("男生");
    ASSERT_TRUE(waitForRoute("Center/Baby/modifyBabyGender"));
    settle();
    auto gender = requestsTo("Center/Baby/modifyBabyGender").front();
    EXPECT_EQ(gender.formValue("babyid"), "501");
    EXPECT_EQ(gender.formValue("gender"), "1");
    // A successful edit is written back into the record, which later serves as the stored value
    // for comparing and for undoing.
    EXPECT_EQ(json::getInt64(*screen->babyInfo, "Gender"), 1);
    // One notification for two settings of the row: choosing the value already stored posts
    // nothing.
    EXPECT_EQ(changes, 1);

    screen->formRowWithTag("UserType")->setValue("爸爸");
    ASSERT_TRUE(waitForRoute("Center/Baby/modifyBabyUserType"));
    settle();
    EXPECT_EQ(requestsTo("Center/Baby/modifyBabyUserType").front().formValue("usertype"), "2");
    EXPECT_EQ(json::getString(*screen->babyInfo, "ParentName"), "爸爸");

    // The failure is scripted only now, after the first gender edit has succeeded, so that the
    // stored value to return to is 男生 and not the one first loaded.
    server->scriptFailure("Center/Baby/modifyBabyGender", {fixture::FailureKind::DropConnection});
    screen->formRowWithTag("Gender")->setValue("女生");
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, std::make_pair(std::string(), std::string(baby::kNoNetworkMessage)));
    dismissAlert();
    // The row goes back to the record's value. That refill is itself a change from 女生 to 男生, and
    // sending it would make a third gender request.
    EXPECT_EQ(shown("Gender"), "男生");
    settle();
    EXPECT_EQ(requestsTo("Center/Baby/modifyBabyGender").size(), 2u);  // the refill sent nothing
}

TEST_F(MyBabyDetailTest, TheBirthdayIsSentWhenTheWheelClosesAndCancelPutsTheStoredDateBack) {
    openChild(501);
    auto row = screen->formRowWithTag("Birthday");
    const auto stored = json::getString(*screen->babyInfo, "Birthday");
    auto cell = row->cell();
    // Opened and closed unturned: nothing.
    ASSERT_TRUE(cell->beginEditing());
    // No day was turned, so closing the wheel has nothing to send. The check for an empty request
    // list further down covers this closing as well as the cancelled one.
    cell->resignFirstResponder();
    // Turned and cancelled: the stored date, nothing sent.
    ASSERT_TRUE(cell->beginEditing());
    auto bar = cell->navigationToolbar();
    // The count guards the fixed positions used below: item 0 cancels and item 3 is done.
    ASSERT_EQ(bar->items().size(), 4u);
    EXPECT_EQ(bar->items()[0]->title, "取消");
    EXPECT_EQ(bar->items()[0]->tintColor, ui::Color::red());
    // Nothing of the form (its yellow 进入小孩主页 below the rows) shows through the bar.
    EXPECT_DOUBLE_EQ(bar->alpha(), 1.0);
    ASSERT_TRUE(bar->backgroundColor());
    EXPECT_DOUBLE_EQ(bar->backgroundColor()->a, 1.0);
    // Adds one day in seconds to the row's date, as turning the wheel by a day would.
    row->setDateValue(fnd::Date(row->dateValue()->timeIntervalSince1970() + 86400));
    bar->items()[0]->trigger();
    EXPECT_EQ(shown("Birthday"), stored);
    settle();
    EXPECT_TRUE(requestsTo("Center/Baby/modifyBabyBirthday").empty());
    // Turned and done: the new date.
    ASSERT_TRUE(cell->beginEditing());
    // Starts from the stored date again, since cancelling put it back; the result is one day
    // later, not two.
    row->setDateValue(fnd::Date(row->dateValue()->timeIntervalSince1970() + 86400));
    // Read before the wheel closes, so the date sent is compared with the one the member saw.
    const auto turned = shown("Birthday");
    bar->items()[3]->trigger();
    ASSERT_TRUE(waitForRoute("Center/Baby/modifyBabyBirthday"));
    settle();
    EXPECT_EQ(requestsTo("Center/Baby/modifyBabyBirthday").front().formValue("birthday"), turned);
    EXPECT_EQ(json::getString(*screen->babyInfo, "Birthday"), turned);
}

TEST_F(MyBabyDetailTest, TheRelationLocksForAChildTheMemberDidNotCreate) {
    openChild(502);  // made by the father
    // Deleting is offered only to the member who made the child, so for this one there is no right
    // button, and the relation row neither reacts nor shows an arrow.
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    auto cell = screen->formRowWithTag("UserType")->cell();
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
}

TEST_F(MyBabyDetailTest, ABabyChangeAppliesOnlyToThisScreensChild) {
    openChild(501);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The ids in these notifications are strings while the check below reads a whole number, so
    // the screen has to match "501" with 501. A change for 502 must leave both the row and the
    // record alone.
    center.post(baby::kBabyChangeNotification,
                std::make_shared<json::Value>(json::Value{{"BabyId", "502"}, {"Name", "小树"}}));
    EXPECT_EQ(shown("Name"), "小雨");
    EXPECT_EQ(json::getInt64(*screen->babyInfo, "BabyId"), 501);
    center.post(baby::kBabyChangeNotification,
                std::make_shared<json::Value>(json::Value{{"BabyId", "501"}, {"Name", "雨雨"}}));
    EXPECT_EQ(shown("Name"), "雨雨");
    // A notification without a child says nothing about which record changed, so the screen keeps
    // what it has.
    center.post(baby::kBabyChangeNotification);
    EXPECT_EQ(shown("Name"), "雨雨");
}

TEST_F(MyBabyDetailTest, ANewAvatarIsUploadedForTheChildAndShownAtOnce) {
    // The member starts without an avatar flag, so the change to "1" at the end can only come from
    // the upload.
    AppSession::sharedInstance().userInfo = json::Value{{"IsAvatar", "0"}};
    openChild(501);
    pickAvatar(179, 400, [&] { screen->formRowWithTag("AvatarUrl")->didSelect(); });
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->second, "图片尺寸过小");
    dismissAlert();
    pickAvatar(400, 400, [&] { screen->formRowWithTag("AvatarUrl")->didSelect(); });
    ASSERT_TRUE(waitForRoute("Center/Baby/uploadAvatar"));
    settle();
    auto upload = requestsTo("Center/Baby/uploadAvatar");
    ASSERT_EQ(upload.size(), 1u);
    // The first part of the upload carries the child's id, which ties the picture to this child.
    EXPECT_EQ(upload[0].parts[0].data, "501");
    const auto url = json::getString(*screen->babyInfo, "AvatarUrl");
    EXPECT_EQ(screen->formRowWithTag("AvatarUrl")->value(), url);
    EXPECT_EQ(json::getString(*AppSession::sharedInstance().userInfo, "IsAvatar"), "1");
    EXPECT_EQ(changes, 1);
}

// A test stack of class names: the bottom and what lies between it and the form.
std::vector<std::shared_ptr<ui::ViewController>> stackOf(const std::vector<std::string>& names) {
    // Home is the real class, and the others are stand-alone route screens that carry only a name.
    // BabyHome becomes BabyHomeViewController, the name by which stack() lists it.
    std::vector<std::shared_ptr<ui::ViewController>> out;
    for (const auto& n : names) {
        if (n == "Home")
            out.push_back(std::make_shared<HomeViewController>());
        else if (n == "BabyHome")
            out.push_back(std::make_shared<RouteScreen>("BabyHomeViewController", ui::RouteParameters{}));
        else
            out.push_back(std::make_shared<RouteScreen>(n, ui::RouteParameters{}));
    }
    return out;
}

TEST_F(MyBabyDetailTest, ADeletionLeavesByTheStackAndForgetsTheSelectedChild) {
    struct Case {
        std::vector<std::string> below;
        std::vector<std::string> after;
    } const cases[] = {
        {{"Home", "BabyHome"}, {"HomeViewController"}},
        {{"Other", "BabyHome"}, {"Other"}},
        {{"Other", "Friends"}, {"Other", "Friends"}},
    };
    // The child's page directly beneath the form goes along with it, as its child no longer
    // exists: Home, BabyHome, form becomes Home. With Friends beneath, only the form goes.
    for (const auto& c : cases) {
        // Each round deletes child 501, so the sample family has to be restored before the next
        // one can load it.
        server->reset();
        fnd::UserDefaults::standard().setString(baby::kCurrentSelectedBabyKey, "501");
        screen = std::make_shared<MyBabyDetailViewController>();
        screen->babyid = 501;
        auto controllers = stackOf(c.below);
        nav = ui::NavigationController::withRoot(controllers.front());
        window->setRootViewController(nav);
        controllers.push_back(screen);
        nav->setViewControllers(controllers, false);
        ASSERT_TRUE(runUntil([&] { return screen->babyInfo.has_value(); }));
        screen->deleteBaby();
        // The form leaves only when the deletion is answered, so the wait is for the stack to
        // become shorter than the three screens it began with.
        ASSERT_TRUE(runUntil([&] { return nav->viewControllers().size() < controllers.size(); }));
        settle();
        EXPECT_EQ(stack(), c.after);
        // The home tab, when it shows again, may select another child; never the deleted one.
        EXPECT_NE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey),
                  std::optional<std::string>("501"));
    }
}

TEST_F(MyBabyDetailTest, ADeletionAnsweredAfterTheScreenClosedStillForgetsTheChild) {
    fnd::UserDefaults::standard().setString(baby::kCurrentSelectedBabyKey, "501");
    openChild(501);
    // The answer is held back so that the screen can be closed while the request is still under
    // way.
    server->scriptFailure("Center/Baby/deleteBaby", {fixture::FailureKind::Delay, 200, 0.5});
    screen->deleteBaby();
    nav->popViewController(false);
    // The fixture's pointer would otherwise keep the screen alive after the pop. Forgetting the
    // selection and posting the change must not depend on the screen still being there.
    screen.reset();
    ASSERT_TRUE(waitForRoute("Center/Baby/deleteBaby"));
    settle();
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey(baby::kCurrentSelectedBabyKey));
    EXPECT_EQ(changes, 1);
}

TEST_F(MyBabyDetailTest, NothingIsSentForARecordWithoutAWholeNumberId) {
    openChild(501);
    // An empty id, one with trailing letters and a negative one. Reading only the leading digits
    // would turn "12a" into 12 and send the edit for another child.
    for (const char* id : {"", "12a", "-3"}) {
        screen->babyInfo = json::Value{{"BabyId", id}, {"Gender", 0}, {"ParentName", "妈妈"}, {"Creator", 1}};
        screen->formRowWithTag("Gender")->setValue("男生");
        screen->formRowWithTag("UserType")->setValue("爸爸");
        screen->deleteBaby();
        // Puts both rows back to the record's values, so that the next round's choices are real
        // changes again and not repeats of what the rows already hold.
        screen->formRowWithTag("Gender")->setValue("女生");
        screen->formRowWithTag("UserType")->setValue("妈妈");
    }
    settle();
    EXPECT_EQ(editsSent(), 0u);
}

class FamilyBabyDetailTest : public BabyTest {
protected:
    // Only settles and does not wait for a record, because a refused or failed load never brings
    // one. Callers that need the record check it themselves.
    std::shared_ptr<FamilyBabyDetailViewController> openChild(std::int64_t id) {
        registerUserStoryboard();
        auto scene = ui::Storyboard::named("User").value()->instantiateViewController(kFamilyBabyScene);
        EXPECT_TRUE(scene.ok());
        screen = std::dynamic_pointer_cast<FamilyBabyDetailViewController>(scene.value());
        screen->babyid = id;
        show(screen);
        settle();
        return screen;
    }
    std::shared_ptr<FamilyBabyDetailViewController> screen;
};

TEST_F(FamilyBabyDetailTest, ARelativesChildShowsItsParentsAndOpensItsPage) {
    openChild(503);  // the sister's child: no father
    ASSERT_TRUE(screen->babyInfo());
    EXPECT_EQ(screen->nameLabel()->text(), "小禾");
    EXPECT_EQ(screen->genderLabel()->text(), "女");
    EXPECT_EQ(screen->fatherLabel()->text(), "未设置");
    // A missing parent differs from a name by its grey colour as well as by its text.
    EXPECT_EQ(screen->fatherLabel()->textColor().hexString(), ui::Color::fromHex("c6c6c6").hexString());
    EXPECT_FALSE(screen->motherLabel()->text().empty());
    EXPECT_EQ(screen->heightWeight()->text(), "105CM/17.2KG");
    EXPECT_TRUE(screen->bgView()->isHidden());
    screen->babyHometap();
    settle();
    auto page = std::dynamic_pointer_cast<BabyHomeViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->babyId(), "503");
}

TEST_F(FamilyBabyDetailTest, LabelsFollowTheAnswersKeys) {
    struct Case {
        json::Value info;
        const char* gender;
        const char* father;
        const char* hw;
    } const cases[] = {
        {{{"Gender", 2}, {"BabyFather", ""}}, "未设置", "未设置", "/"},
        {{{"Gender", "1"}, {"BabyFather", "爸"}, {"Height", "80"}, {"Weight", "11.5"}},
         "男",
         "爸",
         "80/11.5"},
        {{{"Gender", 7}}, "-", "", "/"},
    };
    openChild(503);
    // The cases run in order on one screen, so each also shows what a fill does to the values left
    // by the one before. A gender may be a number or a string. An empty father gives 未设置, while a
    // missing key clears the label, which still held 爸. With no height or weight only the slash
    // remains.
    for (const auto& c : cases) {
        // Sets a mark that no fill writes: the unknown gender 7 must leave it standing, whereas a
        // known code replaces it.
        screen->genderLabel()->setText("-");
        // Through the screen's own fill, as an answer would.
        const_cast<std::optional<json::Value>&>(screen->babyInfo()) = c.info;
        screen->getBabyInfoData();
        EXPECT_EQ(screen->genderLabel()->text(), c.gender);
        EXPECT_EQ(screen->fatherLabel()->text(), c.father);
        EXPECT_EQ(screen->heightWeight()->text(), c.hw);
    }
}

TEST_F(FamilyBabyDetailTest, ARefusalWith202CannotBeRetried) {
    server->selectAnswer("Center/Baby/getBabyinfo", "refused");
    openChild(503);
    auto place = std::dynamic_pointer_cast<PlaceholderView>(screen->errorView());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->tipTitleLabel()->text(), "你还不是小孩的亲友");
    EXPECT_FALSE(screen->bgView()->isHidden());
    EXPECT_FALSE(place->isHidden());
    EXPECT_TRUE(place->tipDescLabel()->isHidden());
    // With touches off, a tap cannot start another load that would only be refused again.
    EXPECT_FALSE(place->isUserInteractionEnabled());

    // Any other failure can be tapped to load again.
    server->scriptFailure("Center/Baby/getBabyinfo", {fixture::FailureKind::DropConnection});
    // Opens a new screen while the refused answer is still selected; the no-network text below
    // shows that the scripted failure comes first.
    openChild(503);
    place = std::dynamic_pointer_cast<PlaceholderView>(screen->errorView());
    EXPECT_EQ(place->tipTitleLabel()->text(), baby::kNoNetworkMessage);
    EXPECT_TRUE(place->isUserInteractionEnabled());
    server->reset();  // failures and the chosen answer gone
    // Loads again on the same screen, which has to recover fully: the cover goes and the labels
    // fill.
    screen->refresh();
    settle();
    EXPECT_TRUE(screen->bgView()->isHidden());
    EXPECT_EQ(screen->nameLabel()->text(), "小禾");
}

TEST_F(BabyTest, TheNoChildScreenLeadsToTheFormOrTheInvitations) {
    auto screen = std::make_shared<NoChildViewController>();
    show(screen);
    EXPECT_EQ(screen->title(), "Dalmeno");
    ASSERT_TRUE(screen->viewTopConstraint());
    EXPECT_EQ(screen->viewTopConstraint()->constraintConstant("top"), 64);
    tapId("noChild.addBaby");
    settle();
    auto form = std::dynamic_pointer_cast<NAddBabyViewController>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type, 1);
    EXPECT_EQ(form->enterType, -1);
    // Returns to the first screen, whose second button is tapped next.
    nav->popViewController(false);
    tapId("noChild.invite");
    settle();
    EXPECT_EQ(stack().back(), "InvitationFamilyViewController");
}

// A relative's page as far as the rows need it: it owns the cells and opens pages.
class HostList : public BaseTableViewController, public BabyHomePageOpener {
public:
    // Only records the id, so a tap on a child can be checked without opening a page.
    void goBabyHomePage(const std::string& id) override { opened.push_back(id); }
    std::vector<std::string> opened;
};

TEST_F(BabyTest, ChildRowsShowWhatTheyHoldAndLockUntilAccepted) {
    auto host = std::make_shared<HostList>();
    show(host);
    // One cell takes all the rows in turn, as a reused table cell does, so each row has to undo
    // the hidden slots and locks of the previous one.
    auto cell = ui::make<SomeoneElsesBabyCell>();
    cell->setViewController(host);
    auto child = [](const char* id, const char* gender) {
        return json::Value{
            {"BabyId", id}, {"BabyName", std::string("小") + id}, {"Gender", {{"GenderId", gender}}}};
    };
    struct Case {
        json::Value row;
        std::size_t shown;
        bool locked;
    } const cases[] = {
        {{{"dataInfo", {child("1", "1"), child("2", "0"), child("3", "2")}}}, 3, false},
        {{{"dataInfo", {child("4", "0")}}, {"AcceptType", "0"}}, 1, true},
        {{{"dataInfo", {child("5", "1"), child("6", "")}}, {"AcceptType", "1"}}, 2, false},
        {{{"dataInfo", "odd"}}, 0, false},
    };
    for (const auto& c : cases) {
        cell->setInfo(c.row);
        for (std::size_t k = 0; k < 3; ++k) {
            // With one child shown, slot 0 is visible and slots 1 and 2 are hidden. Only an
            // AcceptType of "0" locks; a missing one or "1" does not, and a dataInfo that is not a
            // list shows no child.
            EXPECT_EQ(!cell->slot(k).view->isHidden(), k < c.shown) << k;
            EXPECT_EQ(cell->slot(k).lock->isHidden(), !c.locked);
            EXPECT_EQ(cell->slot(k).view->isUserInteractionEnabled(), !c.locked);
        }
    }
    // The last round left the cell empty, so the row of three is set again. Its third child has
    // gender 2, which gets no icon.
    cell->setInfo(cases[0].row);
    EXPECT_EQ(cell->slot(0).genderIcon->image()->name(), "boy");
    EXPECT_EQ(cell->slot(1).genderIcon->image()->name(), "girl");
    EXPECT_TRUE(cell->slot(2).genderIcon->isHidden());
    cell->middleViewTapAction();
    EXPECT_EQ(host->opened, (std::vector<std::string>{"2"}));

    auto empty = ui::make<EmptyBabyCell>();
    empty->setInfo(json::Value{{"staticName", "TA还没有添加小孩～"}});
    EXPECT_EQ(empty->introLabel()->text(), "TA还没有添加小孩～");
    // An empty record must clear the text of the one before, as the cell is reused.
    empty->setInfo(json::Value::object());
    EXPECT_TRUE(empty->introLabel()->text().empty());
}

}  // namespace
