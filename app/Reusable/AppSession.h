// The application's one session: who is signed in (the stored `User`, its token and
// Hx password in the secure store), the last phone number, the member and account
// information as last fetched, one location fix per start, the network's reachability
// (cancel every request when it goes; restart the upload queue and a playing story
// when it returns) and the sign-out clean-up. Main thread, except user() which the
// header builder may read from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/User.h"
#include "foundation/Observable.h"
#include "foundation/Result.h"
#include "json/Json.h"
#include "net/Reachability.h"
#include "net/Session.h"

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

class AppSession : public std::enable_shared_from_this<AppSession> {
public:
    // Names of the secure items.
    static constexpr const char* kAuthSecretName = "com.Orsabe.Tamzuko.user.auth";
    static constexpr const char* kHxPwdSecretName = "com.Orsabe.Tamzuko.user.hx.pwd";
    // A member whose secrets cannot be written (a full disk) stays signed in for the run; the
    // member is told once, and the secrets are written again this often until they are.
    static constexpr const char* kStorageFullMessage = "手机存储空间不足，请及时清理";
    static constexpr double kStorageFullFlashSeconds = 2.0;
    static constexpr double kSecretRewriteSeconds = 30.0;

    static AppSession& sharedInstance();

    std::shared_ptr<net::Reachability> reachabilityManager;  // absent when no host is set
    fnd::Observable<std::optional<double>> longitude;
    fnd::Observable<std::optional<double>> latitude;
    std::optional<json::Value> userInfo;     // memory only
    std::optional<json::Value> accountInfo;  // memory only

    // Decoded anew on every read; assign a changed member back to keep the change.
    [[nodiscard]] std::optional<User> user() const;
    void setUser(const std::optional<User>& member);
    [[nodiscard]] std::optional<std::string> LasetPhone() const;
    void setLasetPhone(const std::optional<std::string>& phone);
    // A member is stored and its token is present and not empty.
    [[nodiscard]] bool isSignedIn() const;

    void refreshUserInfo();
    void initLocation();
    void startLocation();
    // Callbacks of the location service. An update without a location is ignored.
    void didUpdateUserLocation(const std::optional<LocationCoordinate>& location);
    void didFailToLocateUserWithError(const fnd::Error& error);

    // Signs out against the server and locally, then opens "login/2". Only while
    // signed in: answers that arrive afterwards (or together) change nothing.
    void userLogout();
    // The local sign-out alone; keeps the last phone, the account information, the
    // location fix and the device id.
    void clearInfo();

    // The monitor the session makes at construction (tests install a scripted one).
    using ReachabilityFactory = std::function<std::shared_ptr<net::Reachability>()>;
    static void setReachabilityFactoryForTesting(ReachabilityFactory factory);

    AppSession();
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

private:
    void start();
    void reachabilityChanged(net::ReachabilityStatus status);

    net::TaskIdentifier sparedLogoutTask_ = 0;
};
