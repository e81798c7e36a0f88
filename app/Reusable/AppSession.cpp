/*
 * Keeps one process-wide session whose member is stored in two places: an archive without secrets
 * in the user defaults, and the token and Hx password in the secure store. user() joins the two
 * and setUser() splits them, so isSignedIn() and the sign-out see what was last stored. Network
 * changes arrive through the monitor's callback, which cancels requests or restarts work through
 * the AppShellHooks. Sign-out first sends the logout request, then clears local state while
 * sparing that one task, and finally opens the login route. A failed secret write starts a
 * repeating rewrite that ends when both stores have been written.
 */
#include "Reusable/AppSession.h"

#include <mutex>

#include "Reusable/API.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/Constants.h"
#include "Reusable/RequestClient.h"
#include "Reusable/ResponseCache.h"
#include "Reusable/Settings.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SecureStore.h"
#include "foundation/Testing.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "media/RemoteControl.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Window.h"

namespace {

// The mutex guards both the instance and the factory that makes its monitor.
struct SessionStorage {
    std::mutex mutex;
    std::shared_ptr<AppSession> instance;
    AppSession::ReachabilityFactory factory;
};

// A function-local static, so it is ready even when a static initializer such as the one below
// reaches it first.
SessionStorage& storage() {
    static SessionStorage s;
    return s;
}

// Gives null when no host is configured; start() then returns at once and the session runs without
// network callbacks.
std::shared_ptr<net::Reachability> defaultReachability() {
    const Settings& s = Settings::current();
    if (s.reachabilityHost.empty()) return nullptr;
    return net::Reachability::forHost(s.reachabilityHost, s.reachabilityPort);
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.AppSession", [] {
        auto& s = storage();
        std::shared_ptr<AppSession> old;
        {
            std::lock_guard lock(s.mutex);
            // The old session is moved out under the lock but released when the lambda ends, so
            // neither stopMonitoring() nor the destructor runs with the mutex held.
            old = std::move(s.instance);
            // Under test a real probe would report the loopback port it happens to find;
            // a scripted monitor reports only what the test says.
            s.factory = [] { return net::Reachability::scriptedForTesting(); };
        }
        if (old && old->reachabilityManager) old->reachabilityManager->stopMonitoring();
    });
    return true;
}();

// Secrets kept for the run that their file does not hold yet (main thread).
struct UnwrittenSecrets {
    bool told = false;      // the member was told the storage is full
    bool retrying = false;  // a rewrite is scheduled
};

UnwrittenSecrets& unwrittenSecrets() {
    static UnwrittenSecrets state;
    return state;
}

[[maybe_unused]] const bool gUnwrittenReset = [] {
    fnd::registerTestingReset("app.AppSession.unwrittenSecrets", [] { unwrittenSecrets() = {}; });
    return true;
}();

// Each failed attempt schedules the next one, so a single chain of timers runs until both stores
// report success.
void scheduleSecretRewrite() {
    dispatch::main().after(AppSession::kSecretRewriteSeconds, [] {
        // The defaults are synchronized before the condition is tested; inside it, the short
        // circuit of || would skip them whenever the secure store failed.
        auto& state = unwrittenSecrets();
        // The member's archive lies in the defaults, which may have missed the same write.
        const bool defaults = fnd::UserDefaults::standard().synchronize();
        if (!fnd::SecureStore::standard().synchronize() || !defaults) return scheduleSecretRewrite();
        VLOG_INFO("secure store written again");
        // Clears both flags, so a later write failure tells the member again and starts a new
        // chain.
        state = {};
    });
}

// An absent value removes the item. Success returns early; a failure is logged, flashed once and
// retried. Setting the token and the password on a full disk fails twice, yet gives one message
// and one rewrite chain, because the first failure sets both flags.
void storeSecret(const char* name, const std::optional<std::string>& value) {
    auto& store = fnd::SecureStore::standard();
    fnd::Status status = value ? store.store(name, *value) : store.remove(name);
    if (status.ok()) return;
    // The store keeps the change for the run; its file keeps the last whole write.
    VLOG_ERROR("secure store {} failed: {}", name, status.error().message);
    auto& state = unwrittenSecrets();
    if (!state.told) {
        state.told = true;
        if (auto window = ui::Application::shared().keyWindow())
            ui::Hud::flash(window, AppSession::kStorageFullMessage, AppSession::kStorageFullFlashSeconds);
    }
    if (!state.retrying) {
        state.retrying = true;
        scheduleSecretRewrite();
    }
}

}  // namespace

// Makes the session on first use. The monitor factory runs with the mutex held, so it must not
// call back into sharedInstance(): std::mutex cannot be locked twice by one thread.
AppSession& AppSession::sharedInstance() {
    auto& s = storage();
    std::shared_ptr<AppSession> made;
    {
        std::lock_guard lock(s.mutex);
        if (s.instance) return *s.instance;
        made = std::make_shared<AppSession>();
        made->reachabilityManager = s.factory ? s.factory() : defaultReachability();
        s.instance = made;
    }
    // Started after the lock is released, so a callback that fires during start() can ask for the
    // shared session without blocking on itself.
    made->start();
    return *made;
}

// Takes effect when the next session is made; an existing one keeps its monitor.
void AppSession::setReachabilityFactoryForTesting(ReachabilityFactory factory) {
    auto& s = storage();
    std::lock_guard lock(s.mutex);
    s.factory = std::move(factory);
}

AppSession::AppSession() = default;

// The monitor is shared and may outlive the session, so its handler is detached here.
AppSession::~AppSession() {
    if (reachabilityManager) reachabilityManager->onStatusChange = nullptr;
}

// Separate from the constructor because weak_from_this() yields nothing until a shared_ptr owns
// the object. The weak capture keeps the monitor, which the session owns, from owning the session
// in return.
void AppSession::start() {
    if (!reachabilityManager) return;
    std::weak_ptr<AppSession> weak = weak_from_this();
    reachabilityManager->onStatusChange = [weak](net::ReachabilityStatus status) {
        if (auto self = weak.lock()) self->reachabilityChanged(status);
    };
    reachabilityManager->startMonitoring();
}

void AppSession::reachabilityChanged(net::ReachabilityStatus status) {
    switch (status) {
        case net::ReachabilityStatus::Unknown:
            return;
        case net::ReachabilityStatus::NotReachable:
            VLOG_DEBUG("Network NotReachable");
            // Both clients have their own session manager, so each one is cancelled separately.
            cancelAllTasks(*baseClient().sessionManager);
            cancelAllTasks(*backgroundClient().sessionManager);
            return;
        case net::ReachabilityStatus::ReachableViaWiFi:
        case net::ReachabilityStatus::ReachableViaWWAN: {
            // Runs whether or not a member is signed in; the upload queue and the story below need
            // one.
            AppShellHooks::current().ensureDatabaseOwner();
            VLOG_DEBUG(status == net::ReachabilityStatus::ReachableViaWiFi ? "Network EthernetOrWiFi"
                                                                           : "Network WWAN");
            if (!isSignedIn()) return;
            AppShellHooks::current().startPost();
            AppShellHooks::current().resumeStoryPlayback();
            return;
        }
    }
}

// ---- member storage ----------------------------------------------------------

std::optional<User> AppSession::user() const {
    auto archive = fnd::UserDefaults::standard().archived(userKey);
    if (!archive) return std::nullopt;
    auto member = User::initWithCoder(*archive);
    if (!member) return std::nullopt;
    // The archive written by setUser() holds no secrets, so the token and password are put back
    // from the secure store.
    auto& store = fnd::SecureStore::standard();
    // An older archive may still carry its secrets; the secure store wins when it has them.
    if (auto token = store.read(kAuthSecretName)) member->auth = std::move(token);
    if (auto pwd = store.read(kHxPwdSecretName)) {
        // A stored password needs an Hx to sit in; one made from an empty object serves when the
        // archive had none.
        if (!member->hx) member->hx = Hx::initWithJson(json::Value::object());
        member->hx->pwd = std::move(pwd);
    }
    return member;
}

// A member without a token or password has the stored item removed, so a previous member's secret
// cannot be merged into the new one by user().
void AppSession::setUser(const std::optional<User>& member) {
    auto& defaults = fnd::UserDefaults::standard();
    if (!member) {
        defaults.remove(userKey);
        storeSecret(kAuthSecretName, std::nullopt);
        storeSecret(kHxPwdSecretName, std::nullopt);
        return;
    }
    storeSecret(kAuthSecretName, member->auth);
    storeSecret(kHxPwdSecretName, member->hx ? member->hx->pwd : std::nullopt);
    // The secrets are stripped from a copy, which leaves the caller's member whole.
    User archived = *member;
    archived.auth.reset();
    if (archived.hx) archived.hx->pwd.reset();
    defaults.setArchived(userKey, archived.encodeWithCoder());
}

std::optional<std::string> AppSession::LasetPhone() const {
    return fnd::UserDefaults::standard().stringForKey(lastPhoneKey);
}

void AppSession::setLasetPhone(const std::optional<std::string>& phone) {
    auto& defaults = fnd::UserDefaults::standard();
    if (phone) {
        defaults.setString(lastPhoneKey, *phone);
    } else {
        defaults.remove(lastPhoneKey);
    }
}

// Decodes the archive and reads the secure store on each call, so the answer changes as soon as
// setUser() returns.
bool AppSession::isSignedIn() const {
    auto member = user();
    return member && member->auth && !member->auth->empty();
}

// ---- member information -------------------------------------------------------

void AppSession::refreshUserInfo() {
    // An answer that arrives after the session is gone is dropped. Otherwise userInfo is set
    // before the notification, so observers can read the new value.
    std::weak_ptr<AppSession> weak = weak_from_this();
    API::Center::User::getUserInfo()->perform([weak](const ApiResult& answer) {
        auto self = weak.lock();
        if (!self) return;
        self->userInfo = answer.result;
        fnd::NotificationCenter::defaultCenter().post("updateUserInfo");
    });
}

// ---- location -----------------------------------------------------------------

void AppSession::initLocation() {
    if (AppShellHooks::current().locationServicesEnabled())
        AppShellHooks::current().requestWhenInUseAuthorization();
}

void AppSession::startLocation() {
    AppShellHooks::current().startUserLocationService();
}

void AppSession::didUpdateUserLocation(const std::optional<LocationCoordinate>& location) {
    if (!location) return;
    latitude.set(location->latitude);
    longitude.set(location->longitude);
    // One fix is enough: the service is stopped after the first update that carries a location.
    AppShellHooks::current().stopUserLocationService();
}

void AppSession::didFailToLocateUserWithError(const fnd::Error&) {
    VLOG_DEBUG("didFailToLocateUserWithError");
}

// ---- sign-out -----------------------------------------------------------------

void AppSession::userLogout() {
    // A second call finds the token already removed and returns, so several failing answers lead
    // to one sign-out.
    if (!isSignedIn()) return;
    auto handle = API::Passport::User::logout()->perform([](const ApiResult&) {}, [](const APIError&) {});
    // The logout request is spared by the clean-up's cancel-all so that the server learns
    // of the sign-out and drops the token; its answer cannot sign out again (see above).
    if (auto task = std::dynamic_pointer_cast<TaskRequestHandle>(handle); task && task->task()) {
        sparedLogoutTask_ = task->task()->taskIdentifier();
    }
    // Must follow the logout request, since it removes the stored token, and must follow the saved
    // task identifier, which it passes to the cancel-all.
    clearInfo();
    // Back to its resting value, so a later clearInfo() does not spare an old identifier.
    sparedLogoutTask_ = 0;
    AppShellHooks::current().openRoute("login/2");
}

void AppSession::clearInfo() {
    auto& hooks = AppShellHooks::current();
    hooks.clearLastSelectedBabyInfo();
    ui::Application::shared().endReceivingRemoteControlEvents();
    media::RemoteControlCenter::shared().endReceivingRemoteControlEvents();
    // The player, its floating button and the member's microblog account for sharing.
    hooks.resetStoryPlayback();
    hooks.setIsPlay(false);
    setUser(std::nullopt);
    userInfo.reset();
    ResponseCache::sharedCache().removeAllObjects();
    // Only the base client's cancel-all takes the spared identifier; after a direct clearInfo() it
    // is 0.
    cancelAllTasks(*baseClient().sessionManager, sparedLogoutTask_);
    cancelAllTasks(*backgroundClient().sessionManager);
    // Observation ends before the records are cleared, so it is not running while they disappear.
    hooks.stopDatabaseObservation();
    hooks.clearDatabase();
    // A relation a reminder left for the next invitation belongs to this member's visit.
    userDefaults().remove("retationId");
    userDefaults().remove("retationName");
}
