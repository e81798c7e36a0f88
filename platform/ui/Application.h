// The application: its delegate and lifecycle (launch, activation,
// resignation, background, foreground, termination), outside events (open
// URL, remote and local notifications, device token), the key window, the
// icon badge, local notifications scheduled on the clock, the remote-control
// flag and the status bar. Outside events come in through the deliver/enter
// methods, which the run and the tests call. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "foundation/Timer.h"
#include "ui/ViewController.h"

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };

// What a background fetch reports to the system.
enum class BackgroundFetchResult { NewData, NoData, Failed };
using BackgroundFetchCompletion = std::function<void(BackgroundFetchResult)>;

// The sound name that asks for the system's default notification sound.
inline constexpr const char* kLocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

struct LocalNotification {
    fnd::Date fireDate;
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    std::int64_t applicationIconBadgeNumber = 0;
    nlohmann::json userInfo;
};

inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application&, const nlohmann::json& /*options*/) {
        return true;
    }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const nlohmann::json& /*annotation*/) {
        return false;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                  const std::vector<std::uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const fnd::Error&) {}
    virtual void didReceiveRemoteNotification(Application&, const nlohmann::json& /*userInfo*/) {}
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void performFetchWithCompletionHandler(Application&, BackgroundFetchCompletion completion) {
        if (completion) completion(BackgroundFetchResult::NoData);
    }
};

class Application {
public:
    static Application& shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    ApplicationState state() const { return state_; }

    // --- lifecycle, driven by the run or a test ---------------------------------
    // Calls didFinishLaunching, then becomes active.
    bool launch(const nlohmann::json& options = nullptr);
    void enterBackground();  // resign active, then background
    void enterForeground();  // foreground, then active
    void terminate();
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = "",
                        const nlohmann::json& annotation = nullptr);
    // Arrives at the current state (active: in front; background: not opened).
    void deliverRemoteNotification(const nlohmann::json& userInfo);
    // The member opened a notification from outside: the delegate hears of it while
    // inactive (coming from the background, or over the app in front), then the app
    // becomes active.
    void openRemoteNotification(const nlohmann::json& userInfo);
    // The member opened a shown local notification (index into delivered ones), as
    // above; false when there is none at that index.
    bool openDeliveredLocalNotification(std::size_t index = 0);
    void deliverBackgroundFetch(BackgroundFetchCompletion completion);
    void deliverDeviceToken(const std::vector<std::uint8_t>& token);
    void deliverRemoteRegistrationFailure(const fnd::Error& error);

    // --- windows ----------------------------------------------------------------
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // The windows made key that are still alive, in the order they were first made key. The
    // application holds them weakly: whoever made a window keeps it (the app its main window),
    // and a window nobody holds goes with its views and controllers.
    std::vector<std::shared_ptr<Window>> windows() const;

    // --- requests the app makes, recorded ----------------------------------------
    std::int64_t applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(std::int64_t n) { badge_ = n; }
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    int remoteRegistrationCount() const { return remoteRegistrations_; }
    void registerUserNotificationSettings(std::uint32_t types) { notificationTypes_ = types; }
    std::uint32_t userNotificationTypes() const { return notificationTypes_; }
    // The notification fires at its date: an active app's delegate hears of it;
    // otherwise it is delivered (shown) and its badge number applied.
    void scheduleLocalNotification(LocalNotification notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    const std::vector<LocalNotification>& deliveredLocalNotifications() const { return delivered_; }
    void beginReceivingRemoteControlEvents() { remoteControl_ = true; }
    void endReceivingRemoteControlEvents() { remoteControl_ = false; }
    bool isReceivingRemoteControlEvents() const { return remoteControl_; }
    bool canOpenURL(const std::string& url) const;
    // Outgoing: recorded; only http, https and registered schemes open.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    void registerOpenableScheme(std::string scheme) { schemes_.push_back(std::move(scheme)); }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) {
        statusBarStyle_ = style, statusBarAnimated_ = animated;
    }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) {
        statusBarHidden_ = hidden, statusBarAnimated_ = animated;
    }
    bool lastStatusBarChangeAnimated() const { return statusBarAnimated_; }
    // The status bar's network activity spinner: a flag the renderer draws.
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
    // The status bar's frame height: 20 points, 40 while a call (or another double-height
    // indicator) shows, 0 while hidden.
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kInCallStatusBarHeight = 40;
    double statusBarHeight() const {
        if (statusBarHidden_) return 0;
        return inCallStatusBar_ ? kInCallStatusBarHeight : kStatusBarHeight;
    }
    bool isInCallStatusBar() const { return inCallStatusBar_; }
    void setInCallStatusBar(bool inCall) { inCallStatusBar_ = inCall; }

    void resetForTesting();

private:
    struct Scheduled {
        LocalNotification notification;
        std::shared_ptr<fnd::Timer> timer;
    };
    void fire(std::size_t id);
    void becomeActive();
    template <typename Deliver>
    void openFromOutside(Deliver deliver);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::weak_ptr<Window>> windows_;
    std::int64_t badge_ = 0;
    int remoteRegistrations_ = 0;
    std::uint32_t notificationTypes_ = 0;
    std::map<std::size_t, Scheduled> scheduled_;
    std::size_t nextScheduled_ = 1;
    std::vector<LocalNotification> delivered_;
    bool remoteControl_ = false;
    bool networkActivity_ = false;
    std::vector<std::string> opened_;
    std::vector<std::string> schemes_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool statusBarAnimated_ = false;
    bool inCallStatusBar_ = false;
};

}  // namespace ui
