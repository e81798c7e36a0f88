// The social-sharing client: platforms registered with their ids, the test
// whether a platform's app is installed, sharing one web-page message whose
// completion later receives a success flag, the microblog's authorisation,
// and the URLs those apps answer with. Completions run on the main thread.
// shared() is the installed backend. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Result.h"

namespace services {

enum class SharePlatform { Messenger, QQ, Microblog };

// Where a message goes.
enum class ShareScene { MessengerChat, MessengerTimeline, QQFriend, QQZone, Microblog };

struct PlatformAccount {
    SharePlatform platform = SharePlatform::Messenger;
    std::string appId;
    std::string appKey;
    std::string appSecret;  // secret: never logged
    std::string redirectUrl;
};

struct WebPageMessage {
    ShareScene scene = ShareScene::MessengerChat;
    std::string title;
    std::string description;
    std::string thumbnail;  // encoded image bytes
    std::string url;
    // Microblog shares through the web only; secret: never logged.
    std::optional<std::string> accessToken;
};

struct AuthorizationAnswer {
    std::optional<nlohmann::json> answer;    // holds "access_token" on success
    std::optional<nlohmann::json> response;  // the server's response
    std::optional<fnd::Error> error;
};

class SharingClient {
public:
    using ShareCompletion = std::function<void(bool success)>;
    using AuthorizationCompletion = std::function<void(const AuthorizationAnswer&)>;

    virtual ~SharingClient() = default;

    static std::shared_ptr<SharingClient> shared();
    static void install(std::shared_ptr<SharingClient> backend);

    virtual void registerPlatform(const PlatformAccount& account) = 0;
    virtual bool isAppInstalled(const PlatformAccount& account) const = 0;
    // `completion` runs once, later.
    virtual void share(const WebPageMessage& message, ShareCompletion completion) = 0;
    virtual void authorize(SharePlatform platform, AuthorizationCompletion completion) = 0;
    // True when `url` is an answer of a registered platform's app.
    virtual bool handleOpenUrl(const std::string& url) = 0;
};

// The URL scheme a registered platform's app answers with.
std::string callbackSchemeOf(const PlatformAccount& account);

// Real run: no sharing app exists here; the installed set and the share
// outcome come from the settings. Logs the scene and sizes only: titles,
// descriptions and addresses may carry a child's name or an invitation.
class LoggingSharingClient final : public SharingClient,
                                   public std::enable_shared_from_this<LoggingSharingClient> {
public:
    LoggingSharingClient(std::set<std::string> installedAppIds, bool sharesSucceed)
        : installed_(std::move(installedAppIds)), sharesSucceed_(sharesSucceed) {}

    void registerPlatform(const PlatformAccount& account) override;
    bool isAppInstalled(const PlatformAccount& account) const override;
    void share(const WebPageMessage& message, ShareCompletion completion) override;
    void authorize(SharePlatform platform, AuthorizationCompletion completion) override;
    bool handleOpenUrl(const std::string& url) override;

private:
    std::set<std::string> installed_;
    bool sharesSucceed_;
    std::vector<PlatformAccount> registered_;
};

// Tests: records registrations, shares, authorisations and opened URLs; the
// test says which apps are installed and answers shares and authorisations.
class ScriptedSharingClient final : public SharingClient {
public:
    static std::shared_ptr<ScriptedSharingClient> installed();

    void setInstalled(SharePlatform platform, bool installed);

    void registerPlatform(const PlatformAccount& account) override { registered_.push_back(account); }
    bool isAppInstalled(const PlatformAccount& account) const override;
    void share(const WebPageMessage& message, ShareCompletion completion) override;
    void authorize(SharePlatform platform, AuthorizationCompletion completion) override;
    bool handleOpenUrl(const std::string& url) override;

    // Answer the oldest pending share / authorisation; false when none waits.
    bool answerShare(bool success);
    bool answerAuthorization(const AuthorizationAnswer& answer);

    const std::vector<PlatformAccount>& registrations() const { return registered_; }
    const std::vector<WebPageMessage>& shares() const { return shares_; }
    const std::vector<SharePlatform>& authorizations() const { return authorizations_; }
    const std::vector<std::string>& openedUrls() const { return opened_; }
    std::size_t pendingShareCount() const { return pendingShares_.size(); }
    int installedQueryCount() const { return installedQueries_; }

private:
    std::set<SharePlatform> installedPlatforms_;
    std::vector<PlatformAccount> registered_;
    std::vector<WebPageMessage> shares_;
    std::vector<ShareCompletion> pendingShares_;
    std::vector<SharePlatform> authorizations_;
    std::vector<AuthorizationCompletion> pendingAuthorizations_;
    std::vector<std::string> opened_;
    mutable int installedQueries_ = 0;
};

}  // namespace services
