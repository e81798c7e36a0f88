/*
 * Builds the app's tab container, registers the storyboards that create it, and passes system
 * audio events on to the shared story player. Once loaded, the controller listens for audio
 * interruptions; once it has appeared on a device with multitasking, it also receives
 * remote-control events. Both routes end in toggleStory, and both need a stored last story id. The
 * interruption route keeps isNeed from the start of an interruption to its end, so a story resumes
 * only if the two notifications are handled in that order.
 */
#include "ViewControllers/TabBar/TabBarViewController.h"

#include <iostream>

#include "AppDelegate.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/BabyProfilesRegistration.h"
#include "ViewControllers/Discovery/DiscoveryViewController.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Launch/GuideViewController.h"
#include "ViewControllers/Launch/LaunchImageViewController.h"
#include "ViewControllers/Launch/RootNavigationController.h"
#include "ViewControllers/Ranking/HappinessRankingViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "ViewControllers/User/UserViewController.h"
#include "foundation/UserDefaults.h"
#include "media/AudioSession.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kLastStoryIdKey = "LastStoryID";

void setTabItem(ui::ViewController& controller, std::string title, const char* image, const char* selected) {
    auto& item = controller.tabBarItem();
    item.title = std::move(title);
    // A picture missing from the bundle leaves the item without one.
    item.image = gfx::Image::named(image);
    item.selectedImage = gfx::Image::named(selected);
}

// Presses the player's own play button from code. The call carries no wanted state, so a caller
// that cares whether this pauses or plays has to look at isPlay first. The player view and its
// button must exist by then.
void toggleStory() {
    auto& player = StoryPlayer::shareInstance();
    player.playBtnClick(*player.playerView->playBtn);
}

void writeLine(const char* line) {
    std::cout << line << std::endl;
}

}  // namespace

TabBarViewController::TabBarViewController() {
    // The cast holds because the constructor installs this handler on its own object. Nothing is
    // captured, so the stored handler does not keep the controller alive, and the virtual call
    // lets a subclass change the reaction.
    onDidSelect = [](ui::TabBarController& tabs, ui::ViewController& chosen) {
        static_cast<TabBarViewController&>(tabs).tabBarDidSelectItem(chosen.tabBarItem());
    };
}

std::shared_ptr<TabBarViewController> TabBarViewController::makeWithTabs() {
    auto tabs = std::make_shared<TabBarViewController>();
    // Every tab has its own navigation stack, so a screen opened by a route or a link
    // is pushed on the tab that shows, whichever it is.
    auto inNavigation = [](std::shared_ptr<ui::ViewController> root, std::string title, const char* image,
                           const char* selected) {
        auto nav = ui::NavigationController::withRoot(std::move(root));
        setTabItem(*nav, std::move(title), image, selected);
        return nav;
    };
    auto home = inNavigation(std::make_shared<HomeViewController>(), "首页", "home01", "home02");
    auto rankingScreen = std::make_shared<HappinessRankingViewController>();
    rankingScreen->setTitle(kRankingTitle);
    // The tab has to carry kRankingTitle itself, since tabBarDidSelectItem recognises the ranking
    // tab by comparing titles.
    auto ranking = inNavigation(rankingScreen, kRankingTitle, "happinesslist", "happinesslist_on");
    auto discoveryScreen = std::make_shared<DiscoveryViewController>();
    discoveryScreen->setTitle("发现");
    auto discover = inNavigation(discoveryScreen, "发现", "find01", "find02");
    // The my tab's page comes from the "User" storyboard, in a navigation controller of its own.
    auto my = makeMyTab();
    setTabItem(*my, "我的", "my01", "my02");
    tabs->setViewControllers({home, ranking, discover, my});
    return tabs;
}

void TabBarViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    if (auto delegate = AppDelegate::shared()) {
        delegate->tabBarController = sharedFrom(this);
    }
    ui::Application::shared().setStatusBarHidden(false, false);
    // Weak, so the observer does not keep the controller alive; a notification that comes after it
    // is gone is dropped.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    interruptions_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kAudioSessionInterruptionNotification, [weak](const fnd::Notification& notification) {
            if (auto self = std::static_pointer_cast<TabBarViewController>(weak.lock()))
                self->onAudioSessionEvent(notification);
        });
}

void TabBarViewController::viewDidAppear(bool animated) {
    ui::TabBarController::viewDidAppear(animated);
    // Without multitasking the method stops here, and no remote-control events are asked for.
    if (!ui::Device::current().isMultitaskingSupported()) return;
    ui::Application::shared().beginReceivingRemoteControlEvents();
    media::RemoteControlCenter::shared().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
}

bool TabBarViewController::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedFrom(this);
    // The aliasing constructor shares ownership with the controller but points at its
    // RemoteControlReceiver base, which lies at another address than the tab bar base.
    media::RemoteControlCenter::shared().setReceiver(std::shared_ptr<media::RemoteControlReceiver>(
        self, static_cast<media::RemoteControlReceiver*>(this)));
    return true;
}

void TabBarViewController::tabBarDidSelectItem(const ui::TabBarItem& item) {
    if (item.title == kRankingTitle)
        fnd::NotificationCenter::defaultCenter().post(kRefreshRankingNotification);
}

void TabBarViewController::remoteControlReceivedWithEvent(const media::RemoteControlEvent& event) {
    media::RemoteControlReceiver::remoteControlReceivedWithEvent(event);
    writeLine("0");
    const auto& floating = StoryPlayButton::sharedInstance();
    // Events are ignored until a story id is stored, while isFirstPlay is set, and when they are
    // not of the remote-control type. The console then shows "0" without a following "1".
    if (!userDefaults().contains(kLastStoryIdKey) || floating.isFirstPlay ||
        event.type != media::EventType::RemoteControl) {
        return;
    }
    writeLine("1");
    switch (event.subtype) {
        case media::EventSubtype::RemoteControlPlay:
            writeLine("2");
            // While isPlayFaild is set the command is logged but not passed on to the player.
            if (floating.isPlayFaild != true) toggleStory();
            break;
        case media::EventSubtype::RemoteControlPause:
            writeLine("3");
            if (floating.isPlayFaild != true) toggleStory();
            break;
        case media::EventSubtype::RemoteControlPreviousTrack:
            writeLine("4");
            break;
        case media::EventSubtype::RemoteControlNextTrack:
            writeLine("5");
            break;
        default:
            break;
    }
}

void TabBarViewController::onAudioSessionEvent(const fnd::Notification& notification) {
    const auto& info = notification.userInfo;
    // A payload that is not an object, or that has no integer type, is ignored, and isNeed keeps
    // its value.
    if (!info.is_object()) return;
    const auto type = info.find(media::kInterruptionTypeKey);
    if (type == info.end() || !type->is_number_integer()) return;
    const auto option = info.find(media::kInterruptionOptionKey);
    // Without an option the interruption's end does not ask to resume.
    const bool shouldResume =
        option != info.end() && option->is_number_integer() &&
        option->get<std::int64_t>() == static_cast<std::int64_t>(media::InterruptionOptions::ShouldResume);

    switch (type->get<std::int64_t>()) {
        case static_cast<std::int64_t>(media::InterruptionType::Began):
            // isPlay is read before the toggle, while it still tells whether the story was
            // running. A story paused here sets isNeed; one that was already paused gives false,
            // so the end of the interruption does not start it.
            if (StoryPlayButton::sharedInstance().isPlay && userDefaults().contains(kLastStoryIdKey)) {
                writeLine("******************打断了******************");
                toggleStory();
                isNeed = true;
            } else {
                isNeed = false;
            }
            break;
        case static_cast<std::int64_t>(media::InterruptionType::Ended):
            writeLine("******************恢复了******************");
            // Example: a playing story is paused at Began with isNeed true; an Ended with
            // ShouldResume starts it again, while an Ended without an option leaves it paused.
            if (isNeed && shouldResume) {
                StoryPlayer::shareInstance().configNowPlayingInfoCenter();
                toggleStory();
            }
            break;
        default:
            break;
    }
}

void registerShellStoryboards() {
    registerBabyProfiles();
    ui::StoryboardDefinition tabBar;
    tabBar.initialScene = "tabs";
    tabBar.scenes["tabs"] = [] { return TabBarViewController::makeWithTabs(); };
    ui::Storyboard::registerStoryboard("TabBar", std::move(tabBar));

    ui::StoryboardDefinition main;
    // The initial scene's name has to match the key below letter for letter, so its spelling can
    // only be changed in both places.
    main.initialScene = "LaunchImageScean";
    main.scenes["LaunchImageScean"] = [] {
        auto nav = std::make_shared<RootNavigationController>();
        nav->setViewControllers({std::make_shared<LaunchImageViewController>()}, false);
        // The launch picture fills the screen; the screen shows the bar again as it leaves.
        nav->setNavigationBarHidden(true, false);
        return std::static_pointer_cast<ui::ViewController>(nav);
    };
    main.scenes["GuideView"] = makeGuideScene;
    ui::Storyboard::registerStoryboard("Main", std::move(main));
}
