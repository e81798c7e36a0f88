/*
 * Moves the application through its states and passes outside events to the delegate. Lifecycle
 * changes call the delegate first and then post the matching notification, so observers run after
 * the delegate. Opening a notification from outside goes through openFromOutside, which delivers
 * it and then activates the app. Scheduled local notifications wait in a map by id until their
 * timer calls fire, which hands them to the delegate or moves them to the delivered list, where
 * openDeliveredLocalNotification takes them out.
 */
#include "ui/Application.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    static Application* a = [] {
        auto* created = new Application;
        fnd::registerTestingReset("ui.Application", [] { Application::shared().resetForTesting(); });
        return created;
    }();
    return *a;
}

// Timers are stopped before the members are replaced: ids start again at 1 afterwards, so a timer
// left running could carry the id of a new notification.
void Application::resetForTesting() {
    for (auto& [id, s] : scheduled_) {
        if (s.timer) s.timer->invalidate();
    }
    *this = Application();
}

// The delegate hears of the launch while the state is Inactive. Its answer is only passed back:
// the app becomes active even when it is false.
bool Application::launch(const nlohmann::json& options) {
    VELMOR_ASSERT_MAIN_THREAD();
    state_ = ApplicationState::Inactive;
    bool ok = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    becomeActive();
    return ok;
}

void Application::becomeActive() {
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    fnd::NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    // Called before the state changes, so an app that was in front still reads Active here and in
    // the observers of the resignation.
    if (delegate_) delegate_->applicationWillResignActive(*this);
    fnd::NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Inactive;
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    fnd::NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    fnd::NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    fnd::NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
}

bool Application::deliverOpenURL(const std::string& url, const std::string& source,
                                 const nlohmann::json& annotation) {
    return delegate_ ? delegate_->openURL(*this, url, source, annotation) : false;
}

void Application::deliverRemoteNotification(const nlohmann::json& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

// An active app resigns first, one in the background comes to the foreground first, and an
// inactive one goes straight to the delivery.
template <typename Deliver>
void Application::openFromOutside(Deliver deliver) {
    if (state_ == ApplicationState::Background) {
        state_ = ApplicationState::Inactive;
        if (delegate_) delegate_->applicationWillEnterForeground(*this);
        fnd::NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
    } else if (state_ == ApplicationState::Active) {
        if (delegate_) delegate_->applicationWillResignActive(*this);
        fnd::NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
        state_ = ApplicationState::Inactive;
    }
    deliver();
    becomeActive();
}

void Application::openRemoteNotification(const nlohmann::json& userInfo) {
    openFromOutside([&] {
        if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
    });
}

bool Application::openDeliveredLocalNotification(std::size_t index) {
    if (index >= delivered_.size()) return false;
    // Taken out before the delegate runs, which then sees the list without it. Later entries move
    // down: after opening index 0 of three, the old index 1 is index 0.
    LocalNotification n = std::move(delivered_[index]);
    delivered_.erase(delivered_.begin() + static_cast<std::ptrdiff_t>(index));
    openFromOutside([&] {
        if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
    });
    return true;
}

void Application::deliverBackgroundFetch(BackgroundFetchCompletion completion) {
    if (delegate_) {
        delegate_->performFetchWithCompletionHandler(*this, std::move(completion));
    } else if (completion) {
        // Without a delegate the caller still gets an answer; an empty function is skipped because
        // calling one throws.
        completion(BackgroundFetchResult::NoData);
    }
}

void Application::deliverDeviceToken(const std::vector<std::uint8_t>& token) {
    if (delegate_) delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRemoteRegistrationFailure(const fnd::Error& error) {
    if (delegate_) delegate_->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

// Null clears the key window. A window already listed keeps its place when it is made key again.
void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
    std::erase_if(windows_, [](const std::weak_ptr<Window>& w) { return w.expired(); });
    if (window && std::none_of(windows_.begin(), windows_.end(),
                               [&](const std::weak_ptr<Window>& w) { return w.lock() == window; }))
        windows_.push_back(window);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& w : windows_)
        if (auto window = w.lock()) alive.push_back(std::move(window));
    return alive;
}

void Application::scheduleLocalNotification(LocalNotification n) {
    std::size_t id = nextScheduled_++;
    // A date already past gives 0, not a negative delay: with the clock at 90, a date of 100 waits
    // 10 seconds and one of 80 waits 0. Must be read before n is moved into the map.
    double delay = std::max(0.0, n.fireDate.timeIntervalSince1970() - fnd::Clock::current().unixNow());
    auto timer = fnd::Timer::scheduled(delay, fnd::Timer::Repeat::Once,
                                       [id](fnd::Timer&) { Application::shared().fire(id); });
    scheduled_[id] = Scheduled{std::move(n), std::move(timer)};
}

void Application::fire(std::size_t id) {
    auto it = scheduled_.find(id);
    if (it == scheduled_.end()) return;
    LocalNotification n = std::move(it->second.notification);
    // Erased before the delegate is called, so the delegate may schedule or cancel notifications
    // without harm to the iterator used here.
    scheduled_.erase(it);
    if (state_ == ApplicationState::Active) {
        if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
        return;
    }
    // A badge number of 0 leaves the present badge as it is.
    if (n.applicationIconBadgeNumber != 0) badge_ = n.applicationIconBadgeNumber;
    delivered_.push_back(std::move(n));
}

void Application::cancelAllLocalNotifications() {
    for (auto& [id, s] : scheduled_) {
        if (s.timer) s.timer->invalidate();
    }
    scheduled_.clear();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
    std::vector<LocalNotification> out;
    for (const auto& [id, s] : scheduled_) out.push_back(s.notification);
    return out;
}

bool Application::canOpenURL(const std::string& url) const {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" ||
           std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    opened_.push_back(url);
    return true;
}

}  // namespace ui
