/*
 * Brings the application up and reacts when it becomes active or ends. Start-up first connects the
 * session's hooks to this delegate, then registers the outside services and screens, sets the
 * default looks, starts the push client, and ends with the notifications and the audio session. A
 * push payload found in the launch options is only held, to be opened later. Each activation
 * clears the icon badge and, after the first one, asks the server for the counts behind the tab
 * badges. The hooks and request callbacks that need the delegate hold it weakly.
 */
#include "AppDelegate.h"

#include <cstdlib>

#include "Picker/PickerRegistration.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "ViewControllers/Discovery/DiscoveryRegistration.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/Login/LoginStoryboard.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/TimeLine/TimeLineHeaderView.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "media/AudioSession.h"
#include "media/RemoteControl.h"
#include "services/Analytics.h"
#include "services/LocationService.h"
#include "services/SharingClient.h"
#include "ui/Appearance.h"
#include "ui/Router.h"

namespace {

// Badge, sound and alert.
constexpr std::uint32_t kNotificationTypes = 1u | 2u | 4u;

void clearNotificationsAndBadges(ui::Application& application) {
    services::PushClient::shared()->resetBadge();
    // The number passes through 1 so that the final 0 is a real change even when the badge already
    // stood at 0.
    application.setApplicationIconBadgeNumber(1);
    application.setApplicationIconBadgeNumber(0);
    application.cancelAllLocalNotifications();
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

std::shared_ptr<ui::Window> AppDelegate::appWindow() {
    if (auto delegate = shared(); delegate && delegate->window) return delegate->window;
    return ui::Application::shared().keyWindow();
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const nlohmann::json& options) {
    // Runs before all other steps, so that code using the session's hooks during start-up finds
    // them installed.
    installShellHooks();
    const auto& sharing = services::SharingClient::shared();
    // The registration fields are filled by position, with empty texts for those a platform does
    // not use here. Only the last of the three platforms is given a secret and a site address.
    sharing->registerPlatform({services::SharePlatform::Messenger, weChatAppId(), "", "", ""});
    sharing->registerPlatform({services::SharePlatform::QQ, qqAppId(), "", "", ""});
    sharing->registerPlatform(
        {services::SharePlatform::Microblog, weiboAppKey(), "", weiboAppSecret(), webSiteURL()});

    services::PushClient::shared()->resetBadge();

    services::AnalyticsConfiguration analytics;
    analytics.channel = "App Store";
    analytics.crashReports = true;
    analytics.appVersion = appVersion();
    services::Analytics::shared()->start(analytics);

    application.setApplicationIconBadgeNumber(0);
    registerShellStoryboards();
    // The list screens' loading, empty and error views come from these nibs.
    registerListFrameworkNibs();
    registerDiscoveryClasses();
    registerLoginStoryboard();
    registerUserStoryboard();
    registerRankingNibs();
    TimeLineHeaderView::registerNibs();
    URLNavigationMap::registerRoutes();
    initStyle();
    setupLogging();

    // The client receives a weak pointer, so it does not keep the delegate alive. The callbacks it
    // delivers are the pushClientDid... methods of this class.
    services::PushClient::shared()->start({pushAppId(), pushAppKey(), pushAppSecret()}, weak_from_this());
    services::PushClient::shared()->setBackgroundMode(false);
    registerUserNotification();

    // The key is tested first because reading a missing key from a constant JSON object is
    // undefined.
    if (options.is_object() && options.contains("remoteNotification")) {
        // Only an object has text keys; anything else is dropped.
        const auto& payload = options["remoteNotification"];
        if (payload.is_object()) pushInfo = payload;
        // Set for each launch from a remote notification, even when its payload was dropped and
        // pushInfo stays unset.
        reciveInExitApp = true;
    }

    clearNotificationsAndBadges(application);

    auto& audio = media::AudioSession::sharedInstance();
    // The category is chosen before the session is activated. A failure of either step is logged
    // and start-up goes on, since the application can run without sound.
    if (auto status = audio.setCategory(media::AudioSessionCategory::Playback); !status.ok()) {
        VLOG_ERROR("audio session category: {}", status.error().message);
    }
    if (auto status = audio.setActive(true); !status.ok()) {
        VLOG_ERROR("audio session activation: {}", status.error().message);
    }
    application.beginReceivingRemoteControlEvents();
    media::RemoteControlCenter::shared().beginReceivingRemoteControlEvents();
    return true;
}

void AppDelegate::registerUserNotification() {
    auto& application = ui::Application::shared();
    application.registerForRemoteNotifications();
    // The three flags combine to 7, one bit for each kind of notification.
    application.registerUserNotificationSettings(kNotificationTypes);
}

void AppDelegate::setupLogging() {
    vlog::Options options;
    options.systemLog = true;
    options.console = true;
    // The files lie in the caches folder, which iOS may empty when space runs short, so nothing
    // may depend on old logs being there.
    options.fileFolder = fnd::Paths::caches() / "Logs";
    options.filesKept = 7;
    vlog::setup(options);
}

void AppDelegate::applicationDidBecomeActive(ui::Application& application) {
    clearNotificationsAndBadges(application);

    auto& defaults = userDefaults();
    // The counts are requested only when the mark exists, the tab bar is installed and a member is
    // signed in. Otherwise the mark is written, so a first activation without it asks for nothing
    // and a later one can.
    if (defaults.stringForKey(kAppHasInitKey) && tabBarController && isLogin()) {
        std::weak_ptr<AppDelegate> weak = weak_from_this();
        // The answer may come after the delegate is gone, hence the weak pointer. No error handler
        // is passed, so nothing here changes the stored counts on a failure.
        API::Home::Index::getAllNum()->perform([weak](const ApiResult& answer) {
            if (auto self = weak.lock()) self->applyAllNumResult(answer.result);
        });
    } else {
        defaults.setString(kAppHasInitKey, "1");
        defaults.synchronize();
    }

    if (isPlay) {
        // The playing flag is set through a hook, separately from the player, so the player may be
        // missing while the flag is on. The button's image is refreshed in either case.
        if (auto& player = StoryPlayer::shareInstance().player) {
            player->pause();
            player->play();
        }
        StoryPlayButton::sharedInstance().transImage();
    }
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    auto& defaults = userDefaults();
    // Removing the mark makes the first activation of the next launch take the marking branch
    // again. The change is synchronized at once because the process is about to end.
    defaults.remove(kAppHasInitKey);
    defaults.synchronize();
}

bool AppDelegate::isLogin() const {
    return AppSession::sharedInstance().isSignedIn();
}

namespace {

// Hands the location service's fixes to the session, which keeps one fix per start.
class SessionLocationBridge final : public services::LocationDelegate {
public:
    void didUpdateUserLocation(const services::Coordinate& location) override {
        // Converts the service's coordinate into the session's own type, so that the session does
        // not depend on the location service.
        AppSession::sharedInstance().didUpdateUserLocation(
            LocationCoordinate{location.latitude, location.longitude});
    }
    void didFailToLocateUserWithError(const fnd::Error& error) override {
        // A failure is only logged; the session is not told and keeps whatever fix it has.
        VLOG_DEBUG("no location fix: {}", error.message);
    }
};

}  // namespace

void AppDelegate::installShellHooks() {
    // The hooks can outlive the delegate, so they hold it weakly: the tab bar hook then returns
    // null and the others do nothing. The delegate must already be owned by a shared pointer when
    // this runs, or the weak pointer would be empty from the start.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    AppShellHooks hooks;
    hooks.tabBarController = [weak]() -> std::shared_ptr<ui::TabBarController> {
        auto self = weak.lock();
        return self ? self->tabBarController : nullptr;
    };
    hooks.clearLastSelectedBabyInfo = [weak] {
        if (auto self = weak.lock()) self->lastSelectedBabyInfo.reset();
    };
    hooks.setIsPlay = [weak](bool play) {
        if (auto self = weak.lock()) self->isPlay = play;
    };
    hooks.openRoute = [](const std::string& route) { ui::Router::shared().open(route); };
    hooks.showProfileCompletion = pushProfileCompletionForm;
    hooks.resetStoryPlayback = resetStoryPlayback;
    hooks.resumeStoryPlayback = resumeStoryPlayback;
    // Static, so there is one bridge for the whole process and it stays alive while the service
    // may report to it. For the same reason the lambda below can use it without capturing it.
    static const auto locationBridge = std::make_shared<SessionLocationBridge>();
    hooks.locationServicesEnabled = [] {
        return services::LocationService::shared()->locationServicesEnabled();
    };
    hooks.requestWhenInUseAuthorization = [] {
        services::LocationService::shared()->requestWhenInUseAuthorization();
    };
    hooks.startUserLocationService = [] {
        const auto service = services::LocationService::shared();
        // The delegate is set before the service starts, so that the first fix already has a
        // receiver.
        service->setDelegate(locationBridge);
        service->startUserLocationService();
    };
    hooks.stopUserLocationService = [] { services::LocationService::shared()->stopUserLocationService(); };
    // The set is moved away here, so a new hook must be assigned above this line.
    AppShellHooks::install(std::move(hooks));
    DataBaseManager::installSessionHooks();
    ToolUntil::setWindowProvider([] { return appWindow(); });
    registerPhotoPicker();
}

void AppDelegate::initStyle() {
    auto& looks = ui::Appearance::shared();
    looks.button.exclusiveTouch = true;

    // Runs for each controller once its view has loaded. On iOS the back button takes its title
    // from the screen being returned to, so an empty title on each controller leaves just the
    // arrow.
    auto hooked =
        ui::ViewController::addHook(ui::ViewControllerHook::AfterViewDidLoad, [](ui::ViewController& c) {
            c.navigationItem().backBarButtonItem =
                ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::Plain);
        });
    // The comma joins the log line and the abort into one statement under the `if`. A refused hook
    // ends the process, since the screens would otherwise run without the behaviour set here.
    if (!hooked.ok()) VLOG_ERROR("view-controller hook refused: {}", hooked.error().message), std::abort();
    // The tab bar is hidden for pushed screens by default. The value is set right after the nib
    // initializer, so a controller can still change it later in its own set-up.
    hooked = ui::ViewController::addHook(ui::ViewControllerHook::AfterNibInitializer,
                                         [](ui::ViewController& c) { c.hidesBottomBarWhenPushed = true; });
    if (!hooked.ok()) VLOG_ERROR("view-controller hook refused: {}", hooked.error().message), std::abort();

    // One-by-one images are enough for plain colours, as the bars stretch or repeat them to their
    // own size.
    const gfx::Size line{1, 1};
    looks.tabBar.tintColor = gfx::Color::fromHex("808080");
    looks.tabBar.translucent = false;
    looks.tabBar.backgroundImage = gfx::Image::filled(gfx::Color::white(), line);
    looks.tabBar.shadowImage = gfx::Image::filled(gfx::Color::fromHex("D9D9D9"), line);
    looks.tabBarItem.selectedTitle.color = gfx::Color::fromHex("FBBD00");
    looks.barButtonItem.tintColor = gfx::Color::fromHex("FBBD00");
    looks.navigationBar.titleTextAttributes.font = gfx::Font::systemFont(18);
    looks.navigationBar.tintColor = gfx::Color::black();
    looks.navigationBar.barTintColor = gfx::Color::white();
    // The arrow and its transition mask are set as a pair, because UIKit expects a mask whenever a
    // custom back indicator is used.
    looks.navigationBar.backIndicatorImage = gfx::Image::named("backArrow");
    looks.navigationBar.backIndicatorTransitionMaskImage = gfx::Image::named("backArrow");
    looks.navigationBar.shadowImage = gfx::Image::filled(gfx::Color::fromHex("D9D9D9"), line);
}
