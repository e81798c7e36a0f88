// The invitation screens as a member uses them: the hub, the phone-number screen, the
// contacts screen, the people-you-may-know list and the recommendations after sign-up,
// over the fixture server's sample family (the mother, 1001) and a scripted address book.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/AddressBookInviteViewController.h"
#include "ViewControllers/Invitation/ContactCells.h"
#include "ViewControllers/Invitation/FriendlyRecommendViewViewController.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ViewControllers/Invitation/InviteFamilyViewController.h"
#include "ViewControllers/Invitation/NFriendRecommendViewController.h"
#include "ViewControllers/Invitation/PhoneInviteViewController.h"
#include "services/ScriptedAddressBook.h"
#include "services/SharingClient.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Hud.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"
#include "ui/ViewBadge.h"
#include "webimage/WebImageManager.h"

namespace {

// Takes the phones by value and moves them into the record, so a caller can pass a braced list. An
// empty list is allowed and gives a contact who has a name but no number, like 李四 in SetUp.
services::Person person(const char* last, const char* first, std::vector<std::string> phones) {
    services::Person p;
    p.lastName = last;
    p.firstName = first;
    p.phones = std::move(phones);
    return p;
}

// Each test starts signed in as member 1001, with a bare root screen on the navigation stack and
// scripted doubles for the address book and for sharing. A test pushes a screen, acts through the
// driver or by calling the screen, waits with runUntil or waitFor, then checks the screen, the
// server's recorded requests and the flash history.
class InvitationScreensTest : public ServerAppTest {
protected:
    // The base fixture goes first, since the window and the server come from it. The address book,
    // the sharing client and the delegate are in place before a test pushes its first screen, so
    // the screens meet the scripted ones.
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        registerInvitationClasses();
        ui::Router::shared().resetForTesting();
        book = std::make_shared<services::ScriptedAddressBook>();
        book->setAuthorizationStatus(services::AuthorizationStatus::Authorized);
        // Five people with six phone entries: two for 张三, one for Anna, two for the nameless
        // contact, none for 李四 and one for Tom. Screens that drop the dashes-only entry count 5,
        // those that keep it count 6, and the tests rely on both figures.
        book->setPeople({person("张", "三", {"+86 138-0000-0007", "(0571) 8888 6666"}),
                         person("", "Anna", {"13900000019"}), person("", "", {"13800000002", "--"}),
                         person("李", "四", {}), person("", "Tom", {"15012345678"})});
        // The fixture keeps its own pointer to the installed book, so a test can still change the
        // permission or the people, or hold reads back, later on.
        services::AddressBook::install(book);
        sharing = std::make_shared<services::ScriptedSharingClient>();
        // Messenger counts as installed unless a test says otherwise. The hub shows one row fewer
        // in its section 1 without it, so a test has to switch it off before it pushes the hub.
        sharing->setInstalled(services::SharePlatform::Messenger, true);
        services::SharingClient::install(sharing);
        delegate = std::make_shared<AppDelegate>();
        delegate->window = window;
        ui::Application::shared().setDelegate(delegate);
        signIn(1001);
        AppSession::sharedInstance().refreshUserInfo();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the member's details loaded.
        ASSERT_TRUE(runUntil([] { return AppSession::sharedInstance().userInfo.has_value(); }));
        // A plain controller at the root leaves something to return to when a test pops the screen
        // it pushed.
        nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        driver = std::make_unique<harness::UiDriver>(window);
        // Cleared last, so that flashes() and Hud::history() hold just what the test itself brings
        // about; one test expects no flash at all.
        ui::Hud::resetHistoryForTesting();
    }
    // The application and the image manager are shared by the whole process, so what this test
    // left in them is removed before the base fixture takes down its own part.
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        ui::WebImageManager::resetSharedForTesting();
        ServerAppTest::TearDown();
    }

    // Pushes without animation and lays out at once, so the screen's views can be looked up
    // straight away. The screen comes back with its own type, which lets a test create and push it
    // in one expression.
    template <typename T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        nav->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }
    // Gives null when the screen on top is of another type, so asserting the result also proves
    // that the navigation took place.
    template <typename T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // Layout runs first so that the target has its frame, then half a second passes for
    // transitions and short flashes, then layout runs again for what the tap opened. A failed
    // ASSERT here leaves this helper but not the test that called it, so the test goes on to its
    // next line.
    void tap(const std::string& id) {
        window->layoutIfNeeded();
        ASSERT_TRUE(harness::succeeded(driver->tapById(id))) << id;
        advance(0.5);
        window->layoutIfNeeded();
    }
    // The count is the total recorded for the route, not the number of new requests: pass 2 to
    // wait for a second one. It returns once the request has reached the server, which may be
    // before the screen has handled the answer, so callers usually follow it with a runUntil on
    // the screen's state.
    void waitFor(const std::string& route, std::size_t count = 1) {
        ASSERT_TRUE(runUntil([&] { return server->requestsFor(route).size() >= count; })) << route;
    }
    // Waits for two separate things, the summary's answer and the reading of the address book,
    // because the contacts entry does not open its screen while the read is still going on. EXPECT
    // is used for the wait since ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<InvitationFamilyViewController> openHub() {
        auto hub = push(std::make_shared<InvitationFamilyViewController>());
        waitFor("Center/Invite/inviteFriend");
        EXPECT_TRUE(runUntil([&] { return hub->bgView()->isHidden() && !hub->readingAddressPeople(); }));
        window->layoutIfNeeded();
        return hub;
    }
    // Sends the invitation from a relative's page once it has loaded, as its add button does.
    void inviteFrom(const std::shared_ptr<RelationshipSettingViewController>& page) {
        // The page has to have its record before the button's action is run. The requests are
        // counted beforehand, so the wait is met by this invitation and not by an earlier one in
        // the same test.
        ASSERT_TRUE(runUntil([&] { return page->record() != nullptr; }));
        const auto before = server->requestsFor("Center/Invite/sendInviteByMobile").size();
        page->addButtonAction();
        waitFor("Center/Invite/sendInviteByMobile", before + 1);
    }
    std::vector<std::string> flashes() const {
        std::vector<std::string> out;
        for (const auto& r : ui::Hud::history()) out.push_back(r.text);
        return out;
    }
    // Collects the values of a repeated form field, whether its key is written with or without the
    // brackets. Their order is kept, so lists sent side by side, such as names and mobiles, can be
    // compared position by position.
    std::vector<std::string> formList(const fixture::RecordedRequest& r, const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& [k, v] : r.form)
            if (k == name + "[]" || k == name) out.push_back(v);
        return out;
    }

    std::shared_ptr<services::ScriptedAddressBook> book;
    std::shared_ptr<services::ScriptedSharingClient> sharing;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<ui::NavigationController> nav;
    std::unique_ptr<harness::UiDriver> driver;
};

TEST_F(InvitationScreensTest, HubLoadsTheSummaryAndReadsTheAddressBook) {
    // A count left from before the load. Afterwards the delegate's text has to agree with the
    // count the hub holds.
    delegate->intiveRelationBadgeNum = "7";
    auto hub = openHub();
    auto table = hub->tableView();
    EXPECT_EQ(hub->title(), "邀请亲友");
    // The rows depend on the state: section 1 has two with Messenger installed, and section 2 has
    // three here. In the test without Messenger both sections come down to one.
    EXPECT_EQ(table->numberOfRows(1), 2);
    EXPECT_EQ(table->numberOfRows(2), 3);  // the sample family has direct relations
    EXPECT_EQ(delegate->intiveRelationBadgeNum, std::to_string(hub->badgeNum()));
    ASSERT_TRUE(table->tableFooterView());
    EXPECT_TRUE(driver->findByText("增加一位亲友，你添加的每位小孩成长值都会增加哦！"));
    // Every number but the one of dashes only, cleaned, in the book's order.
    std::vector<std::string> phones;
    for (const auto& p : hub->addressPeople()) phones.push_back(p.phone);
    // Cleaning takes out spaces, dashes and brackets but keeps a leading plus: "+86 138-0000-0007"
    // becomes "+8613800000007" and "(0571) 8888 6666" becomes "057188886666". From "--" nothing is
    // left, so that entry is dropped.
    EXPECT_EQ(phones, (std::vector<std::string>{"+8613800000007", "057188886666", "13900000019",
                                                "13800000002", "15012345678"}));
    // The family name comes first, with no space between. A person with two numbers becomes two
    // entries, and both carry the same picture.
    EXPECT_EQ(hub->addressPeople()[0].nickNmae, "张三");
    EXPECT_EQ(hub->addressPeople()[0].avaterImage, hub->addressPeople()[1].avaterImage);
    // A second load reads the book afresh, without repeating anyone.
    fnd::NotificationCenter::defaultCenter().post(kRefreshInvitationFamilyViewNotification);
    waitFor("Center/Invite/inviteFriend", 2);
    ASSERT_TRUE(runUntil([&] { return hub->bgView()->isHidden(); }));
    EXPECT_EQ(hub->addressPeople().size(), 5u);
}

TEST_F(InvitationScreensTest, HubWithoutMessengerAndAfterAFailure) {
    sharing->setInstalled(services::SharePlatform::Messenger, false);
    // The scripted failure is used up by the first request, so the retry further down gets the
    // fixture's normal answer.
    server->scriptFailure("Center/Invite/inviteFriend", {fixture::FailureKind::Status, 500});
    // openHub cannot be used here: it waits for the cover over the page to be hidden, and after a
    // failed load the cover stays up with the error view showing.
    auto hub = push(std::make_shared<InvitationFamilyViewController>());
    waitFor("Center/Invite/inviteFriend");
    ASSERT_TRUE(runUntil([&] { return !hub->errorView()->isHidden() && hub->loadingView()->isHidden(); }));
    EXPECT_FALSE(hub->bgView()->isHidden());
    EXPECT_TRUE(flashes().empty());
    // The error placeholder retries.
    hub->refresh();
    waitFor("Center/Invite/inviteFriend", 2);
    ASSERT_TRUE(runUntil([&] { return hub->bgView()->isHidden(); }));
    window->layoutIfNeeded();
    EXPECT_EQ(hub->tableView()->numberOfRows(1), 1);
    EXPECT_EQ(hub->tableView()->numberOfRows(2), 1);
    EXPECT_FALSE(driver->findById("invite.addressBook")
                     ? std::dynamic_pointer_cast<InvitationFamilyAddressBookInviteCell>(
                           driver->findById("invite.addressBook"))
                           ->bottomLineView()
                           ->isHidden()
                     : true);
}

TEST_F(InvitationScreensTest, PeopleRowClearsTheCountAndOpensTheList) {
    auto hub = openHub();
    // The count is kept in two places, the hub and the delegate, and opening the list has to clear
    // both. A three-digit number is used so that a badge that shortened large counts, to "99+" for
    // instance, would fail the check.
    hub->setBadgeNum(150);
    delegate->intiveRelationBadgeNum = "150";
    hub->tableView()->reloadData();
    window->layoutIfNeeded();
    auto cell =
        std::dynamic_pointer_cast<InvitationFamilyAddressBookInviteCell>(driver->findById("invite.people"));
    ASSERT_TRUE(cell);
    auto badge = ui::existingBadge(*cell->titleBadgeView());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "150") << "the entry shows the count itself";
    tap("invite.people");
    EXPECT_EQ(hub->badgeNum(), 0);
    EXPECT_EQ(delegate->intiveRelationBadgeNum, "0");
    EXPECT_TRUE(top<FriendlyRecommendViewViewController>());
}

TEST_F(InvitationScreensTest, RelationButtonsShareTheirInvitationLink) {
    auto hub = openHub();
    // The test works with the second relation, index 1, so there must be at least two.
    ASSERT_GE(hub->familyInfo().size(), 2u);
    // Each slot shows its figure whole and round, the relation's name beneath it, in the row.
    auto slot = driver->findById("invite.relation.1");
    ASSERT_TRUE(slot);
    auto figure = slot->viewWithTag(1);
    auto name = driver->findByText(json::getString(hub->familyInfo()[1], "Name"));
    ASSERT_TRUE(figure && name);
    EXPECT_EQ(figure->frame().size.width, figure->frame().size.height);
    // Converting to a null view gives window coordinates, which makes the frames of views with
    // different parents comparable.
    const auto figureFrame = figure->convertRectToView(figure->bounds(), nullptr);
    const auto nameFrame = name->convertRectToView(name->bounds(), nullptr);
    EXPECT_GE(nameFrame.minY(), figureFrame.maxY());
    EXPECT_LE(slot->frame().maxY(), 84);
    tap("invite.relation.1");
    waitFor("Center/Invite/getInviteUrl");
    // The number in the button's id is the position in familyInfo, and the Id of the relation at
    // that position travels as the query's "type". The general Messenger invitation below sends no
    // "type" at all.
    EXPECT_EQ(server->requestsFor("Center/Invite/getInviteUrl")[0].queryValue("type"),
              json::getString(hub->familyInfo()[1], "Id"));
    // The link is asked for first and the share goes out when the answer is in, so the recorded
    // request alone does not mean that there is a share to look at yet.
    ASSERT_TRUE(runUntil([&] { return sharing->shares().size() == 1; }));
    const auto& message = sharing->shares()[0];
    EXPECT_EQ(message.scene, services::ShareScene::MessengerChat);
    EXPECT_EQ(message.title, hub->wxShareTitle().value_or("?"));
    EXPECT_EQ(message.url, hub->wxShareUrl().value_or("?"));
    EXPECT_FALSE(message.thumbnail.empty());
    // The scripted client leaves a share open until the test answers it, true for success and
    // false for failure. The flash checked next is the screen's reaction to that answer.
    ASSERT_TRUE(sharing->answerShare(true));
    EXPECT_EQ(ui::Hud::history().back().text, "分享成功");
    EXPECT_EQ(ui::Hud::history().back().duration, 0.45);
    // Half a second outlasts the flash of 0.45 seconds, so it is gone before the next tap.
    advance(0.5);

    tap("invite.messenger");
    waitFor("Center/Invite/getInviteUrl", 2);
    ASSERT_EQ(server->requestsFor("Center/Invite/getInviteUrl").size(), 2u);
    EXPECT_FALSE(server->requestsFor("Center/Invite/getInviteUrl")[1].queryValue("type"));
    ASSERT_TRUE(runUntil([&] { return sharing->shares().size() == 2; }));
    ASSERT_TRUE(sharing->answerShare(false));
    EXPECT_EQ(ui::Hud::history().back().text, "分享失败");

    // No entry there, and an address that is no web page: nothing goes out.
    hub->inviteActionWithIndex(9);
    hub->setWxShareUrl("javascript:alert(1)");
    hub->shareWXWithTitle("t", nullptr);
    EXPECT_EQ(ui::Hud::history().back().text, "分享失败");
    // Gives a request or a share that was started by mistake time to show up before the counts are
    // compared with those from before.
    advance(1);
    EXPECT_EQ(server->requestsFor("Center/Invite/getInviteUrl").size(), 2u);
    EXPECT_EQ(sharing->shares().size(), 2u);

    server->scriptFailure("Center/Invite/getInviteUrl", {fixture::FailureKind::DropConnection});
    const auto kept = hub->wxShareUrl();
    // An index of -1 does ask for a link, unlike the 9 above, which has no entry. The dropped
    // connection then shows its own message and leaves the earlier address in place.
    hub->inviteActionWithIndex(-1);
    ASSERT_TRUE(runUntil([&] { return ui::Hud::history().back().text == "无法连接到网络，请稍后重试"; }));
    EXPECT_EQ(ui::Hud::history().back().duration, 0.25);
    EXPECT_EQ(hub->wxShareUrl(), kept);
}

TEST_F(InvitationScreensTest, PhoneNumberScreenSuggestsValidatesLooksUpAndWaits) {
    auto hub = openHub();
    tap("invite.phone");
    auto screen = top<PhoneInviteViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->searchBar());
    screen->searchBar()->becomeFirstResponder();
    // A single character suggests nothing; the suggestions begin with the second.
    ASSERT_TRUE(harness::succeeded(driver->typeText("1")));
    EXPECT_TRUE(screen->searchAddressPeople().empty());
    // The field now holds "1 3", which is matched as "13" because the space is ignored. The match
    // is on the start of the number: 13900000019 and 13800000002 are found, while +8613800000007
    // is not, although it contains "13".
    ASSERT_TRUE(harness::succeeded(driver->typeText(" 3")));
    std::vector<std::string> suggested;
    for (const auto& p : screen->searchAddressPeople()) suggested.push_back(p.phone);
    EXPECT_EQ(suggested, (std::vector<std::string>{"13900000019", "13800000002"}));
    window->layoutIfNeeded();
    EXPECT_TRUE(driver->findByText("13800000002"));  // a contact without a name shows its number

    struct Case {
        // Once cleaned, "138 0000 001" has ten digits, one too few. "1380000000a" has eleven
        // characters, but the last is a letter. "138-0000-0007" becomes the eleven digits
        // 13800000007 and is accepted.
        const char* typed;
        bool valid;
    } cases[] = {{"138 0000 001", false}, {"1380000000a", false}, {"", false}, {"138-0000-0007", true}};
    // Every case goes through the same search action. The single lookup counted after the loop
    // must therefore come from the valid number, which shows that the three refused ones sent
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        screen->searchBar()->setText(c.typed);
        screen->searchBarSearchButtonClicked(*screen->searchBar());
        if (!c.valid) {
            EXPECT_EQ(ui::Hud::history().back().text, "请输入正确的电话号码");
        }
    }
    advance(0.5);  // the flashes are gone
    waitFor("Center/Invite/getMobileInfo");
    EXPECT_EQ(server->requestsFor("Center/Invite/getMobileInfo").size(), 1u);
    EXPECT_EQ(server->requestsFor("Center/Invite/getMobileInfo")[0].queryValue("mobile"), "13800000007");
    // The row shows either a state or an action, depending on what the server says of the number,
    // so finding one of the two means the result has been drawn. Layout is run on each pass
    // because the cells have to be laid out before they can be found.
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return driver->findById("contact.status") || driver->findById("contact.action");
    }));
    // The model is held on to because the row's state is read from it below, while the invitation
    // page is still on top of this screen.
    auto page = std::dynamic_pointer_cast<PageModel>(screen->dataSource()->model());
    ASSERT_EQ(page->items().size(), 1u);
    // A member who is not a relative yet: the invitation page, then its "3".
    ASSERT_FALSE(driver->findByClass("AddressBookInviteCell").empty());
    ASSERT_TRUE(harness::succeeded(driver->tap(driver->findByClass("AddressBookInviteCell").front())));
    advance(0.5);
    auto relation = top<RelationshipSettingViewController>();
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->relationType(), RelataionSetting::Invitation);
    EXPECT_EQ(relation->phopneNum, "13800000007");
    inviteFrom(relation);
    ASSERT_TRUE(runUntil([&] { return json::getString(page->items()[0], "Type") == "3"; }));
    nav->popViewController(false);
    // The row changed while its screen was covered, so it is laid out again before its label is
    // read.
    window->layoutIfNeeded();
    auto status = driver->findById("contact.status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->displayedText(), "等待验证");
    // Typing again goes back to the suggestions.
    screen->searchBar()->becomeFirstResponder();
    ASSERT_TRUE(harness::succeeded(driver->typeText("1")));
    EXPECT_FALSE(screen->dataSource());
    (void)hub;
}

TEST_F(InvitationScreensTest, ContactsScreenUploadsSectionsSearchesAndMarksInvited) {
    auto hub = openHub();
    tap("invite.addressBook");
    auto screen = top<AddressBookInviteViewController>();
    ASSERT_TRUE(screen);
    waitFor("Center/Invite/sendAddressList2");
    const auto upload = server->requestsFor("Center/Invite/sendAddressList2")[0];
    EXPECT_EQ(formList(upload, "mobiles").size(), hub->addressPeople().size());
    // One name is sent for each number, in the same order: 张三 twice for his two numbers and an
    // empty string for the contact without a name. Leaving the empty one out would shift Tom onto
    // another person's number.
    EXPECT_EQ(formList(upload, "names"), (std::vector<std::string>{"张三", "张三", "Anna", "", "Tom"}));
    // The same route serves two screens: the contacts screen sends type "0" and the
    // recommendations after sign-up send "1".
    EXPECT_EQ(upload.formValue("type"), "0");
    // The search bar is created once the upload has been answered, so its presence is used as the
    // sign that the contacts have loaded. After a failed upload there is none.
    ASSERT_TRUE(runUntil([&] { return screen->searchBar() != nullptr; }));
    window->layoutIfNeeded();
    auto source = std::dynamic_pointer_cast<AddressBookInviteDataSource>(screen->dataSource());
    ASSERT_TRUE(source);
    // Kept to compare with the sections once the search has been cancelled.
    const auto titles = source->sections();
    // The search entry stands before the letters, so "tableIndex.0" is the search entry, and
    // touching it starts editing instead of scrolling to a section.
    EXPECT_EQ(screen->tableView()->sectionIndexTitles().front(), ui::kTableViewIndexSearch);
    ASSERT_TRUE(screen->tableView()->sectionIndexView());
    EXPECT_EQ(titles.back(), "#");
    // The rows' actions and states end clear of the index's letters.
    const double indexLeft =
        screen->tableView()
            ->sectionIndexView()
            ->convertRectToView(screen->tableView()->sectionIndexView()->bounds(), nullptr)
            .minX();
    // Counts the parts that were really measured. If every label were hidden the loop would check
    // nothing, and the count of 0 would fail the test.
    int actions = 0;
    for (const auto& cell : screen->tableView()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<AddressBookInviteCell>(cell);
        ASSERT_TRUE(row);
        for (const auto& part : {std::static_pointer_cast<ui::View>(row->inviteLabel()),
                                 std::static_pointer_cast<ui::View>(row->inviteStatusLabel())}) {
            if (part->isHidden()) continue;
            ++actions;
            EXPECT_LE(part->convertRectToView(part->bounds(), nullptr).maxX() + 8, indexLeft);
        }
    }
    EXPECT_GT(actions, 0);
    // The index is drawn and takes touches.
    ASSERT_TRUE(harness::succeeded(driver->tapById("tableIndex.0")));
    EXPECT_TRUE(screen->searchBar()->isEditing());
    EXPECT_TRUE(screen->needRsetNavigationBar());
    // The mask's opacity follows the search: 0.3 while the field is being edited with no text, 0
    // once there are matches to show, and 1 when there are none, with the no-result label over it.
    EXPECT_DOUBLE_EQ(screen->maskView()->alpha(), 0.3);

    ASSERT_TRUE(harness::succeeded(driver->typeText("an")));
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(screen->maskView()->alpha(), 0);
    EXPECT_FALSE(source->needShowSections());
    // While a search is on, the list has no sections for the index to lead to, so the index's
    // letters are made invisible by a clear colour.
    EXPECT_EQ(screen->tableView()->sectionIndexColor, ui::Color::clear());
    ASSERT_TRUE(harness::succeeded(driver->typeText("zzz")));
    EXPECT_DOUBLE_EQ(screen->maskView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(screen->noResultLabel()->alpha(), 1);
    // Cancelling has to undo all that the search changed: the text is emptied, the navigation
    // bar's flag is cleared and the sections are the same as before.
    screen->searchBarCancelButtonClicked(*screen->searchBar());
    EXPECT_EQ(screen->searchBar()->text(), "");
    EXPECT_FALSE(screen->needRsetNavigationBar());
    EXPECT_EQ(source->sections(), titles);

    // A contact to invite: its page, then every row of that number waits.
    std::optional<json::Value> invitable;
    // Takes the first row of Type "0", the ones that can be invited. It is a copy, so the later
    // comparisons still use the row as it was before the invitation.
    for (const auto& r : screen->items())
        if (!invitable && json::getString(r, "Type") == "0") invitable = r;
    ASSERT_TRUE(invitable);
    // The object decides what opens and not the position: {0, 0} is passed wherever the row
    // stands, and the page still gets this contact's name.
    screen->didSelectObject(*invitable, {0, 0});
    advance(0.5);
    auto relation = top<RelationshipSettingViewController>();
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->relationType(), RelataionSetting::Invitation);
    EXPECT_EQ(relation->addressBookName, json::getString(*invitable, "Name"));
    // A reported state of "1" must not mark the number as waiting. The list stays empty until the
    // invitation below has been sent, and then holds just this contact's number.
    screen->typeHasChange("1");
    EXPECT_TRUE(screen->currentNeedChangeStatusMobileArray().empty());
    inviteFrom(relation);
    ASSERT_TRUE(runUntil([&] { return !screen->currentNeedChangeStatusMobileArray().empty(); }));
    EXPECT_EQ(screen->currentNeedChangeStatusMobileArray(),
              (std::vector<std::string>{json::getString(*invitable, "Mobile")}));
    // Rows without a whole-number state or without a number open nothing.
    nav->popViewController(false);
    screen->didSelectObject(json::Value{{"Mobile", "1"}, {"Type", "x"}}, {0, 0});
    screen->didSelectObject(json::Value{{"Type", "0"}}, {0, 0});
    advance(0.5);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(InvitationScreensTest, AnEmptyContactAnswerLeavesTheSearchBarUsableOverABlankSection) {
    // A failed upload still shows the error placeholder; the empty answer of the retry does not.
    server->scriptFailure("Center/Invite/sendAddressList2", {fixture::FailureKind::Status, 500});
    // Both are set up in advance: the scripted failure is spent on the first upload, and the retry
    // then gets the selected empty answer.
    server->selectAnswer("Center/Invite/sendAddressList2", "empty");
    auto screen = std::make_shared<AddressBookInviteViewController>();
    // Given before the push, because the screen sends its contacts when it opens.
    screen->setAddressPeople({ABPerson{"13900000019", "Anna", nullptr}});
    push(screen);
    waitFor("Center/Invite/sendAddressList2");
    ASSERT_TRUE(
        runUntil([&] { return screen->placeholderStates()->lastState() == ui::PlaceholderState::Error; }));
    // The placeholder asked for and the one now showing are tracked separately, so some time
    // passes before the current one is checked.
    advance(0.5);
    EXPECT_EQ(screen->placeholderStates()->currentState(), ui::PlaceholderState::Error);
    EXPECT_FALSE(screen->searchBar());
    screen->refresh();
    waitFor("Center/Invite/sendAddressList2", 2);
    ASSERT_TRUE(runUntil([&] { return screen->searchBar() != nullptr; }));
    advance(0.5);
    window->layoutIfNeeded();
    // The empty view counts as not shown either when it is hidden or when it has been taken out of
    // its parent.
    EXPECT_TRUE(screen->placeholderStates()->emptyView()->isHidden() ||
                !screen->placeholderStates()->emptyView()->superview());
    EXPECT_FALSE(driver->findByText("暂时没有消息"));
    auto table = screen->tableView();
    EXPECT_FALSE(table->isHidden());
    ASSERT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRows(0), 0);
    auto header = std::dynamic_pointer_cast<ui::Label>(table->delegate()->viewForHeader(*table, 0));
    ASSERT_TRUE(header);
    // The section without rows still has a header with its usual height and background, just
    // without text.
    EXPECT_EQ(header->text(), "");
    EXPECT_EQ(table->delegate()->heightForHeader(*table, 0), 22.0);
    EXPECT_EQ(header->backgroundColor(), ui::Color::fromHex("f1f1f1"));
    // The bar takes the tap and the typing.
    ASSERT_TRUE(harness::succeeded(driver->tapById("contacts.search")));
    EXPECT_TRUE(screen->searchBar()->isEditing());
    ASSERT_TRUE(harness::succeeded(driver->typeText("zzz")));
    EXPECT_DOUBLE_EQ(screen->noResultLabel()->alpha(), 1);
}

TEST_F(InvitationScreensTest, ContactsScreenWithoutContactsSendsNothing) {
    book->setAuthorizationStatus(services::AuthorizationStatus::Denied);
    auto screen = push(std::make_shared<AddressBookInviteViewController>());
    // Leaves time for an upload to reach the server, so that finding none below means something.
    advance(0.5);
    EXPECT_EQ(screen->title(), "通讯录");
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->noResultLabel()->text(), "你还没有通讯录信息\n或者你没有授权通讯录");
    EXPECT_TRUE(server->requestsFor("Center/Invite/sendAddressList2").empty());
    EXPECT_FALSE(screen->searchBar());
}

TEST_F(InvitationScreensTest, PeopleYouMayKnowPagesAndMarksTheInvited) {
    auto screen = push(std::make_shared<FriendlyRecommendViewViewController>());
    waitFor("Center/Friend/friendRecommend");
    // Looks the model up through the screen at each call, so the checks follow the data source the
    // screen has at that moment.
    auto page = [&] { return std::dynamic_pointer_cast<PageModel>(screen->dataSource()->model()); };
    // The first page brings ten people and is not the last. The load-more handler is called
    // directly, without scrolling, and the page after it ends the list.
    ASSERT_TRUE(runUntil([&] { return page()->items().size() == 10; }));
    EXPECT_FALSE(page()->finished());
    screen->loadMoreControlDidLoadMore(*screen->loadmoreControl());
    ASSERT_TRUE(runUntil([&] { return page()->items().size() > 10; }));
    EXPECT_TRUE(page()->finished());
    // Looks for the first person not yet invited, over both loaded pages. If there is none the
    // index ends up equal to the size, and the ASSERT_LT stops the test before it is used.
    std::size_t target = 0;
    while (target < page()->items().size() && json::getString(page()->items()[target], "IsInvite") != "0")
        ++target;
    ASSERT_LT(target, page()->items().size());
    const std::string person = json::getString(page()->items()[target], "UserId");
    screen->didSelectObject(page()->items()[target], {0, static_cast<std::int64_t>(target)});
    advance(0.5);
    auto relation = top<RelationshipSettingViewController>();
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->fid, person);
    EXPECT_FALSE(relation->needShowSecondNameLabel);
    // The invitation is sent from the relative's page, yet the row in the list underneath has to
    // turn from "0" to "1" without being loaded again.
    inviteFrom(relation);
    ASSERT_TRUE(runUntil([&] { return json::getString(page()->items()[target], "IsInvite") == "1"; }));
}

TEST_F(InvitationScreensTest, RecommendationsAfterSignUp) {
    auto screen = push(std::make_shared<NFriendRecommendViewController>());
    waitFor("Center/Invite/sendAddressList2");
    // Time for a second upload to arrive, if there were one; the wait before it would be met by
    // the first.
    advance(0.5);
    EXPECT_EQ(server->requestsFor("Center/Invite/sendAddressList2").size(), 1u);  // not twice
    const auto sent = server->requestsFor("Center/Invite/sendAddressList2")[0];
    EXPECT_EQ(sent.formValue("type"), "1");
    EXPECT_EQ(formList(sent, "mobiles").size(), 6u);  // the recommendations keep the dashes-only number
    auto page = [&] { return std::dynamic_pointer_cast<PageModel>(screen->dataSource()->model()); };
    ASSERT_TRUE(runUntil([&] { return !page()->items().empty(); }));
    // Invite an addable person: "已发送", and the row waits.
    std::optional<std::size_t> addable;
    // The loop does not stop at a match, so the last addable row is the one used.
    for (std::size_t i = 0; i < page()->items().size(); ++i)
        if (json::getString(page()->items()[i], "Type") == "1") addable = i;
    ASSERT_TRUE(addable);
    screen->inviteContact(page()->items()[*addable], static_cast<std::int64_t>(*addable));
    waitFor("Center/Invite/sendInviteByMobile");
    ASSERT_TRUE(runUntil([&] { return json::getString(page()->items()[*addable], "Type") == "3"; }));
    EXPECT_EQ(ui::Hud::history().back().text, "已发送");
    const auto invite = server->requestsFor("Center/Invite/sendInviteByMobile")[0];
    // The invitation goes straight from the list, without the relationship page where a relation
    // and a name would be chosen, so both are sent empty.
    EXPECT_EQ(invite.formValue("type"), "");
    EXPECT_EQ(invite.formValue("name"), "");
}

TEST_F(InvitationScreensTest, RecommendationsStatesWithoutAccessOrNumbers) {
    book->setAuthorizationStatus(services::AuthorizationStatus::Denied);
    auto denied = push(std::make_shared<NFriendRecommendViewController>());
    advance(0.5);
    ASSERT_TRUE(denied->noResultLabel());
    EXPECT_EQ(denied->noResultLabel()->text(), kNoAccessMessage);
    // The screen is popped and a new one pushed after each change to the book, so that every state
    // comes from a fresh read.
    nav->popViewController(false);

    book->setAuthorizationStatus(services::AuthorizationStatus::Authorized);
    // Access is granted here, but the only contact has no number, which must give a different
    // message from the refused access above.
    book->setPeople({person("李", "四", {})});
    auto none = push(std::make_shared<NFriendRecommendViewController>());
    advance(0.5);
    // The book is read on a worker: the state shows once it has been read.
    ASSERT_TRUE(runUntil([&] { return none->noResultLabel() != nullptr; }));
    EXPECT_EQ(none->noResultLabel()->text(), kNoRecommendationsMessage);
    EXPECT_TRUE(none->tableView()->isHidden());
    nav->popViewController(false);

    book->setPeople({person("", "Zed", {"17700000000"})});
    server->scriptFailure("Center/Invite/sendAddressList2", {fixture::FailureKind::Status, 500});
    auto failed = push(std::make_shared<NFriendRecommendViewController>());
    ASSERT_TRUE(runUntil([&] { return failed->errorPlaceView() != nullptr; }));
    failed->refresh();
    // The second request is recorded before its answer is handled, so the count alone is not
    // enough: the cover must be hidden and the label present too.
    ASSERT_TRUE(runUntil([&] {
        return server->requestsFor("Center/Invite/sendAddressList2").size() == 2 &&
               failed->bgView()->isHidden() && failed->noResultLabel();
    }));
    EXPECT_EQ(failed->noResultLabel()->text(), kNoRecommendationsMessage);  // nobody found for that number
    EXPECT_TRUE(server->requestsFor("Center/Invite/sendAddressList2").size() == 2);
}

TEST_F(InvitationScreensTest, AContactsScreenOpenedDuringTheReadOpensWithTheContactsOnceRead) {
    book->holdReads(true);
    // The pointer serves as a scope guard and owns nothing: its deleter just releases the held
    // reads. An ASSERT that leaves the test early therefore cannot leave a reader waiting while
    // the fixture is taken down.
    const std::unique_ptr<services::ScriptedAddressBook, void (*)(services::ScriptedAddressBook*)> letGo(
        book.get(), [](services::ScriptedAddressBook* b) { b->holdReads(false); });
    // Pushed directly, because openHub waits for the end of the read that is being held here.
    auto hub = push(std::make_shared<InvitationFamilyViewController>());
    waitFor("Center/Invite/inviteFriend");
    ASSERT_TRUE(runUntil([&] { return book->heldReadCount() >= 1; }));
    ASSERT_TRUE(hub->readingAddressPeople());
    // The tap is remembered and not lost: the hub stays on top while the read is held, and after
    // the release the contacts screen opens with no second tap.
    tap("invite.addressBook");
    EXPECT_EQ(nav->topViewController(), hub) << "opened before the contacts were read";
    book->holdReads(false);
    ASSERT_TRUE(runUntil([&] { return top<AddressBookInviteViewController>() != nullptr; }));
    EXPECT_EQ(top<AddressBookInviteViewController>()->addressPeople().size(), 5u);
    waitFor("Center/Invite/sendAddressList2");
}

TEST_F(InvitationScreensTest, InviteRelativesScreenHandsOnItsRead) {
    auto screen = push(std::make_shared<InviteFamilyViewController>());
    EXPECT_EQ(screen->title(), "邀请亲人");
    // The distance depends on the navigation bar, so the expected value is chosen from the bar's
    // own setting: 79 under a translucent one and 15 otherwise.
    EXPECT_EQ(screen->viewTopConstraint(), nav->navigationBar()->translucent ? 79 : 15);
    // Read off the main thread.
    ASSERT_TRUE(runUntil([&] { return screen->addressPeople().size() == 6u; }));
    // Positions follow the book: 0 and 1 are 张三, 2 is Anna, 3 and 4 the nameless contact and 5
    // Tom. Entry 4 is the "--", whose cleaned number is empty.
    EXPECT_EQ(screen->addressPeople()[4].phone, "");  // kept here, unlike on the hub
    tap("inviteFamily.phone");
    auto phone = top<PhoneInviteViewController>();
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->addressPeople().size(), 6u);
}

// The contacts screen on each phone, the window and the screen that phone's.
// The phone of each width the app lays out for.
const char* phoneOfWidth(double width) {
    // Any width other than 320 and 414 falls through to the iPhone 6, so a new width needs a case
    // of its own here.
    return width == 320 ? "iPhone 5s" : width == 414 ? "iPhone 6 Plus" : "iPhone 6";
}

// Runs the contacts screen once for each width in the list at the end, on top of everything the
// invitation fixture sets up.
class ContactsOnEachPhoneTest : public InvitationScreensTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        // The base SetUp creates the window and the driver, so the phone can be changed only after
        // it. The window is then resized to the new screen and the navigation controller is built
        // anew. The driver still works because it holds the window, which stays the same object.
        InvitationScreensTest::SetUp();
        ui::DeviceSettings phone;
        phone.model = phoneOfWidth(GetParam());
        phone.screenWidth = GetParam();
        ASSERT_TRUE(ui::Device::current().configure(phone).ok());
        window->setFrame(ui::Screen::main().bounds);
        nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        window->layoutIfNeeded();
    }
};

TEST_P(ContactsOnEachPhoneTest, NoResultStandsInTheMiddleOfWhatTheKeyboardLeavesVisible) {
    openHub();
    tap("invite.addressBook");
    auto screen = top<AddressBookInviteViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->searchBar() != nullptr; }));
    tap("contacts.search");
    ASSERT_TRUE(harness::succeeded(driver->typeText("zzz")));
    advance(0.5);
    window->layoutIfNeeded();
    ASSERT_DOUBLE_EQ(screen->noResultLabel()->alpha(), 1);
    const auto& keyboard = ui::Keyboard::shared();
    ASSERT_TRUE(keyboard.isVisible());
    auto onWindow = [](const std::shared_ptr<ui::View>& v) {
        return v->convertRectToView(v->bounds(), nullptr);
    };
    // Both are measured in window coordinates, as the keyboard's frame is compared with them. The
    // mask is read once and used again after the keyboard has gone.
    const gfx::Rect mask = onWindow(screen->maskView()), label = onWindow(screen->noResultLabel());
    // The middle lies between the top of the mask and the top of the keyboard: with the mask
    // starting at 100 and the keyboard at 300, the label would be centred at 200.
    EXPECT_DOUBLE_EQ(label.midY(), (mask.minY() + keyboard.frame().minY()) / 2);
    EXPECT_DOUBLE_EQ(label.midX(), mask.midX());
    // With the keyboard down the label covers the mask on the screen again.
    screen->searchBarSearchButtonClicked(*screen->searchBar());
    advance(0.5);
    EXPECT_FALSE(keyboard.isVisible());
    // The mask may reach below the window, so the label has to end at whichever of the two bottoms
    // is higher up.
    EXPECT_DOUBLE_EQ(onWindow(screen->noResultLabel()).maxY(),
                     std::min(mask.maxY(), window->bounds().maxY()));
}

// Written as doubles to match the parameter's type. A width added here also needs its phone in
// phoneOfWidth.
INSTANTIATE_TEST_SUITE_P(PhoneWidths, ContactsOnEachPhoneTest, ::testing::Values(320.0, 375.0, 414.0));

}  // namespace
