// The my tab and the screens it leads to, driven as a member would over the fixture
// server's sample family (the mother, 1001).
#include <set>

#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PickerRegistration.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/ResponseCache.h"
#include "Reusable/Share.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ViewControllers/User/AboutViewController.h"
#include "ViewControllers/User/AboutWebViewController.h"
#include "ViewControllers/User/FeedbackViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "ViewControllers/User/NameSetViewController.h"
#include "ViewControllers/User/NotificationViewController.h"
#include "ViewControllers/User/ProfileViewController.h"
#include "ViewControllers/User/RemindViewController.h"
#include "ViewControllers/User/SettingViewController.h"
#include "ViewControllers/User/UserAreaViewController.h"
#include "ViewControllers/User/UserInfoViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "ViewControllers/User/UserViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "graphics/TextMeasurer.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "services/Analytics.h"
#include "services/ScriptedAddressBook.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/ImageCropViewController.h"
#include "ui/Router.h"
#include "ui/ViewBadge.h"
#include "webview/WebViewController.h"

namespace {

// The photo picker as the member uses it: it shows, and the test decides what was cropped.
class FakePicker : public ImagePickerController {
public:
    // Held weakly, so the picker does not keep the screen that opened it alive. pickPhoto() locks
    // it and fails the test if that screen is already gone.
    std::weak_ptr<ImagePickerControllerDelegate> delegate;
};

// Signs in a member, swaps the photo picker for FakePicker and hands the tests a driver over the
// window. Most tests work through nav: showMyPage() or pushed() fills it, and tap() and top() then
// act on whatever it shows. Requests go to the fixture server, which records them, so a test can
// check both what the member sees and what was sent.
class UserPagesTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        // The help pages are loaded from the fixture server too, so the URLs the tests expect are
        // built from server->baseURL().
        settings.webSiteURL = server->baseURL();
        Settings::install(settings);
        registerListFrameworkNibs();
        registerUserStoryboard();
        URLNavigationMap::registerRoutes();
        // Opening "main" is only counted here, with no screen shown. SetUpFormFromBothRoutes waits
        // for this counter to learn that the form has finished.
        ASSERT_TRUE(ui::Router::shared()
                        .registerHandler("main",
                                         [this](const std::string&, const ui::RouteParameters&) {
                                             ++mainOpened;
                                             return true;
                                         })
                        .ok());
        // The factory captures this fixture, so it must not outlive the test; TearDown() takes it
        // away again.
        ToolUntil::setImagePickerFactory([this](const ImagePickerRequest& request) {
            auto picker = std::make_shared<FakePicker>();
            picker->delegate = request.delegate;
            // Kept weakly, so a picker that was never presented or has been closed disappears, and
            // pickPhoto() notices instead of answering a dead one.
            lastPicker = picker;
            return picker;
        });
        signIn(1001);
        // The member information belongs to the signed-in member, so it is asked for after
        // signIn(). It comes with an answer from the server, hence the wait below; tests such as
        // the profile one dereference userInfo without checking it.
        AppSession::sharedInstance().refreshUserInfo();
        ASSERT_TRUE(runUntil([] { return AppSession::sharedInstance().userInfo.has_value(); }));
        driver = std::make_unique<harness::UiDriver>(window);
    }

    void TearDown() override {
        // Cleared before the base class tears down, while the fixture the factory points to is
        // still whole.
        ToolUntil::setImagePickerFactory(nullptr);
        ServerAppTest::TearDown();
    }

    // The my tab in its own navigation controller as the window's root.
    std::shared_ptr<UserViewController> showMyPage() {
        // A failed cast leaves nav null, and the calls below would then dereference it;
        // makeMyTab() has to give a navigation controller with the my tab on top.
        nav = std::dynamic_pointer_cast<ui::NavigationController>(makeMyTab());
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<UserViewController>(nav->topViewController());
    }

    // Pushes without animation and returns the same screen with its own type. The layout pass
    // makes the views exist before the caller looks at them.
    template <typename T>
    std::shared_ptr<T> pushed(std::shared_ptr<T> screen) {
        // Without a controller yet, a blank root goes underneath, so the screen has something to
        // be popped to. A test that leaves with one controller on the stack has therefore come
        // back to this blank page. If showMyPage() ran first, the screen joins the my tab's stack
        // instead.
        if (!nav) {
            nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
            window->setRootViewController(nav);
        }
        nav->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // Layout runs before the tap so the view is found at its present place, and again afterwards
    // so the next lookup sees the new screen. The half second lets a push or an alert settle. A
    // failed ASSERT here leaves only this helper, not the calling test; callers check the
    // resulting screen themselves.
    void tap(const std::string& id) {
        window->layoutIfNeeded();
        auto status = driver->tapById(id);
        ASSERT_TRUE(status.ok()) << id << ": " << status.error().message;
        advance(0.5);
        window->layoutIfNeeded();
    }

    // Gives null when the top screen is of another class, so it serves both to fetch a screen and,
    // inside runUntil(), to wait until one has come or gone. nav must be set.
    template <typename T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }

    std::shared_ptr<RouteScreen> topRoute() const { return top<RouteScreen>(); }

    // Returns title and message as a pair that can be compared in one go. An absent title and an
    // empty one both read "". EXPECT is used because ASSERT cannot return from a function with a
    // value; with no alert the pair is two empty strings and the caller's comparison fails.
    std::pair<std::string, std::string> waitForAlert() {
        EXPECT_TRUE(runUntil([&] { return driver->visibleAlert() != nullptr; }));
        auto alert = driver->visibleAlert();
        if (!alert) return {};
        return {alert->alertTitle().value_or(""), alert->message().value_or("")};
    }

    // The title must be that of a button on the visible alert or sheet. The wait lets it close
    // before the test taps something beneath it.
    void chooseAlert(const std::string& title) {
        ASSERT_TRUE(driver->tapAlertAction(title).ok()) << title;
        advance(0.5);
    }

    std::vector<std::string> events() const {
        // Yields an empty list when no scripted analytics is installed, so a count of an expected
        // event then comes out as 0 rather than crashing.
        auto analytics = services::ScriptedAnalytics::installed();
        return analytics ? analytics->eventNames() : std::vector<std::string>{};
    }

    std::size_t requests(const std::string& route) const { return server->requestsFor(route).size(); }

    // The count is a total since the test began or since the last clearRequests(), not the number
    // of new requests: to wait for a second send, pass 2. It tells that the server has received
    // the request; the screen may not have taken the answer yet, which is why callers often follow
    // it with their own runUntil().
    void waitForRequest(const std::string& route, std::size_t count = 1) {
        ASSERT_TRUE(runUntil([&] { return requests(route) >= count; })) << route;
        drain();
    }

    // The member picks and crops a photo of this size in the picker that is showing.
    void pickPhoto(int width, int height) {
        // Null if no picker was opened or the last one has already been released.
        auto picker = lastPicker.lock();
        ASSERT_TRUE(picker);
        // Four bytes per pixel, all 200. Widening the width first makes the whole product a
        // size_t: 180 by 180 gives 129600 bytes.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
        auto image = gfx::Image::fromRgba(width, height, rgba);
        ASSERT_TRUE(image.ok());
        auto png = image.value()->pngData();
        ASSERT_TRUE(png.ok());
        // The delegate call below carries no picture, so this file is what hands the cropped image
        // to the screen. It has to be written before the delegate is called.
        ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::documents() / "cropped.png",
                                             std::string(png.value().begin(), png.value().end()))
                        .ok());
        auto delegate = picker->delegate.lock();
        ASSERT_TRUE(delegate);
        // As the crop picker does: an empty report, and it closes itself once the delegate took it.
        ASSERT_TRUE(delegate->imagePickerControllerDidFinishPickingPhotos(*picker, {}, {}, false));
        picker->dismiss(true);
        // The picker's dismissal ends before the next screen change.
        advance(1);
        drain();
    }

    std::unique_ptr<harness::UiDriver> driver;
    // The stack that tap results are read from. Null until showMyPage(), pushed() or the test
    // itself sets it; setting it back to null makes the next pushed() start a fresh stack.
    std::shared_ptr<ui::NavigationController> nav;
    std::weak_ptr<FakePicker> lastPicker;
    int mainOpened = 0;
};

TEST_F(UserPagesTest, MyPageShowsTheMemberAndTheNewRelativesBadge) {
    // The badge number is read from the application's delegate, so one is installed before the
    // page is built and removed at the end, because the application object is shared with later
    // tests.
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(delegate);
    auto page = showMyPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->nameLabel()->text(), "小雨妈妈");
    EXPECT_EQ(page->VelmorIdLabel()->text(), "DalmenoID:1001");

    // Only a positive whole number shows a badge: zero, blank, text and negative values hide it.
    // "120" is shown in full, without being cut to a shorter form. The order matters too, since
    // "0" after "3" proves that a shown badge is taken away again.
    struct Case {
        const char* count;
        std::optional<std::string> shown;
    } cases[] = {{"3", "3"},          {"0", std::nullopt}, {"", std::nullopt},
                 {"x", std::nullopt}, {"120", "120"},      {"-2", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        delegate->intiveRelationBadgeNum = c.count;
        // Changing the string alone tells nobody; the page takes the new count when this
        // notification is posted.
        fnd::NotificationCenter::defaultCenter().post(AppDelegate::kDiscoverNoticeNotification);
        auto carrier = page->titleBadgeView();
        EXPECT_EQ(ui::hasVisibleBadge(*carrier), c.shown.has_value());
        if (c.shown) {
            EXPECT_FALSE(carrier->isHidden());
            EXPECT_EQ(ui::existingBadge(*carrier)->text(), *c.shown);
        }
    }

    // Without member information each showing asks for it once and keeps the labels.
    AppSession::sharedInstance().userInfo.reset();
    // SetUp() has already asked for the member information, so the record is emptied first;
    // otherwise the exact count of 1 below could not hold.
    server->clearRequests();
    page->viewWillAppear(false);
    waitForRequest("Center/User/getUserInfo");
    EXPECT_EQ(requests("Center/User/getUserInfo"), 1u);
    EXPECT_EQ(page->nameLabel()->text(), "小雨妈妈");
    ui::Application::shared().setDelegate(nullptr);
}

// In the desktop window, by real SDL events: 我的 then 邀请亲友 open the hub, which reads the address
// book off the main thread, so while the book is still being read (held by the test: a large
// store, a contact's large picture) the hub's back arrow answers at once; opened again, the hub
// takes the contacts when they come.
TEST_F(UserPagesTest, TheInvitationHubAnswersWhileTheAddressBookIsRead) {
    auto book = std::make_shared<services::ScriptedAddressBook>();
    book->setAuthorizationStatus(services::AuthorizationStatus::Authorized);
    // The given name comes first and the family name second. The hub joins them the other way
    // round, so "三" and "张" are expected as "张三" at the end.
    book->setPeople({{"三", "张", {"13800000007"}, ""}, {"四", "李", {"13900000008"}, ""}});
    services::AddressBook::install(book);
    // Set before the hub opens, so that its very first read is caught and stays pending.
    book->holdReads(true);
    // However the test ends, the read goes on.
    const std::unique_ptr<services::ScriptedAddressBook, void (*)(services::ScriptedAddressBook*)> letGo(
        book.get(), [](services::ScriptedAddressBook* b) { b->holdReads(false); });

    checks::DesktopWindowFixture desktop;
    // The callback is what the desktop fixture runs to move the app on: it advances the clock and
    // drains pending work. Where no desktop window can be opened the test is skipped with the
    // reason, not failed.
    if (!desktop.open(window, [&] {
            advance(0.1);
            drain();
        }))
        GTEST_SKIP() << desktop.whyNot();
    auto page = showMyPage();
    ASSERT_TRUE(page);
    auto invite = driver->findById("my.1.1");
    ASSERT_TRUE(invite);
    desktop.click(*invite);
    desktop.pump();
    auto hub = std::dynamic_pointer_cast<InvitationFamilyViewController>(nav->topViewController());
    ASSERT_TRUE(hub) << "邀请亲友 did not open the hub";
    // The back click proves something only if a read is really under way, so the test waits until
    // one is held.
    ASSERT_TRUE(runUntil([&] { return book->heldReadCount() >= 1; }));
    advance(0.5);  // the push has settled
    auto back = driver->findById("navigation.back");
    ASSERT_TRUE(back);
    desktop.click(*back);
    desktop.pump();
    EXPECT_EQ(nav->topViewController(), page) << "the back arrow was not answered";
    // Still exactly one held read: the hub was left while that read was waiting, not after it had
    // finished.
    EXPECT_EQ(book->heldReadCount(), 1u);
    EXPECT_FALSE(book->heldReadGaveUp()) << "the hub read the book on the main thread";

    // Releasing the reads before the second visit lets this hub receive its two contacts.
    book->holdReads(false);
    invite = driver->findById("my.1.1");
    ASSERT_TRUE(invite);
    desktop.click(*invite);
    desktop.pump();
    hub = std::dynamic_pointer_cast<InvitationFamilyViewController>(nav->topViewController());
    ASSERT_TRUE(hub);
    // The contacts arrive some time after the hub is on screen, so the size is waited for before
    // the first element is touched.
    ASSERT_TRUE(runUntil([&] { return hub->addressPeople().size() == 2; }));
    EXPECT_EQ(hub->addressPeople()[0].nickNmae, "张三");
}

TEST_F(UserPagesTest, MyPageRowsOpenTheirScreens) {
    showMyPage();
    tap("my.1.0");
    auto form = top<NAddBabyViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type, 1);
    EXPECT_EQ(form->enterType, 1);
    // events() returns a new vector on each call, so it is stored once; begin() and end() taken
    // from two calls would belong to different vectors.
    const auto taps = events();
    EXPECT_EQ(std::count(taps.begin(), taps.end(), "Baby_AddBabyBtn_Click"), 1);
    // Popped without animation, so the my page is on top at once for the next tap.
    nav->popViewController(false);

    tap("my.1.1");
    ASSERT_TRUE(nav->topViewController());
    EXPECT_EQ(nav->topViewController()->className(), "InvitationFamilyViewController");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed);
    nav->popViewController(false);

    tap("my.4.1");
    auto about = top<AboutWebViewController>();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->url(), server->baseURL() + "/help/about.html?ver=v1.2.3?ZIDIZUDEVO=1");
    // The about page makes the bar opaque while it is shown; the end of this visit checks that the
    // earlier value is put back.
    EXPECT_FALSE(nav->navigationBar()->translucent);

    // The about page itself loads; its history: a link shows the close item, back goes back and
    // then pops one level.
    window->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return about->title() == "关于我们";
    }));
    drain();
    // Two items stand for the back arrow alone. Following a link adds two more, with "关闭" last,
    // and going back to the first page takes them away again.
    EXPECT_EQ(about->navigationItem().leftBarButtonItems.size(), 2u);
    // After the tap the test waits for the new page's title, since the bar items change only once
    // the web view has history to go back to.
    about->webView()->tapLinkForTesting("/help/safe.html");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return about->webView()->title() == "数据安全和隐私";
    }));
    drain();
    EXPECT_EQ(about->navigationItem().leftBarButtonItems.size(), 4u);
    EXPECT_EQ(about->navigationItem().leftBarButtonItems.back()->title, "关闭");
    about->backButtonAction();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return about->webView()->title() == "关于我们";
    }));
    drain();
    EXPECT_EQ(about->navigationItem().leftBarButtonItems.size(), 2u);
    about->backButtonAction();
    advance(0.5);
    EXPECT_EQ(nav->topViewController()->className(), "UserViewController");
    // The page gives the bar back as it found it.
    EXPECT_TRUE(nav->navigationBar()->translucent);

    // These rows need no more than the right class on top, so they share one loop; each round pops
    // back to the my page before the next tap.
    const std::pair<const char*, const char*> segues[] = {{"my.0.0", "UserInfoViewController"},
                                                          {"my.3.0", "FeedbackViewController"},
                                                          {"my.4.0", "SettingViewController"}};
    for (const auto& [row, screen] : segues) {
        tap(row);
        EXPECT_EQ(nav->topViewController()->className(), screen);
        nav->popViewController(false);
    }
}

TEST_F(UserPagesTest, SettingsClearTheCachesAndSignOut) {
    showMyPage();
    tap("my.4.0");
    auto settingsScreen = top<SettingViewController>();
    ASSERT_TRUE(settingsScreen);
    // The untouched label has two decimals and the cleared one has one. Waiting for "0.0M" below
    // therefore shows that the clearing really ran, not that the label was left alone.
    EXPECT_EQ(settingsScreen->cacheCountLabel()->text(), "0.00M");
    tap("settings.3.0");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return settingsScreen->cacheCountLabel()->text() == "0.0M";
    }));
    tap("settings.3.0");  // twice is harmless
    ASSERT_TRUE(runUntil([&] {
        drain();
        return settingsScreen->cacheCountLabel()->text() == "0.0M";
    }));

    tap("settings.0.0");
    EXPECT_EQ(nav->topViewController()->className(), "AccountInfoViewController");
    nav->popViewController(false);
    tap("settings.2.0");
    auto safety = top<ui::WebViewController>();
    ASSERT_TRUE(safety);
    EXPECT_EQ(safety->title(), "数据安全和隐私");
    EXPECT_EQ(safety->url(), server->baseURL() + "/help/safe.html");
    EXPECT_TRUE(safety->hidesBottomBarWhenPushed);
    nav->popViewController(false);

    tap("settings.logout");
    waitForRequest("Passport/User/logout");
    // Signing out drops the local user as well as telling the server, and then sends the shell to
    // the login route exactly once.
    EXPECT_FALSE(AppSession::sharedInstance().user());
    EXPECT_EQ(shell->routes, (std::vector<std::string>{"login/2"}));
}

TEST_F(UserPagesTest, NotificationSwitchesFollowTheMembersLastChoice) {
    // A nonzero value makes the screen report notifications as on ("已开启"); the next test passes 0
    // for the opposite.
    ui::Application::shared().registerUserNotificationSettings(7);
    auto screen = pushed(std::make_shared<NotificationViewController>());
    // Layout is repeated inside the wait because cells are made during layout, so rows that arrive
    // later would otherwise not be found.
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return driver->findByClass("NotificationCell").size() == 4;
    }));
    auto state =
        std::dynamic_pointer_cast<NotificationStateCell>(driver->findByClass("NotificationStateCell").at(0));
    EXPECT_EQ(state->nameLable()->text(), "已开启");
    // The cell is two levels above its text label, hence the two superview() steps. If the row's
    // layout gains or loses a level, the cast gives null and the assertion below reports it.
    auto first = std::dynamic_pointer_cast<NotificationCell>(
        driver->findByText("有人赞了我的记录")->superview()->superview());
    ASSERT_TRUE(first);
    auto toggle = first->notifitionSwitch();
    EXPECT_TRUE(toggle->isOn());

    // Two quick flips: the second request carries the member's last position.
    ASSERT_TRUE(driver->tap(toggle).ok());
    ASSERT_TRUE(driver->tap(toggle).ok());
    waitForRequest("Center/Notice/setNoticeConfig", 2);
    // Two connections may deliver them in either order.
    std::multiset<std::string> configs;
    // A request without the field is recorded as an empty string, so it shows up in the comparison
    // instead of being skipped.
    for (const auto& r : server->requestsFor("Center/Notice/setNoticeConfig"))
        configs.insert(r.formValue("configs").value_or(""));
    EXPECT_EQ(configs, (std::multiset<std::string>{"1-0", "1-1"}));
    EXPECT_TRUE(toggle->isOn());

    // A failed change shows its alert; the switch goes back only on "确定".
    server->scriptFailure("Center/Notice/setNoticeConfig", {fixture::FailureKind::CloseMidAnswer});
    ASSERT_TRUE(driver->tap(toggle).ok());
    auto [title, message] = waitForAlert();
    EXPECT_EQ(title, "");
    EXPECT_EQ(message, "无法连接到网络，请稍后重试");
    EXPECT_FALSE(toggle->isOn());
    chooseAlert("确定");
    EXPECT_TRUE(toggle->isOn());

    // Opened again, the screen reads the server's choices anew.
    nav->popViewController(false);
    pushed(std::make_shared<NotificationViewController>());
    // Two reads in all: one by the first screen and one by this new one. The text is waited for as
    // well, because the request is counted before its rows are shown.
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return requests("Center/Notice/getNoticeConfig") == 2 && driver->findByText("有人赞了我的记录");
    }));
    advance(0.5);
    window->layoutIfNeeded();
    auto last = std::dynamic_pointer_cast<NotificationCell>(
        driver->findByText("成长排名提醒")->superview()->superview());
    EXPECT_FALSE(last->notifitionSwitch()->isOn());
    (void)screen;
}

TEST_F(UserPagesTest, NotificationsOffInTheSystemHideTheKinds) {
    ui::Application::shared().registerUserNotificationSettings(0);
    pushed(std::make_shared<NotificationViewController>());
    // Both kinds of cell must exist before the checks, or the loop over the kinds below would pass
    // without looking at a single one.
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return !driver->findByClass("NotificationStateCell").empty() &&
               !driver->findByClass("NotificationCell").empty();
    }));
    auto state =
        std::dynamic_pointer_cast<NotificationStateCell>(driver->findByClass("NotificationStateCell").at(0));
    EXPECT_EQ(state->nameLable()->text(), "已关闭");
    // The rows are still in the table; they are hidden and their switches read off, whatever the
    // server's choices are.
    for (const auto& cell : driver->findByClass("NotificationCell")) {
        EXPECT_TRUE(cell->isHidden());
        EXPECT_FALSE(std::dynamic_pointer_cast<NotificationCell>(cell)->notifitionSwitch()->isOn());
    }
    // The explanation's lines fit the 60-point header they are centred in.
    auto explanation = std::dynamic_pointer_cast<ui::Label>(driver->findByText(kNotificationExplanation));
    ASSERT_TRUE(explanation && explanation->attributedText());
    EXPECT_EQ(explanation->frame().size.height, 60);
    // The text is measured at the label's own width, so it wraps as it does on screen. At least
    // three lines shows that the text really wraps, which gives the height limit of 60 something
    // to test.
    const auto lines = gfx::TextMeasurer::shared().measure(
        *explanation->attributedText(), explanation->font(), {.width = explanation->frame().size.width});
    EXPECT_GE(lines.totalLineCount, 3);
    EXPECT_LE(lines.size.height, 60);
}

TEST_F(UserPagesTest, FeedbackIsSentAsTypedAndAFailureKeepsTheText) {
    showMyPage();
    tap("my.3.0");
    auto screen = top<FeedbackViewController>();
    ASSERT_TRUE(screen);
    // The field takes the focus by itself, and typeText() goes to the focused view, so no tap
    // comes before the typing.
    EXPECT_TRUE(screen->feedTextView()->isFirstResponder());
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    // Spaces alone do not count as feedback, so the send button stays disabled until real text
    // follows.
    ASSERT_TRUE(driver->typeText("  ").ok());
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    ASSERT_TRUE(driver->typeText("好用\n").ok());
    EXPECT_TRUE(screen->sendButton()->isEnabled());

    // The failure hits the first send only; the second tap on the same button goes through with
    // the same text.
    server->scriptFailure("Center/Report/addAdvice", {fixture::FailureKind::DropConnection});
    tap("feedback.send");
    auto [title, message] = waitForAlert();
    EXPECT_EQ(title, "错误");
    EXPECT_EQ(message, "无法连接到网络，请稍后重试");
    chooseAlert("确定");
    EXPECT_EQ(screen->feedTextView()->text(), "  好用\n");

    tap("feedback.send");
    // The failed attempt is counted too, so success means at least two requests and the form gone
    // from the top.
    ASSERT_TRUE(
        runUntil([&] { return requests("Center/Report/addAdvice") >= 2 && !top<FeedbackViewController>(); }));
    // The leading spaces and the final line break arrive unchanged: blanks matter for enabling the
    // button, but the text is not trimmed when sent.
    EXPECT_EQ(server->requestsFor("Center/Report/addAdvice").back().formValue("contents"), "  好用\n");
    auto flashes = driver->hudFlashes();
    ASSERT_FALSE(flashes.empty());
    EXPECT_EQ(flashes.back().text, "提交成功");
    EXPECT_EQ(flashes.back().duration, 0.25);
}

TEST_F(UserPagesTest, ProfileChangesGoToTheServerAndTheMemberInformation) {
    auto& info = *AppSession::sharedInstance().userInfo;
    // Set before the profile opens, since the label is filled from this value. A gender that is
    // not recognised reads as "未设置".
    info["Gender"] = "x";
    showMyPage();
    tap("my.0.0");
    auto profile = top<UserInfoViewController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->genderLabel()->text(), "未设置");

    // Gender from the sheet.
    tap("profile.1.1");
    chooseAlert("男");
    waitForRequest("Center/User/modifyGender");
    EXPECT_EQ(server->requestsFor("Center/User/modifyGender")[0].formValue("gender"), "1");
    // Both the label and the stored member information take the new gender once the server has
    // answered, so the label is waited for before the stored value is checked.
    ASSERT_TRUE(runUntil([&] {
        drain();
        return profile->genderLabel()->text() == "男";
    }));
    EXPECT_EQ(json::getString((*AppSession::sharedInstance().userInfo)["Gender"]), "1");

    // Avatar: too small, then accepted.
    int userChanges = 0;
    // Counts the announcements of a changed member. It starts after the gender change, so the
    // avatar brings it to 1 and the nickname to 2, and the waits below rely on those exact totals.
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver(
        kUserChangeNotification, [&](const fnd::Notification&) { ++userChanges; });
    tap("profile.0.0");
    // One side short is enough to be refused: 179 by 400 fails on its width, while 180 by 180 just
    // passes. No request may leave for the refused picture.
    pickPhoto(179, 400);
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string("提示"), std::string("图片尺寸过小")));
    chooseAlert("确定");
    EXPECT_EQ(requests("Center/User/uploadAvatar"), 0u);
    tap("profile.0.0");
    pickPhoto(180, 180);
    waitForRequest("Center/User/uploadAvatar");
    ASSERT_TRUE(runUntil([&] { return userChanges == 1; }));
    auto upload = server->requestsFor("Center/User/uploadAvatar")[0];
    // The upload has a single part, and it goes out under a .jpg name although the picker handed
    // over a PNG file.
    ASSERT_EQ(upload.parts.size(), 1u);
    EXPECT_EQ(upload.parts[0].name, "avatar");
    EXPECT_EQ(upload.parts[0].fileName, "avatar.jpg");
    // The very same image object is compared: the screen shows the picture the member cropped and
    // does not swap it for another copy.
    EXPECT_EQ(profile->avaterImageView()->image(), profile->tempAvater);
    EXPECT_FALSE(json::getString((*AppSession::sharedInstance().userInfo)["AvatarUrl"]).empty());

    // Nickname in the name editor.
    tap("profile.1.0");
    auto editor = top<NameSetViewController>();
    ASSERT_TRUE(editor);
    auto field = editor->nameField();
    // Emptied first so that the limit is measured from zero. The eight characters typed next are
    // all accepted; the ninth is dropped and the text stays as it was.
    field->setText("");
    ASSERT_TRUE(driver->typeText("小雨的妈妈妈妈妈").ok());
    EXPECT_EQ(field->text(), "小雨的妈妈妈妈妈");
    ASSERT_TRUE(driver->typeText("妈").ok());
    EXPECT_EQ(field->text(), "小雨的妈妈妈妈妈");
    tap("nameSet.done");
    // Waits for the editor to close and for the second change notice, so that the session and the
    // profile label have both been updated before they are read.
    ASSERT_TRUE(runUntil([&] { return top<UserInfoViewController>() != nullptr && userChanges == 2; }));
    EXPECT_EQ(server->requestsFor("Center/User/modifyUserNick")[0].formValue("name"), "小雨的妈妈妈妈妈");
    EXPECT_EQ(AppSession::sharedInstance().user()->userNick, "小雨的妈妈妈妈妈");
    EXPECT_EQ(profile->nameLabel()->text(), "小雨的妈妈妈妈妈");

    // Area: a province, then a city; only the city's id is sent.
    tap("profile.1.2");
    // The provinces come from the server, so their rows are waited for. Tapping province 32 asks
    // for its cities with provid=32, and city 3205 then appears in the same way.
    ASSERT_TRUE(runUntil([&] { return driver->findById("area.32") != nullptr; }));
    tap("area.32");
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return driver->findById("area.3205") != nullptr;
    }));
    EXPECT_EQ(server->requestsFor("Geo/Geography/getCityList").back().queryValue("provid"), "32");
    tap("area.3205");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return top<UserInfoViewController>() != nullptr;
    }));
    advance(0.5);
    auto city = server->requestsFor("Center/User/modifyCity")[0];
    EXPECT_EQ(city.formValue("cityid"), "3205");
    EXPECT_FALSE(city.formValue("provid"));
    EXPECT_EQ(profile->cityNameLabel()->text(), "江苏 苏州");
}

TEST_F(UserPagesTest, OnlyTheLatestAvatarUploadShows) {
    showMyPage();
    tap("my.0.0");
    auto profile = top<UserInfoViewController>();
    server->scriptFailure("Center/User/uploadAvatar", {fixture::FailureKind::Delay, 200, 1.0, 1});
    // Two uploads in flight at once (the first one slow), as two picks in quick succession give.
    auto picture = [](int side) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 120);
        return gfx::Image::fromRgba(side, side, rgba).value();
    };
    profile->uploadAvatarImage(picture(300));
    // tempAvater is replaced as soon as an upload starts, so it is read between the two calls to
    // tell the older picture from the newer.
    auto older = profile->tempAvater;
    profile->uploadAvatarImage(picture(400));
    auto newer = profile->tempAvater;
    ASSERT_NE(older, newer);
    waitForRequest("Center/User/uploadAvatar", 2);
    ASSERT_TRUE(runUntil([&] {
        drain();
        return profile->avaterImageView()->image() == newer;
    }));
    // The slow first answer arrives last and changes nothing.
    ASSERT_TRUE(runUntil([&] {
        drain();
        return server->requestsFor("Center/User/uploadAvatar").size() == 2;
    }));
    // Gives the delayed answer time to come in and be handled; without this wait the last check
    // could run before the older picture had a chance to replace the newer.
    advance(2);
    drain();
    EXPECT_EQ(profile->avaterImageView()->image(), newer);
}

// The alert must outlast the picker: one shown over the picker would close with it.
TEST_F(UserPagesTest, TheProfileFormsRefuseASmallAvatarOnceThePickerHasClosed) {
    showMyPage();
    auto form = pushed(std::make_shared<ProfileViewController>());
    auto completion = pushed(std::make_shared<NProfileViewController>());
    // Listed from the top of the stack downwards. The loop reaches each screen by popping, so a
    // screen listed after one that lies below it could no longer be reached.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"NProfileViewController", [&] { completion->avaterDidTap(); }},
        {"ProfileViewController", [&] { form->avaterDidTap(); }},
    };
    for (const auto& [screen, tapAvatar] : cases) {
        SCOPED_TRACE(screen);
        while (nav->topViewController()->className() != screen) nav->popViewController(false);
        advance(1);
        tapAvatar();
        advance(1);
        // Here the height is one short, where the profile test has the width short; together they
        // show that both sides are checked.
        pickPhoto(400, 179);
        EXPECT_EQ(waitForAlert(), std::make_pair(std::string("提示"), std::string("图片尺寸过小")));
        // The alert must stand on the form itself, with no picker presented underneath it any
        // more.
        EXPECT_FALSE(std::dynamic_pointer_cast<ImagePickerController>(nav->presentedViewController()));
        chooseAlert("确定");
    }
    EXPECT_EQ(requests("Center/User/uploadAvatar"), 0u);
}

// Each avatar screen with the real crop picker: a cancel only closes it, a crop is uploaded.
TEST_F(UserPagesTest, AvatarScreensTakeTheCropPickersAnswers) {
    auto library = media::ScriptedPhotoLibrary::installed();
    ASSERT_TRUE(library);
    media::ScriptedAsset photo;
    photo.image = gfx::Image::filled(gfx::Color::rgba(0.8, 0.3, 0.2), gfx::Size{900, 600});
    library->addAsset(std::move(photo));
    // Takes the place of the fake factory from SetUp(), so the real grid and crop screens open in
    // this test. The photo is already in the library by then.
    registerPhotoPicker();

    showMyPage();
    tap("my.0.0");
    auto info = top<UserInfoViewController>();
    ASSERT_TRUE(info);
    auto form = std::make_shared<ProfileViewController>();
    auto completion = std::make_shared<NProfileViewController>();
    pushed(form);
    pushed(completion);
    // The screens show a finished upload differently: the two forms hold the returned address,
    // while the member page shows the picture it kept. Each case therefore brings its own test for
    // being done.
    struct Case {
        std::string screen;
        std::function<void()> tapAvatar;
        std::function<bool()> uploaded;
    };
    const std::vector<Case> cases = {
        {"NProfileViewController", [&] { completion->avaterDidTap(); },
         [&] { return !completion->avaterUrl.empty(); }},
        {"ProfileViewController", [&] { form->avaterDidTap(); }, [&] { return !form->avaterUrl.empty(); }},
        {"UserInfoViewController", [&] { tap("profile.0.0"); },
         [&] { return info->tempAvater && info->avaterImageView()->image() == info->tempAvater; }},
    };
    // Requests are not cleared between the rounds, so the number to wait for grows by one with
    // each screen: 1, 2, 3.
    std::size_t uploads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        while (nav->topViewController()->className() != c.screen) nav->popViewController(false);
        advance(1);
        // Gives null when no picker was presented. It runs twice per screen, once to cancel and
        // once to crop, which also shows that a cancel leaves the screen able to open the picker
        // again.
        auto openPicker = [&] {
            c.tapAvatar();
            advance(1);
            return std::dynamic_pointer_cast<ImagePickerController>(nav->presentedViewController());
        };
        ASSERT_TRUE(openPicker());
        ASSERT_TRUE(driver->tapText("取消").ok());
        advance(1);
        EXPECT_FALSE(nav->presentedViewController());

        auto picker = openPicker();
        ASSERT_TRUE(picker);
        auto grid = std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
        ASSERT_TRUE(grid);
        // The grid has to be laid out before it can give the cell that is tapped on the next line.
        grid->collectionView()->layoutIfNeeded();
        ASSERT_TRUE(driver->tap(grid->collectionView()->cellForItem(ui::IndexPath::forItem(1, 0))).ok());
        advance(1);
        auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(picker->topViewController());
        ASSERT_TRUE(crop);
        // The crop is triggered directly; what follows, from the delegate's answer to the closing
        // of the picker, is the real path.
        ASSERT_TRUE(crop->crop().ok());
        advance(1);
        waitForRequest("Center/User/uploadAvatar", ++uploads);
        EXPECT_TRUE(runUntil([&] {
            drain();
            return c.uploaded();
        }));
        advance(1);
        EXPECT_FALSE(nav->presentedViewController());
    }
}

TEST_F(UserPagesTest, NoticesOpenTheirRecordReplyAndRelativeAndClear) {
    auto list = std::make_shared<TimeLineNoticeViewController>();
    // No child is given, so the request must carry this type and no babyid; the child's list is
    // tested separately below.
    list->type = 3;
    pushed(list);
    waitForRequest("Center/Notice/getNoticeList");
    auto first = server->requestsFor("Center/Notice/getNoticeList")[0];
    EXPECT_EQ(first.queryValue("type"), "3");
    EXPECT_FALSE(first.queryValue("babyid"));
    // The clear button becomes enabled once there are notices to clear, so it doubles as the sign
    // that the first page has arrived.
    ASSERT_TRUE(runUntil([&] { return list->clearButton()->isEnabled(); }));
    auto model = std::dynamic_pointer_cast<PageModel>(list->dataSource()->model());
    EXPECT_EQ(model->items().size(), 10u);
    EXPECT_FALSE(model->finished());

    // A comment notice opens the detail answering it.
    std::int64_t row = -1;
    for (std::size_t i = 0; i < model->items().size(); ++i)
        if (json::getInt64(model->items()[i], "NoticeType") == 2) row = static_cast<std::int64_t>(i);
    ASSERT_GE(row, 0);
    // A copy, so it can still be compared with the detail screen whatever happens to the list
    // meanwhile.
    const json::Value notice = model->items()[static_cast<std::size_t>(row)];
    list->didSelectObject(notice, {0, row});
    advance(0.5);
    auto detail = top<TimeLineViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type(), 1);
    EXPECT_EQ(detail->shareid(), json::getInt64(notice, "ShareId"));
    ASSERT_TRUE(detail->replyComment());
    EXPECT_EQ(detail->replyComment()->userNick(), json::getString(notice, "UserNick"));
    // The comment being answered also sets the hint in the text field: "回复 ", the writer's
    // nickname and a colon.
    EXPECT_EQ(detail->textView()->placeholder(), "回复 " + json::getString(notice, "UserNick") + ":");
    nav->popViewController(false);

    // The avatar opens the relative's page.
    window->layoutIfNeeded();
    // at(0) throws when there is no such cell, so an empty list fails the test instead of reading
    // past the end.
    auto cell =
        std::dynamic_pointer_cast<TimeLineNoticeCell>(driver->findByClass("TimeLineNoticeCell").at(0));
    ASSERT_TRUE(driver->tap(cell->avaterBtn()).ok());
    advance(0.5);
    auto relative = top<RelationshipSettingViewController>();
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->relationType(), RelataionSetting::FamilyInformation);
    nav->popViewController(false);

    // Clearing: "取消" sends nothing; confirmed, the list is empty at once.
    tap("notice.clear");
    chooseAlert("取消");
    EXPECT_EQ(requests("Center/Notice/clearNotice"), 0u);
    tap("notice.clear");
    chooseAlert("清空所有消息");
    waitForRequest("Center/Notice/clearNotice");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return !list->clearButton()->isEnabled();
    }));
    EXPECT_EQ(server->requestsFor("Center/Notice/clearNotice")[0].formValue("type"), "3");
    EXPECT_TRUE(model->items().empty());
    // The rows go at once, but the placeholder needs a moment to settle into its empty state.
    advance(1);
    EXPECT_EQ(list->placeholderStates()->currentState(), ui::PlaceholderState::Empty);
}

// A later page of notices joins the rows shown: its rows are inserted, the shown ones kept.
TEST_F(UserPagesTest, ALaterPageOfNoticesIsInsertedBelowTheRowsShown) {
    auto list = std::make_shared<TimeLineNoticeViewController>();
    list->type = 3;
    pushed(list);
    ASSERT_TRUE(runUntil([&] { return list->clearButton()->isEnabled(); }));
    auto model = std::dynamic_pointer_cast<PageModel>(list->dataSource()->model());
    auto source = std::dynamic_pointer_cast<TimeLineNoticeDataSource>(list->dataSource());
    ASSERT_EQ(model->items().size(), 10u);
    ASSERT_FALSE(model->finished());
    // The number of kept rows is unset for a first page, which is different from a page that kept
    // 0 rows.
    EXPECT_FALSE(source->keptRows()) << "a first page makes every row";
    // Copied before the second page loads, to prove afterwards that the first row is unchanged.
    const json::Value firstRow = source->items().front();
    auto table = list->tableView();
    // Remembered so that the later check can ask for exactly one more table update, however many
    // the first page took.
    const auto batches = table->updateHistory().size();

    // Stands for the member scrolling to the end: the control's callback is called directly.
    list->loadMoreControlDidLoadMore(*list->loadmoreControl());
    ASSERT_TRUE(runUntil([&] {
        drain();
        return model->items().size() > 10;
    }));
    ASSERT_EQ(source->keptRows(), std::optional<std::size_t>(10));
    EXPECT_EQ(source->items().size(), model->items().size());
    EXPECT_EQ(source->items().front(), firstRow);
    // Rows from the later page must be given their cell class just like those of the first.
    EXPECT_EQ(json::getString(source->items().back(), "cellClass"), "TimeLineNoticeCell");
    EXPECT_EQ(table->numberOfRows(0), static_cast<std::int64_t>(model->items().size()));
    ASSERT_EQ(table->updateHistory().size(), batches + 1);
    const auto& inserted = table->updateHistory().back();
    EXPECT_TRUE(inserted.applied);
    ASSERT_EQ(inserted.updates.size(), 1u);
    EXPECT_EQ(inserted.updates[0].kind, ui::TableUpdate::Kind::InsertRows);
    // The ten shown rows are 0 to 9, so the first inserted one is row 10. An insertion that began
    // earlier would move rows the member is already looking at.
    EXPECT_EQ(inserted.updates[0].indexPaths.front(), ui::IndexPath::forRow(10, 0));
}

TEST_F(UserPagesTest, AChildsNoticesTellTheChildsPageAndOpenItsDetail) {
    std::vector<std::int64_t> tips;
    // The notice carries the child's id as its object; one without a JSON value is ignored. The
    // list announces 501 once its notices have been read.
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver(
        kTipChangeNotification, [&](const fnd::Notification& n) {
            if (auto id = n.objectAs<json::Value>()) tips.push_back(json::getInt64(*id));
        });
    auto list = std::make_shared<TimeLineNoticeViewController>();
    // Only the child is given and no type is set, yet the request goes out with type 2.
    list->param()["babyid"] = 501;
    pushed(list);
    waitForRequest("Center/Notice/getNoticeList");
    EXPECT_EQ(server->requestsFor("Center/Notice/getNoticeList")[0].queryValue("babyid"), "501");
    EXPECT_EQ(server->requestsFor("Center/Notice/getNoticeList")[0].queryValue("type"), "2");
    ASSERT_TRUE(runUntil([&] { return !tips.empty(); }));
    EXPECT_EQ(tips, (std::vector<std::int64_t>{501}));
    auto model = std::dynamic_pointer_cast<PageModel>(list->dataSource()->model());
    ASSERT_FALSE(model->items().empty());
    list->didSelectObject(model->items()[0], {0, 0});
    advance(0.5);
    // The child page's own detail mode, loading the record the notice names.
    auto detail = top<BabyHomeViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type(), 1);
    EXPECT_EQ(json::getString(detail->param(), "babyid"), "501");
    const auto shareid = json::getInt64(model->items()[0], "ShareId");
    EXPECT_EQ(json::getInt64(detail->param(), "shareid"), shareid);
    waitForRequest("Center/Share/getShare");
    EXPECT_EQ(server->requestsFor("Center/Share/getShare")[0].queryValue("shareid"), std::to_string(shareid));
    // The record is loaded after the screen is shown, so the feed has to hold something before
    // front() may be called.
    ASSERT_TRUE(runUntil([&] {
        drain();
        return !detail->babyHomeDataSource()->feeds().empty();
    }));
    EXPECT_EQ(detail->babyHomeDataSource()->feeds().front()->share()->shareId(), shareid);
}

TEST_F(UserPagesTest, RemindersOpenTheScreenOfTheirTask) {
    ASSERT_TRUE(ui::Router::shared().push("remind", false));
    // The pushed screen belongs to the router's own navigation controller. When there is none, the
    // reminders are put on a fresh stack by hand, so the rest of the test can use nav either way.
    nav = ui::Router::shared().currentNavigationController();
    if (!nav) {
        auto screen = std::make_shared<RemindViewController>();
        pushed(screen);
    }
    auto screen = top<RemindViewController>();
    ASSERT_TRUE(screen);
    waitForRequest("Center/Notice/getRemindList");
    ASSERT_TRUE(runUntil([&] { return screen->clearButton()->isEnabled(); }));
    auto model = std::dynamic_pointer_cast<PageModel>(screen->dataSource()->model());
    // Keyed by task so a reminder can be picked without knowing its place in the list; if two rows
    // share a task, the later one is kept.
    std::map<std::string, json::Value> byTask;
    for (const auto& row : model->items()) byTask[json::getString(row, "TaskId")] = row;

    // These tasks push a screen on the same stack. Task 3 is missing because it presents its
    // composer over the stack and is checked separately after the loop.
    struct Case {
        const char* task;
        const char* screenName;
    } cases[] = {{"1", "InvitationFamilyViewController"},
                 {"2", "InvitationFamilyViewController"},
                 {"4", "BabyHomeViewController"},
                 {"5", "RelationshipSettingViewController"},
                 {"6", "RelationshipSettingViewController"},
                 {"9", "HappinessRankingRealTimeViewController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        // Checked first because looking up a missing key with [] would quietly add an empty
        // reminder and select that.
        ASSERT_TRUE(byTask.count(c.task));
        screen->didSelectObject(byTask[c.task], {0, 0});
        advance(0.5);
        ASSERT_TRUE(nav->topViewController());
        EXPECT_EQ(nav->topViewController()->className(), c.screenName);
        if (std::string(c.screenName) == "InvitationFamilyViewController" && std::string(c.task) == "2") {
            // Task 2 opens the same hub as task 1 but with a relation already chosen, which
            // reaches the hub through the user defaults. The checks after the loop show that both
            // keys are gone again.
            EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("retationId"), "2");
            EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("retationName"), "妈妈");
        }
        nav->popToViewController(screen, false);
    }
    // The hub keeps the reminder's relation for its own visit only.
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey("retationId").has_value());
    EXPECT_FALSE(fnd::UserDefaults::standard().stringForKey("retationName").has_value());

    screen->didSelectObject(byTask["3"], {0, 0});
    advance(0.5);
    // The composer comes in its own navigation controller, so the screen to check is the top of
    // that one and not of nav.
    auto composer = std::dynamic_pointer_cast<ui::NavigationController>(driver->topmostController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->topViewController()->className(), "RecordSendViewController");
    // Dismissed through the presenter and without animation, so the reminders are uncovered before
    // their clear button is tapped.
    composer->presentingViewController()->dismiss(false);
    advance(0.5);

    tap("remind.clear");
    chooseAlert("清空所有消息");
    waitForRequest("Center/Notice/clearNotice");
    EXPECT_EQ(server->requestsFor("Center/Notice/clearNotice")[0].formValue("type"), "1");
    // Clearing is followed by a fresh read of the list, the second in this test. The button goes
    // off once that answer shows nothing left.
    waitForRequest("Center/Notice/getRemindList", 2);
    ASSERT_TRUE(runUntil([&] {
        drain();
        return !screen->clearButton()->isEnabled();
    }));
}

TEST_F(UserPagesTest, SetUpFormFromBothRoutes) {
    // The child's name arrives decoded once: "%25" stays a percent sign.
    auto made = ui::Router::shared().viewControllerFor("profile/%E4%B9%90%E4%B9%90%2540/2");
    auto form = std::dynamic_pointer_cast<ProfileViewController>(made);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->babyName, "乐乐%40");
    EXPECT_EQ(form->genderValue, "1");
    pushed(form);
    EXPECT_EQ(json::getString(form->formValues(), "name"), "乐乐%40的爸爸");
    EXPECT_EQ(json::getString(form->formValues(), "gender"), "1");
    tap("form.female");
    EXPECT_EQ(json::getString(form->formValues(), "gender"), "0");
    tap("form.done");
    waitForRequest("Center/User/modifyNickGender");
    auto sent = server->requestsFor("Center/User/modifyNickGender")[0];
    EXPECT_EQ(sent.formValue("name"), "乐乐%40的爸爸");
    EXPECT_EQ(sent.formValue("gender"), "0");
    // The main screen is opened after the server has accepted the form, so it is waited for before
    // the session's nickname is read.
    ASSERT_TRUE(runUntil([&] {
        drain();
        return mainOpened == 1;
    }));
    EXPECT_EQ(AppSession::sharedInstance().user()->userNick, "乐乐%40的爸爸");

    auto plain =
        std::dynamic_pointer_cast<ProfileViewController>(ui::Router::shared().viewControllerFor("profile"));
    ASSERT_TRUE(plain);
    pushed(plain);
    // A missing name and a null one both come out as null here. Without a child in the route no
    // name is suggested, while the gender still starts at "1".
    EXPECT_TRUE(plain->formValues().value("name", nlohmann::json()).is_null());
    EXPECT_EQ(json::getString(plain->formValues(), "gender"), "1");
    // The first form has already sent this request, so the record is emptied to let the count of 0
    // below speak for the second form alone.
    server->clearRequests();
    tap("form.done");
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string("提示"), std::string("请输入用户名")));
    chooseAlert("确定");
    drain();
    EXPECT_EQ(requests("Center/User/modifyNickGender"), 0u);
    const auto taps = events();
    // One event per tap on the done button: the refused form counts as well as the accepted one.
    EXPECT_EQ(std::count(taps.begin(), taps.end(), "My_infoFinish_Btn"), 2);
}

TEST_F(UserPagesTest, CompletionFormFromAStatus553) {
    // The request layer pushes the form on the navigation controller on screen.
    nav = tab(0);
    server->selectAnswer("Center/Notice/getRemindList", "incomplete");
    // Both callbacks do nothing, which shows that the form is brought up without any help from the
    // caller.
    API::Center::Notice::getRemindList()->perform([](const ApiResult&) {}, [](const APIError&) {});
    ASSERT_TRUE(runUntil([&] {
        drain();
        return top<NProfileViewController>() != nullptr;
    }));
    advance(0.5);
    auto form = top<NProfileViewController>();
    EXPECT_EQ(form->type, 1);
    EXPECT_FALSE(form->navigationItem().hidesBackButton);
    window->layoutIfNeeded();
    // The form's rows are made when the table is laid out, so this has to come before the name
    // field is looked up. Tapping that field gives it the focus for the typing that follows.
    form->tableView()->layoutIfNeeded();
    ASSERT_TRUE(driver->tapById("form.name").ok());
    ASSERT_TRUE(driver->typeText("林小雨").ok());
    tap("form.female");
    tap("form.done");
    waitForRequest("Center/User/modifyNickGender");
    auto sent = server->requestsFor("Center/User/modifyNickGender")[0];
    EXPECT_EQ(sent.formValue("name"), "林小雨");
    EXPECT_EQ(sent.formValue("gender"), "0");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return top<NProfileViewController>() == nullptr;
    }));
    EXPECT_EQ(AppSession::sharedInstance().user()->userNick, "林小雨");
}

TEST_F(UserPagesTest, TheCompletionFormsGenderTitlesShowTheChoiceItOpensWith) {
    // The form as the add-child form opens it: mum for the relation 妈妈, else dad. The chosen
    // side's title is dark and the other's grey from the start, as a tap on the chosen side
    // draws them.
    const struct {
        const char* gender;
        const char* chosen;
        const char* other;
    } cases[] = {{"0", "form.female", "form.male"}, {"1", "form.male", "form.female"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gender);
        // Dropping the old stack makes pushed() build a new one, so each form is alone in the
        // window and the ids below cannot match the previous round's buttons.
        nav = nullptr;
        auto form = std::make_shared<NProfileViewController>();
        // The choice is set before the form is pushed, because the test is about how the titles
        // look when the form first appears.
        form->gender = c.gender;
        form->babyName = "小雨";
        pushed(form);
        form->tableView()->layoutIfNeeded();
        auto chosen = std::dynamic_pointer_cast<ui::Button>(driver->findById(c.chosen));
        auto other = std::dynamic_pointer_cast<ui::Button>(driver->findById(c.other));
        ASSERT_TRUE(chosen && other);
        const auto dark = ui::Color::fromHex(color333333);
        EXPECT_EQ(chosen->currentTitleColor(), dark);
        EXPECT_NE(other->currentTitleColor(), dark);
        // Recorded before the tap: choosing the side that is already chosen must change neither
        // the gender nor either colour.
        const auto chosenBefore = chosen->currentTitleColor(), otherBefore = other->currentTitleColor();
        tap(c.chosen);
        EXPECT_EQ(form->gender, c.gender);
        EXPECT_EQ(chosen->currentTitleColor(), chosenBefore);
        EXPECT_EQ(other->currentTitleColor(), otherBefore);
    }
}

TEST_F(UserPagesTest, InAppWebPageWalksItsHistoryAndMarksTheOlderAddress) {
    // The older address is placed under /pages on the same server, so the story page falls under
    // it and the help pages do not. It is installed before the page is made.
    settings.oldMobileWebURL = server->baseURL() + "/pages";
    Settings::install(settings);
    auto board = ui::Storyboard::named(kUserStoryboard);
    ASSERT_TRUE(board.ok());
    auto made = board.value()->instantiateViewController(kAboutViewScene);
    ASSERT_TRUE(made.ok());
    auto page = std::dynamic_pointer_cast<AboutViewController>(made.value());
    ASSERT_TRUE(page);
    page->setTitle("关于");
    pushed(page);
    // A blank address is the about page, without the marker.
    EXPECT_EQ(page->url, server->baseURL() + "/help/about.html?ver=v1.2.3");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return page->webView()->title() == "关于我们";
    }));
    drain();
    EXPECT_EQ(page->navigationItem().leftBarButtonItems, (ui::BarButtonItems{page->backButtonItem}));
    EXPECT_FALSE(page->webView()->request()->headers.contains("Auth"));  // plain http gets no token
    // The progress bar is placed in the navigation bar, which outlives this page, so it has to be
    // taken out again when the page leaves; the last line of the test checks that.
    EXPECT_EQ(page->progressView->superview(), nav->navigationBar());

    page->webView()->tapLinkForTesting("/help/safe.html");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return page->webView()->title() == "数据安全和隐私";
    }));
    drain();
    // With history behind it the page shows the back arrow, a spacer and the close item in this
    // order. Back on the first page, the arrow stands alone again.
    EXPECT_EQ(page->navigationItem().leftBarButtonItems,
              (ui::BarButtonItems{page->backButtonItem, page->negativeSpacer, page->closeButtonItem}));
    page->backDidTap();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return page->webView()->title() == "关于我们";
    }));
    drain();
    EXPECT_EQ(page->navigationItem().leftBarButtonItems, (ui::BarButtonItems{page->backButtonItem}));

    // A page of the older address is requested with the marker, once.
    page->webView()->tapLinkForTesting(server->baseURL() + "/pages/story.html");
    ASSERT_TRUE(runUntil([&] {
        drain();
        return page->webView()->title() == "story";
    }));
    // The link itself has no marker; it is added to the request, and the exact address shows that
    // it is there a single time.
    EXPECT_EQ(page->webView()->url(), server->baseURL() + "/pages/story.html?ZIDIZUDEVO=1");

    // The web view still has pages to go back to, but closing leaves the whole screen in one step,
    // down to the blank root that pushed() placed underneath.
    page->closeItemClicked();
    advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(page->progressView->superview(), nullptr);
}

}  // namespace
