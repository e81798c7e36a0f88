// The home tab as a member uses it: inside the tab bar of the application delegate,
// over the fixture server's sample family, driven by taps, drags and swipes on the
// virtual clock.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "../../ListingStepper.h"
#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Picker/AssetCell.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Home/HomeCell.h"
#include "ViewControllers/Home/HomeDataSource.h"
#include "ViewControllers/Home/HomeModel.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/PublishMenu.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "foundation/UserDefaults.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "services/Analytics.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/ViewBadge.h"
#include "webimage/WebImageManager.h"

namespace {

constexpr const char* kListRoute = "Home/Index/getBabys";

class HomeScreenTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        ui::Router::shared().resetForTesting();
        URLNavigationMap::registerRoutes();
        delegate = installAppDelegate();
        analytics = services::ScriptedAnalytics::installed();
    }
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        ui::WebImageManager::resetSharedForTesting();
        ServerAppTest::TearDown();
    }

    // The tab bar as the "main" route installs it, the home tab in front, its first load done.
    void showHome(std::int64_t member = 1001, bool guideSeen = true) {
        signIn(member);
        if (!guideSeen) userDefaults().remove(home::kGuideShownKey);
        tabs = TabBarViewController::makeWithTabs();
        delegate->tabBarController = tabs;
        window->setRootViewController(tabs);
        tabs->loadViewIfNeeded();
        waitForList(1);
    }
    void waitForList(std::size_t loads) {
        ASSERT_TRUE(runUntil([&] { return server->requestsFor(kListRoute).size() >= loads; }));
        ASSERT_TRUE(runUntil([&] {
            return screen()->placeholderStates()->lastState() != ui::PlaceholderState::Loading &&
                   screen()->tableHeaderView() != nullptr;
        }));
        drain();
    }
    std::shared_ptr<ui::NavigationController> homeNav() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0));
    }
    std::shared_ptr<HomeViewController> screen() const {
        return std::dynamic_pointer_cast<HomeViewController>(homeNav()->viewControllers().front());
    }
    std::shared_ptr<HomeCell> row(int index) {
        screen()->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<HomeCell>(screen()->tableView()->cellForRow({0, index}));
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        auto source = std::dynamic_pointer_cast<HomeDataSource>(screen()->dataSource());
        for (const auto& r : source->items()) out.push_back(json::getString(r, "BabyName"));
        return out;
    }
    std::optional<std::string> homeBadge() const {
        return tabs->viewControllers().at(0)->tabBarItem().badgeValue;
    }
    std::string title() const { return screen()->currentTitleLabel()->text(); }
    std::vector<std::string> stack() const { return driver.navigationStack(homeNav()); }
    bool guideShowing() const { return window->viewWithTag(guideViewTag) != nullptr; }
    // Moves the clock in small steps until `done`, at most 5 s.
    bool advanceUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 50 && !done(); ++i) {
            advance(0.1);
            drain();
        }
        return done();
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<TabBarViewController> tabs;
    std::shared_ptr<services::ScriptedAnalytics> analytics;
    harness::UiDriver driver{window};
};

TEST_F(HomeScreenTest, TheSignedInHomeShowsTheHeaderRowsCountsAndDots) {
    showHome();
    auto home = screen();
    // The mother's two children and her niece under special care, in the server's order.
    EXPECT_EQ(names(), (std::vector<std::string>{"小雨", "小树", "小禾"}));
    ASSERT_EQ(home->attention().size(), 3u);
    // Each row shows its child's count of unread notices; the tab shows their sum.
    std::int64_t total = 0;
    for (int i = 0; i < 3; ++i) {
        auto cell = row(i);
        ASSERT_TRUE(cell);
        const auto it = home->hashBaby().find(json::getString(home->attention()[i], "BabyId"));
        const auto count =
            it == home->hashBaby().end() ? 0 : home::wholeNumber(it->second["Num"]).value_or(0);
        total += count;
        SCOPED_TRACE(i);
        EXPECT_EQ(ui::hasVisibleBadge(*cell->badgeView()), count >= 1);
        if (count >= 1) {
            EXPECT_EQ(ui::existingBadge(*cell->badgeView())->text(), std::to_string(count));
        }
    }
    ASSERT_GE(total, 1);
    EXPECT_EQ(homeBadge(), total >= 100 ? "99+" : std::to_string(total));
    // The reminders are unread: the bell has its dot.
    EXPECT_TRUE(ui::hasVisibleBadge(*home->reminderButton()));
    // No child was stored: the middle one is selected, stored and titled.
    EXPECT_EQ(home->currentSeelctedIndex, 1);
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "502");
    EXPECT_EQ(userDefaults().stringForKey(home::kHasBabyKey), "1");
    EXPECT_EQ(title(), "小树");
    auto card = home->tableHeaderView()->currentHomeTopContentView();
    EXPECT_EQ(card->recordLabel()->text(), "记录 " + json::getString(home->attention()[1], "ShareCount"));
    EXPECT_TRUE(home->tableHeaderView()->addChildButton()->isHidden());
    EXPECT_EQ(home->tableHeaderView()->frame().size.height, home::headerHeight(screenWidth()));
}

TEST_F(HomeScreenTest, TheSelectionSurvivesReloadsWhileTheChildIsThere) {
    showHome();
    userDefaults().setString(home::kSelectedBabyKey, "503");
    screen()->refresh();
    waitForList(2);
    EXPECT_EQ(screen()->currentSeelctedIndex, 2);
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "503");
    EXPECT_EQ(screen()->tableHeaderView()->avatarCarousel()->currentItemIndex(), 2);
    userDefaults().setString(home::kSelectedBabyKey, "999");
    screen()->refresh();
    waitForList(3);
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "502");
}

TEST_F(HomeScreenTest, TheStripStoresTheChildItComesToRestOn) {
    showHome();
    auto strip = screen()->tableHeaderView()->mainView();
    ASSERT_EQ(screen()->currentSeelctedIndex, 1);
    // Carried over two covers by one finger: the cards and the carousel follow at once, the
    // stored child only once the strip rests.
    ASSERT_TRUE(strip->beginDrag());
    for (int i = 0; i < 30; ++i) strip->dragBy({-screenWidth() / 30, 0});
    EXPECT_EQ(screen()->tableHeaderView()->avatarCarousel()->currentItemIndex(), 2);
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "502");
    strip->endDrag();
    advance(1);
    drain();
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "503");
    // Moved by code, without a finger, it is stored at once.
    strip->setContentOffset({0, 0});
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey), "501");
}

TEST_F(HomeScreenTest, TheCardsFollowTheStripWithTheRowsAsTheyAreNow) {
    showHome();
    auto header = screen()->tableHeaderView();
    auto other = header->preOrnextHomeTopContentView();
    const std::string value = json::getString(header->attention()[2], "HappinessNum");
    header->mainView()->setContentOffset({screenWidth() * 1.5, 0});
    EXPECT_EQ(other->happinessValueLabel()->text(), value);
    // A row changed in place is read again at the next move of the strip.
    header->attention()[2]["HappinessNum"] = "999";
    header->mainView()->setContentOffset({screenWidth() * 1.25, 0});
    EXPECT_EQ(other->happinessValueLabel()->text(), "999");
    EXPECT_DOUBLE_EQ(other->alpha(), 0.25);
    // A card filled from elsewhere is filled again from its row.
    other->initViewWithData("", "", "", "1", "", std::nullopt);
    header->mainView()->setContentOffset({screenWidth() * 1.3, 0});
    EXPECT_EQ(other->happinessValueLabel()->text(), "999");
}

TEST_F(HomeScreenTest, TheTitleFollowsTheStripWhateverWroteItLast) {
    showHome();
    auto home = screen();
    auto strip = home->tableHeaderView()->mainView();
    // Read without asking for the rows to change.
    auto name = [&](std::size_t i) {
        return json::getString(std::as_const(*home).attention()[i], "BabyName");
    };
    strip->setContentOffset({screenWidth() * 1.5, 0});
    EXPECT_EQ(title(), name(1));
    EXPECT_EQ(home->preOrNextTitleLabel()->text(), name(2));
    // The list scrolled past the header titles the bar with the product; the strip's next
    // move, still between the same two covers, names the child again.
    home->tableView()->setContentOffset({0, 400});
    ASSERT_EQ(title(), "Dalmeno");
    strip->setContentOffset({screenWidth() * 1.25, 0});
    EXPECT_EQ(title(), name(1));
    // A name changed in place is read at the next move.
    home->attention()[1]["BabyName"] = "小山";
    strip->setContentOffset({screenWidth() * 1.3, 0});
    EXPECT_EQ(title(), "小山");
    EXPECT_DOUBLE_EQ(home->currentTitleLabel()->alpha(), 0.7);
}

TEST_F(HomeScreenTest, TheGuideWaitsForTheHomeTabWhenAPageIsPushedOverItFirst) {
    signIn(1001);
    userDefaults().remove(home::kGuideShownKey);
    tabs = TabBarViewController::makeWithTabs();
    delegate->tabBarController = tabs;
    window->setRootViewController(tabs);
    tabs->loadViewIfNeeded();
    // A notice opened right after sign-in pushes its page before the home list has answered.
    auto pushed = std::make_shared<ui::ViewController>();
    homeNav()->pushViewController(pushed, false);
    window->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return server->requestsFor(kListRoute).size() >= 1; }));
    ASSERT_TRUE(runUntil([&] {
        return screen()->placeholderStates()->lastState() != ui::PlaceholderState::Loading &&
               screen()->tableHeaderView() != nullptr;
    }));
    drain();
    advance(0.5);
    EXPECT_FALSE(guideShowing());
    EXPECT_FALSE(userDefaults().contains(home::kGuideShownKey));
    EXPECT_EQ(homeNav()->topViewController(), pushed);

    // Back on the home tab the guide shows, and its taps act on the home screen.
    homeNav()->popViewController(false);
    window->layoutIfNeeded();
    drain();
    ASSERT_TRUE(guideShowing());
    EXPECT_EQ(userDefaults().stringForKey(home::kGuideShownKey), "1");
    ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
    ASSERT_TRUE(screen()->popMenu());
    EXPECT_TRUE(screen()->popMenu()->isShowed());
}

TEST_F(HomeScreenTest, TheGuideChainEndsInThePhotoPicker) {
    showHome(1001, false);
    ASSERT_TRUE(guideShowing());
    EXPECT_EQ(userDefaults().stringForKey(home::kGuideShownKey), "1");
    // Each guide's tap area, and the artwork drawn around it, stands on what the guide points
    // at: the publish button, then the menu's photo entry where it comes to rest.
    auto tapCentre = [&] { return window->viewWithTag(guideViewTag)->subviews().back()->frame().center(); };
    auto centreOnWindow = [&](const std::shared_ptr<ui::View>& view,
                              std::optional<ui::Rect> rect = std::nullopt) {
        return view->convertRectToView(rect.value_or(view->bounds()), nullptr).center();
    };
    auto near = [](ui::Point a, ui::Point b) {
        return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) < 0.01;
    };
    auto publish = driver.findById("home.publish");
    ASSERT_TRUE(publish);
    EXPECT_TRUE(near(tapCentre(), centreOnWindow(publish)));
    ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
    // The menu opens under the second guide.
    ASSERT_TRUE(screen()->popMenu());
    EXPECT_TRUE(screen()->popMenu()->isShowed());
    ASSERT_TRUE(guideShowing());
    EXPECT_TRUE(near(tapCentre(),
                     centreOnWindow(screen()->popMenu(), screen()->popMenu()->restingContentFrameOfItem(0))));
    advance(1);
    auto photo = std::dynamic_pointer_cast<MenuButton>(driver.findById("publishMenu.item.0"));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(near(tapCentre(), centreOnWindow(photo, photo->contentFrame())))
        << "once the entry has sprung in";
    ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
    EXPECT_FALSE(guideShowing());
    advance(0.5);
    drain();
    EXPECT_FALSE(screen()->popMenu()->isShowed());
    EXPECT_FALSE(screen()->popMenu()->superview());
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maxImagesCount, 20);
    EXPECT_FALSE(picker->allowPickingVideo());
    EXPECT_EQ(analytics->eventNames().back(), "Index_TakephotoBtn_Click");
}

// The back (the window's Escape, a back gesture) closes the guide that stands over the home tab
// and only it; the chain ends there. Over the publish button: no menu and no second guide come.
// Over the menu: the menu stays until a second back closes it. No picker opens either way.
TEST_F(HomeScreenTest, TheBackClosesTheGuideOverTheScreenAndOnlyIt) {
    const struct {
        const char* what;
        bool pastTheFirstGuide;
    } cases[] = {{"the publish button's guide", false}, {"the menu's guide", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (tabs) window->setRootViewController(nullptr);
        showHome(1001, false);
        ASSERT_TRUE(guideShowing());
        if (c.pastTheFirstGuide) {
            ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
            advance(1);
            ASSERT_TRUE(guideShowing());
            ASSERT_TRUE(screen()->popMenu() && screen()->popMenu()->isShowed());
        }
        ASSERT_TRUE(harness::succeeded(driver.goBack()));
        advance(1);
        drain();
        EXPECT_FALSE(guideShowing());
        EXPECT_EQ(screen()->popMenu() && screen()->popMenu()->isShowed(), c.pastTheFirstGuide)
            << "the menu stays under a closed guide, and none opens without one";
        EXPECT_EQ(stack().size(), 1u);
        EXPECT_EQ(driver.topmostController(), ui::ViewControllerPtr(tabs)) << "no picker opened";
        if (c.pastTheFirstGuide) {
            ASSERT_TRUE(harness::succeeded(driver.goBack()));
            advance(1);
            drain();
            EXPECT_FALSE(screen()->popMenu()->isShowed());
        }
        EXPECT_TRUE(harness::succeeded(driver.tapById("home.publish"))) << "the tab takes taps again";
        advance(1);
        EXPECT_TRUE(screen()->popMenu()->isShowed());
        EXPECT_FALSE(guideShowing()) << "the guide was seen";
        ASSERT_TRUE(harness::succeeded(driver.goBack()));
        advance(1);
        drain();
    }
}

// In the desktop window, by real SDL events, over a photo folder still being listed (the test
// holds the listing before each photo's header): 发布 then 照片 open the picker at once with what
// has been listed so far, its grid fills in as the listing goes on, and 取消 then 我的 answer while
// the listing is still held. A picker that waited for the listing would hold the window until the
// listing gave up.
TEST_F(HomeScreenTest, ThePickerAnswersAndFillsInWhileTheLibraryIsStillListed) {
    const auto folder = env().home() / "Photos";
    std::filesystem::create_directories(folder);
    auto jpeg = gfx::Image::filled(gfx::Color::rgba(0.8, 0.4, 0.1), {400, 400})->jpegData(0.9);
    ASSERT_TRUE(jpeg.ok());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
    }
    const auto stepper = std::make_shared<checks::ListingStepper>();
    media::FolderPhotoLibrary::setListingHookForTesting([stepper](auto step, const auto& path) {
        if (step == media::FolderPhotoLibrary::ListingStep::Reading) stepper->hold(step, path);
    });
    const std::unique_ptr<checks::ListingStepper, void (*)(checks::ListingStepper*)> letGoAtTheEnd(
        stepper.get(), [](checks::ListingStepper* s) { s->letGoAll(); });
    auto opened = media::FolderPhotoLibrary::open(folder);
    ASSERT_TRUE(opened.ok());
    const auto library = *opened;
    media::PhotoLibrary::install(library);
    const auto heldAt = [&](std::size_t n) { return runUntil([&] { return stepper->steps().size() >= n; }); };
    // One photo read; the listing held before the second.
    ASSERT_TRUE(heldAt(1));
    stepper->letGoOne();
    ASSERT_TRUE(heldAt(2));

    checks::DesktopWindowFixture desktop;
    if (!desktop.open(window, [&] {
            advance(0.1);
            drain();
        }))
        GTEST_SKIP() << desktop.whyNot();
    showHome();
    auto publish = driver.findById("home.publish");
    ASSERT_TRUE(publish);
    desktop.click(*publish);
    desktop.pump();
    ASSERT_TRUE(advanceUntil([&] { return screen()->popMenu() && screen()->popMenu()->isShowed(); }));
    advance(1);
    auto photo = driver.findById("publishMenu.item.0");
    ASSERT_TRUE(photo);
    desktop.click(*photo);
    desktop.pump();
    const auto grid = [&]() -> std::shared_ptr<PhotoPickerController> {
        auto picker = std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController());
        return picker ? std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController())
                      : nullptr;
    };
    ASSERT_TRUE(advanceUntil([&] { return grid() && grid()->isViewLoaded(); })) << "the picker did not open";
    EXPECT_TRUE(library->isListing());
    EXPECT_EQ(grid()->models().size(), 1u);

    // The listing reads the second photo and holds before the third: the grid shows it.
    stepper->letGoOne();
    ASSERT_TRUE(heldAt(3));
    ASSERT_TRUE(advanceUntil([&] { return grid()->models().size() == 2; })) << "the grid did not fill in";
    EXPECT_TRUE(library->isListing());

    auto cancel = driver.findByText("取消");
    ASSERT_TRUE(cancel);
    desktop.click(*cancel);
    desktop.pump();
    ASSERT_TRUE(advanceUntil(
        [&] { return !std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController()); }));
    auto my = driver.findByText("我的");
    ASSERT_TRUE(my);
    const auto before = tabs->selectedIndex();
    desktop.click(*my);
    desktop.pump();
    EXPECT_NE(tabs->selectedIndex(), before) << "the click on 我的 was not answered";
    EXPECT_EQ(tabs->viewControllers().at(tabs->selectedIndex())->tabBarItem().title, "我的");
    EXPECT_TRUE(library->isListing()) << "the window answered only once the listing had ended";
    EXPECT_FALSE(stepper->gaveUp());

    stepper->letGoAll();
    ASSERT_TRUE(library->waitUntilListed(60));
    EXPECT_EQ(library->fetchAllAssets().count(), 3u);
    media::FolderPhotoLibrary::setListingHookForTesting(nullptr);
}

// The guides on each phone, the window and the screen that phone's.
// The phone of each width the app lays out for.
const char* phoneOfWidth(double width) {
    return width == 320 ? "iPhone 5s" : width == 414 ? "iPhone 6 Plus" : "iPhone 6";
}

class HomeGuidesOnEachPhoneTest : public HomeScreenTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        ui::DeviceSettings phone;
        phone.model = phoneOfWidth(GetParam());
        phone.screenWidth = GetParam();
        ASSERT_TRUE(ui::Device::current().configure(phone).ok());
        window->setFrame(ui::Screen::main().bounds);
    }
    static gfx::Rect onWindow(const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), nullptr);
    }
    // A menu entry's icon and the box of its caption's text, in window coordinates.
    static std::vector<gfx::Rect> drawnParts(const std::shared_ptr<MenuButton>& entry) {
        const gfx::Rect caption = onWindow(entry->titleLabel());
        const gfx::Size text = entry->titleLabel()->sizeThatFits(caption.size);
        return {onWindow(entry->iconImageView()),
                {caption.midX() - text.width / 2, caption.midY() - text.height / 2, text.width, text.height}};
    }
};

TEST_P(HomeGuidesOnEachPhoneTest, EachGuideMarksWhatItPointsAtOnTheScreen) {
    showHome(1001, false);
    ASSERT_TRUE(guideShowing());
    const gfx::Rect screenArea = window->bounds();
    ASSERT_EQ(screenArea.size.width, GetParam());
    // The first guide's ring goes round the publish button and stays on the screen.
    auto publish = driver.findById("home.publish");
    auto ring = driver.findById("guide.ring");
    ASSERT_TRUE(publish && ring);
    const gfx::Rect circle = onWindow(ring), button = onWindow(publish);
    EXPECT_TRUE(screenArea.contains(circle))
        << circle.maxX() << " on a screen " << screenArea.maxX() << " wide";
    for (const gfx::Point corner :
         {button.origin, gfx::Point{button.maxX(), button.minY()}, gfx::Point{button.minX(), button.maxY()},
          gfx::Point{button.maxX(), button.maxY()}})
        EXPECT_LT(std::hypot(corner.x - circle.midX(), corner.y - circle.midY()), circle.size.width / 2 - 2);

    // The second one frames the photo entry, icon and caption, once the entries have sprung in,
    // and its bubble stands beside the frame, on the screen and clear of the other entries.
    ASSERT_TRUE(harness::succeeded(driver.tapById("guide.close")));
    advance(1);
    auto frame = driver.findById("guide.frame");
    auto bubble = driver.findById("guide.image");
    ASSERT_TRUE(frame && bubble);
    const gfx::Rect framed = onWindow(frame), note = onWindow(bubble);
    for (int i = 0; i < 3; ++i) {
        auto entry =
            std::dynamic_pointer_cast<MenuButton>(driver.findById("publishMenu.item." + std::to_string(i)));
        ASSERT_TRUE(entry);
        for (const auto& part : drawnParts(entry)) {
            if (i == 0)
                EXPECT_TRUE(framed.contains(part)) << part.minY() << "-" << part.maxY();
            else
                EXPECT_FALSE(framed.intersects(part) || note.intersects(part)) << i;
        }
    }
    EXPECT_TRUE(screenArea.contains(note));
    EXPECT_FALSE(note.intersects(framed));
    EXPECT_NEAR(note.minX(), framed.maxX(), 4);
    EXPECT_NEAR(note.midY(), framed.midY(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(PhoneWidths, HomeGuidesOnEachPhoneTest, ::testing::Values(320.0, 375.0, 414.0));

// 照片 answers a click at once: the entry springs back with nothing to undo, the menu hides
// over the blur's fade, and the picker is up when the fade ends, half a second after the click.
TEST_F(HomeScreenTest, ThePhotoEntryPresentsThePickerHalfASecondAfterAClick) {
    showHome();
    ASSERT_TRUE(harness::succeeded(driver.tapById("home.publish")));
    advance(1);
    ASSERT_TRUE(screen()->popMenu() && screen()->popMenu()->isShowed());
    ASSERT_TRUE(harness::succeeded(driver.tapById("publishMenu.item.0")));
    advance(0.45);
    EXPECT_FALSE(std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController()))
        << "the menu is still fading";
    advance(0.05);
    EXPECT_TRUE(std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController()));
    EXPECT_FALSE(screen()->popMenu()->superview());
}

TEST_F(HomeScreenTest, EachShortcutReachesItsComposerWithTheLastRecordedChild) {
    showHome();
    delegate->lastSelectedBabyInfo =
        std::map<std::string, json::Value>{{"BabyId", 501}, {"BabyName", "小雨"}};
    // The menu's entries stand in the order 照片, 第一次, 身高体重; a choice is handed over once
    // the menu has sprung back and closed.
    auto choose = [&](const char* item) {
        ASSERT_TRUE(harness::succeeded(driver.tapById("home.publish")));
        advance(1);
        ASSERT_TRUE(harness::succeeded(driver.tapById(item)));
        advance(1.5);
        drain();
    };
    auto presented = [&]() -> std::shared_ptr<ui::ViewController> {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(driver.topmostController());
        return nav ? nav->topViewController() : nullptr;
    };
    // Back leaves a composer its own way: through its question, answered 确定.
    auto leave = [&] {
        ASSERT_TRUE(harness::succeeded(driver.goBack(false)));
        drain();
        ASSERT_TRUE(harness::succeeded(driver.tapAlertAction("确定")));
        advance(1);
        drain();
    };
    auto babyIdOf = [](const ChildRow& row) {
        auto it = row.find("BabyId");
        return it == row.end() ? std::string() : json::getString(it->second);
    };
    choose("publishMenu.item.1");
    auto composer = std::dynamic_pointer_cast<TimeLineSendViewController>(presented());
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->selectTags.size(), 1u);
    EXPECT_EQ(json::getString(composer->selectTags[0].at("TagId")), "58");
    ASSERT_TRUE(composer->defaultSelectedBabyInfo);
    EXPECT_EQ(babyIdOf(*composer->defaultSelectedBabyInfo), "501");
    leave();
    choose("publishMenu.item.2");
    auto growth = std::dynamic_pointer_cast<RecordSendViewController>(presented());
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->type, 0);
    ASSERT_EQ(growth->selectBabys.size(), 1u);
    EXPECT_EQ(babyIdOf(growth->selectBabys[0]), "501");
    EXPECT_EQ(analytics->eventNames().back(), "Index_GrowBtn_Click");
    leave();
    // 照片: the picker; the photo chosen in it reaches the composer, with the last recorded
    // child, once the picker has closed.
    auto library = media::ScriptedPhotoLibrary::installed();
    media::ScriptedAsset photo;
    photo.localIdentifier = "P1";
    photo.pixelWidth = 1200;
    photo.pixelHeight = 900;
    photo.image = gfx::Image::filled(gfx::Color::rgba(0.8, 0.3, 0.2), {40, 30});
    const PickerAsset picked{library->addAsset(std::move(photo))};
    choose("publishMenu.item.0");
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(driver.topmostController());
    ASSERT_TRUE(picker);
    auto grid = std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
    ASSERT_TRUE(grid);
    grid->collectionView()->layoutIfNeeded();
    std::shared_ptr<AssetCell> cell;
    for (const auto& shown : grid->collectionView()->visibleCells())
        if (auto asset = std::dynamic_pointer_cast<AssetCell>(shown); asset && asset->model()) cell = asset;
    ASSERT_TRUE(cell);
    ASSERT_TRUE(harness::succeeded(driver.tap(cell->selectPhotoButton())));
    advance(0.5);
    ASSERT_TRUE(harness::succeeded(driver.tap(grid->okButton())));
    ASSERT_TRUE(runUntil([&] {
        drain();
        return picker->isBeingDismissed();
    }));
    advance(1);
    drain();
    auto photos = std::dynamic_pointer_cast<TimeLineSendViewController>(presented());
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->selectedAssets.size(), 1u);
    EXPECT_TRUE(sameAsset(photos->selectedAssets[0], picked));
    EXPECT_TRUE(photos->selectTags.empty());
    ASSERT_TRUE(photos->defaultSelectedBabyInfo);
    EXPECT_EQ(babyIdOf(*photos->defaultSelectedBabyInfo), "501");
    leave();
    // The invitation bar opens the invitation hub.
    ASSERT_TRUE(harness::succeeded(driver.tapById("home.publish")));
    advance(1);
    ASSERT_TRUE(harness::succeeded(driver.tapById("publishMenu.invite")));
    advance(1.5);
    EXPECT_EQ(stack().back(), "InvitationFamilyViewController");
}

TEST_F(HomeScreenTest, OpeningAChildFromARowTheCardOrTheCarouselClearsItsCounts) {
    showHome();
    auto home = screen();
    auto counted = [&](std::size_t i) {
        const auto it = home->hashBaby().find(json::getString(home->attention()[i], "BabyId"));
        return it == home->hashBaby().end() ? 0 : home::wholeNumber(it->second["Num"]).value_or(0);
    };
    auto opened = [&] { return stack().size() == 2 && stack().back() == "BabyHomeViewController"; };
    auto back = [&](std::size_t loads) {
        homeNav()->popToRootViewController(false);
        drain();
        waitForList(loads);
    };
    // The row of the child with the most unread notices.
    std::size_t pick = 0;
    for (std::size_t i = 1; i < home->attention().size(); ++i)
        if (counted(i) > counted(pick)) pick = i;
    ASSERT_GE(counted(pick), 1);
    const std::int64_t before = home->homeTabBarItemNum;
    const std::int64_t its = counted(pick);
    const std::string id = json::getString(home->attention()[pick], "BabyId");
    ASSERT_TRUE(harness::succeeded(driver.tap(row(static_cast<int>(pick)))));
    ASSERT_TRUE(runUntil(opened));
    EXPECT_EQ(home->homeTabBarItemNum, before - its);
    EXPECT_EQ(home->hashBaby()[id]["Num"], "0");
    EXPECT_EQ(home->hashBaby()[id]["IsNew"], "0");
    // Coming back reloads; the server still counts the notices. The card opens the current child.
    back(2);
    const std::string current = json::getString(home->attention()[home->currentSeelctedIndex], "BabyId");
    home->homeTopViewTapAction();
    ASSERT_TRUE(runUntil(opened));
    if (home->hashBaby().count(current)) {
        EXPECT_EQ(home->hashBaby()[current]["Num"], "0");
    }
    back(3);
    // A tapped side card only comes to the middle; the middle one opens.
    const auto side = home->currentSeelctedIndex == 0 ? 1 : 0;
    auto tapCard = [&](std::int64_t index) {
        window->layoutIfNeeded();
        auto card = driver.findById("home.carousel.item" + std::to_string(index));
        ASSERT_TRUE(card);
        ASSERT_TRUE(harness::succeeded(driver.tap(card)));
    };
    tapCard(side);
    EXPECT_EQ(userDefaults().stringForKey(home::kSelectedBabyKey),
              json::getString(home->attention()[side], "BabyId"));
    advance(0.5);
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(home->tableHeaderView()->avatarCarousel()->currentItemIndex(), side);
    EXPECT_EQ(home->tableHeaderView()->stripPage(), side);
    EXPECT_EQ(title(), json::getString(home->attention()[side], "BabyName"));
    tapCard(side);
    ASSERT_TRUE(runUntil(opened));
}

TEST_F(HomeScreenTest, PraiseFromARowStaysWithThatChildAndFromTheCardRaisesItsValue) {
    showHome();
    auto home = screen();
    auto first = row(0);
    const std::string before = first->recordLabel()->text();
    ASSERT_TRUE(harness::succeeded(driver.tap(first->zanButton())));
    advance(0.3);
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Common/Favorite/babyPraise").size() == 1; }));
    ASSERT_TRUE(runUntil([&] { return !row(0)->isInZanRequest(); }));
    drain();
    EXPECT_EQ(server->requestsFor("Common/Favorite/babyPraise")[0].formValue("babyid"), "501");
    // Written into the child's rows: a redraw keeps it.
    screen()->tableView()->reloadData();
    EXPECT_EQ(row(0)->zanButton()->imageForState(ui::ControlState::Normal)->name(), "like_on");
    EXPECT_EQ(row(0)->recordLabel()->text(), std::to_string(std::stoi(before) + 1));

    // The card praises the current child, 小树, and raises its value by one on the device.
    auto card = home->tableHeaderView()->currentHomeTopContentView();
    const auto value = std::stoi(json::getString(home->attention()[1], "HappinessNum"));
    // The answer is held back so that the second tap below surely falls while it is awaited.
    server->scriptFailure("Common/Favorite/babyPraise", {fixture::FailureKind::Delay, 0, 1.0, 1});
    ASSERT_TRUE(harness::succeeded(driver.tap(card->zanButton())));
    EXPECT_FALSE(card->isInZanRequest());  // the animation plays first
    advance(0.3);
    EXPECT_TRUE(card->isInZanRequest());
    // A second tap while the first is in flight sends nothing more.
    ASSERT_TRUE(harness::succeeded(driver.tap(card->zanButton())));
    advance(0.3);
    ASSERT_TRUE(runUntil([&] { return !card->isInZanRequest(); }));
    drain();
    EXPECT_EQ(server->requestsFor("Common/Favorite/babyPraise").size(), 2u);
    EXPECT_EQ(json::getString(home->attention()[1], "HappinessNum"), std::to_string(value + 1));
    EXPECT_EQ(json::getString(home->tableHeaderView()->attention()[1], "LikeStatus"), "1");
    EXPECT_EQ(card->happinessValueLabel()->text(), std::to_string(value + 1));
    EXPECT_EQ(card->zanButton()->backgroundImageForState(ui::ControlState::Normal)->name(), "like04");
}

// In the desktop window, by real SDL events: a drag to the left opens a row's 置顶, and a click
// anywhere else on the list closes it and does nothing more (here on another row's praise
// button and on the child card above the rows); a click on the button itself still pins.
TEST_F(HomeScreenTest, AClickElsewhereOnTheListClosesTheSwipedRow) {
    checks::DesktopWindowFixture desktop;
    if (!desktop.open(window, [&] {
            advance(0.1);
            drain();
        }))
        GTEST_SKIP() << desktop.whyNot();
    showHome();
    auto table = screen()->tableView();
    auto swipeOpen = [&] {
        window->layoutIfNeeded();
        const auto at = checks::DesktopWindowFixture::centreOf(*row(2));
        checks::pushMouse(SDL_MOUSEBUTTONDOWN, at.x + 100, at.y);
        for (int dx = 10; dx <= 100; dx += 10) checks::pushMouse(SDL_MOUSEMOTION, at.x + 100 - dx, at.y);
        checks::pushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
        desktop.pump();
        return table->swipedRow().has_value();
    };
    ASSERT_TRUE(swipeOpen()) << "the drag opened the row's action";
    ASSERT_EQ(table->shownRowActions().at(0).title, "置顶");

    desktop.click(*row(0)->zanButton());
    desktop.pump();
    EXPECT_FALSE(table->swipedRow()) << "a click on another row left the swiped row open";
    EXPECT_FALSE(row(2)->rowActionsView());
    EXPECT_TRUE(server->requestsFor("Common/Favorite/babyPraise").empty()) << "the click also praised";

    ASSERT_TRUE(swipeOpen());
    desktop.click(*screen()->tableHeaderView()->currentHomeTopContentView(), {20, 20});
    desktop.pump();
    EXPECT_FALSE(table->swipedRow()) << "a click on the card above the rows left the swiped row open";
    EXPECT_EQ(stack().size(), 1u);

    ASSERT_TRUE(swipeOpen());
    auto strip = row(2)->rowActionsView();
    ASSERT_TRUE(strip);
    desktop.click(*strip->subviews().at(0));
    desktop.pump();
    ASSERT_TRUE(runUntil([&] { return server->requestsFor("Home/Index/setTop").size() == 1; }));
    EXPECT_FALSE(table->swipedRow());
}

TEST_F(HomeScreenTest, SwipingARowPinsItAndSwipingAgainUnpins) {
    showHome();
    // The invitation row has no actions; child rows one each.
    ASSERT_TRUE(harness::succeeded(driver.swipeLeft(row(2))));
    auto table = screen()->tableView();
    ASSERT_EQ(table->shownRowActions().size(), 1u);
    EXPECT_EQ(table->shownRowActions()[0].title, "置顶");
    ASSERT_TRUE(row(2)->rowActionsView());
    ASSERT_TRUE(harness::succeeded(driver.tapText("置顶")));
    EXPECT_FALSE(table->swipedRow());
    ASSERT_TRUE(runUntil([&] { return names().front() == "小禾"; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"小禾", "小雨", "小树"}));
    EXPECT_EQ(server->requestsFor(kListRoute).size(), 1u);  // pinned on the device
    EXPECT_EQ(json::getString(
                  std::dynamic_pointer_cast<HomeModel>(screen()->dataSource()->model())->items()[0], "IsTop"),
              "1");

    ASSERT_TRUE(harness::succeeded(driver.swipeLeft(row(0))));
    EXPECT_EQ(table->shownRowActions()[0].title, "取消置顶");
    ASSERT_TRUE(harness::succeeded(driver.tapText("取消置顶")));
    // Unpinned on the server, then the list comes again from there.
    waitForList(2);
    EXPECT_EQ(server->requestsFor("Home/Index/setTop").size(), 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"小雨", "小树", "小禾"}));
}

TEST_F(HomeScreenTest, APullPastTheThresholdReloadsOnce) {
    showHome();
    auto table = screen()->tableView();
    // The reload's answer takes a while, so the second pull comes while it runs.
    server->scriptFailure(kListRoute, {fixture::FailureKind::Delay, 200, 1.0, 1});
    ASSERT_TRUE(harness::succeeded(driver.drag(table, {0, 120})));
    EXPECT_TRUE(screen()->triggered);
    EXPECT_TRUE(screen()->loadingView()->isAnimating());
    advance(1);
    // A second pull while the spinner runs starts nothing.
    ASSERT_TRUE(harness::succeeded(driver.drag(table, {0, 120})));
    ASSERT_TRUE(runUntil([&] { return !screen()->loadingView()->isAnimating(); }));
    drain();
    advance(1);
    EXPECT_EQ(server->requestsFor(kListRoute).size(), 2u);
    // Once back at rest with the spinner stopped, the next pull reloads again.
    EXPECT_FALSE(screen()->triggered);
    ASSERT_TRUE(harness::succeeded(driver.drag(table, {0, 120})));
    ASSERT_TRUE(runUntil([&] { return server->requestsFor(kListRoute).size() == 3; }));
}

TEST_F(HomeScreenTest, ActivationCountsRedrawTheBadges) {
    showHome();
    auto home = screen();
    const json::Value counts = {
        {"Remind", {{"Num", "0"}}},
        {"Baby", {{"Num", "abc"}, {"List", {{{"BabyId", 501}, {"IsNew", "1"}, {"Num", "0"}}}}}}};
    home->refreshNotice(counts);
    // A total that is no number counts as none; the new flag shows as a dot.
    EXPECT_EQ(home->homeTabBarItemNum, 0);
    EXPECT_EQ(homeBadge(), std::nullopt);
    EXPECT_TRUE(row(0)->circleBadgeView()->isHidden() == false);
    EXPECT_FALSE(ui::hasVisibleBadge(*row(1)->badgeView()));
    home->refreshNotice({{"Remind", {{"Num", 3}}}, {"Baby", {{"Num", 150}, {"List", json::Value::array()}}}});
    EXPECT_EQ(homeBadge(), "99+");
    EXPECT_TRUE(home->hashBaby().empty());
    // With no entries kept, later counts change only the two numbers.
    home->refreshNotice({{"Remind", {{"Num", 0}}}, {"Baby", {{"Num", 2}, {"List", json::Value::array()}}}});
    EXPECT_EQ(home->homeTabBarItemNum, 2);
    EXPECT_EQ(homeBadge(), "99+");
}

TEST_F(HomeScreenTest, AMemberWithoutChildrenGetsTheInvitationRow) {
    showHome(1006);
    auto home = screen();
    EXPECT_TRUE(home->attention().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{""}));
    auto source = std::dynamic_pointer_cast<HomeDataSource>(home->dataSource());
    EXPECT_EQ(json::getString(source->items()[0], "cellClass"), "HomeEmptyCell");
    EXPECT_EQ(screen()->tableView()->rectForRow({0, 0}).size.height, screenWidth() * 478 / 640);
    EXPECT_FALSE(home->tableHeaderView()->addChildButton()->isHidden());
    EXPECT_TRUE(home->tableHeaderView()->currentHomeTopContentView()->isHidden());
    EXPECT_EQ(title(), "Dalmeno");
    EXPECT_EQ(userDefaults().stringForKey(home::kHasBabyKey), "0");
    EXPECT_FALSE(userDefaults().contains(home::kSelectedBabyKey));
    EXPECT_FALSE(driver.swipeLeft(screen()->tableView()->cellForRow({0, 0})).ok() &&
                 screen()->tableView()->swipedRow());
    // Every menu item leads to the no-child screen.
    ASSERT_TRUE(harness::succeeded(driver.tapById("home.publish")));
    advance(1);
    ASSERT_TRUE(harness::succeeded(driver.tapById("publishMenu.item.0")));
    advance(1.5);
    EXPECT_EQ(stack().back(), "NoChildViewController");
}

}  // namespace
