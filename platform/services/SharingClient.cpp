/*
 * Supplies a logging and a scripted sharing client, plus the rules that tie a returned URL to a
 * registered account. Both clients keep the accounts they are given, and handleOpenUrl() compares
 * the URL's scheme with the one callbackSchemeOf() derives for each, so registration has to come
 * first. The logging client posts its outcomes to the main queue at once, while the scripted one
 * queues completions until the test answers them, oldest first.
 */
#include "services/SharingClient.h"

#include <algorithm>

#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {

detail::BackendSlot<SharingClient>& slot() {
    // Created on first use and deliberately never deleted, so late callers during shutdown still
    // find it. The logging client made here counts no app as installed and reports shares as
    // failed.
    static auto* s = new detail::BackendSlot<SharingClient>(
        "services.SharingClient",
        []() -> std::shared_ptr<SharingClient> {
            return std::make_shared<LoggingSharingClient>(std::set<std::string>{}, false);
        },
        []() -> std::shared_ptr<SharingClient> { return std::make_shared<ScriptedSharingClient>(); });
    return *s;
}

const char* sceneName(ShareScene scene) {
    // Without a default case, compilers that check enum switches can point out a scene added later
    // and not named here.
    switch (scene) {
        case ShareScene::MessengerChat:
            return "messenger chat";
        case ShareScene::MessengerTimeline:
            return "messenger timeline";
        case ShareScene::QQFriend:
            return "QQ friend";
        case ShareScene::QQZone:
            return "QQ zone";
        case ShareScene::Microblog:
            return "microblog";
    }
    return "unknown";
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : lower(url.substr(0, colon));
}

}  // namespace

std::shared_ptr<SharingClient> SharingClient::shared() {
    return slot().get();
}
void SharingClient::install(std::shared_ptr<SharingClient> backend) {
    slot().install(std::move(backend));
}

// Messenger uses the bare app id, the others a prefix: QQ with id "12AB" gives "qq12ab", and
// Microblog without an app id but with key "77" gives "wb77". The result is lower case to match
// schemeOf(). A Messenger account without an app id gives an empty string.
std::string callbackSchemeOf(const PlatformAccount& account) {
    switch (account.platform) {
        case SharePlatform::Messenger:
            return lower(account.appId);
        case SharePlatform::QQ:
            return "qq" + lower(account.appId);
        case SharePlatform::Microblog:
            return "wb" + lower(account.appId.empty() ? account.appKey : account.appId);
    }
    return {};
}

void LoggingSharingClient::registerPlatform(const PlatformAccount& account) {
    registered_.push_back(account);
    VLOG_INFO("sharing: platform {} registered", static_cast<int>(account.platform));
}

bool LoggingSharingClient::isAppInstalled(const PlatformAccount& account) const {
    const std::string& id = account.appId.empty() ? account.appKey : account.appId;
    // An id given by the caller decides alone; the registered accounts are then not consulted.
    if (!id.empty()) return installed_.count(id) > 0;
    // Asked without an id: the platform's app, as registered at start-up.
    for (const auto& r : registered_) {
        if (r.platform != account.platform) continue;
        const std::string& registeredId = r.appId.empty() ? r.appKey : r.appId;
        // With "k1" in the installed set and a Microblog account registered under key "k1" and no
        // app id, asking with just the platform returns true. The search goes on past accounts
        // that do not match, since a platform may be registered more than once.
        if (!registeredId.empty() && installed_.count(registeredId) > 0) return true;
    }
    return false;
}

void LoggingSharingClient::share(const WebPageMessage& message, ShareCompletion completion) {
    VLOG_INFO("sharing: web page to {} (thumbnail {} bytes) — no sharing app here, reported as {}",
              sceneName(message.scene), message.thumbnail.size(), sharesSucceed_ ? "sent" : "failed");
    // The outcome is copied into the block, which does not refer to the client, so the completion
    // still runs if another backend is installed first.
    dispatch::main().async([completion = std::move(completion), ok = sharesSucceed_] {
        if (completion) completion(ok);
    });
}

void LoggingSharingClient::authorize(SharePlatform platform, AuthorizationCompletion completion) {
    VLOG_INFO("sharing: authorisation for platform {} is not available here", static_cast<int>(platform));
    dispatch::main().async([completion = std::move(completion)] {
        if (completion)
            completion(AuthorizationAnswer{std::nullopt, std::nullopt,
                                           fnd::makeError("sharing", -1, "authorisation is not available")});
    });
}

bool LoggingSharingClient::handleOpenUrl(const std::string& url) {
    const auto scheme = schemeOf(url);
    // The check for an empty scheme keeps a URL without one from matching a Messenger account
    // whose app id is empty.
    return !scheme.empty() &&
           std::any_of(registered_.begin(), registered_.end(),
                       [&](const PlatformAccount& a) { return callbackSchemeOf(a) == scheme; });
}

std::shared_ptr<ScriptedSharingClient> ScriptedSharingClient::installed() {
    return std::dynamic_pointer_cast<ScriptedSharingClient>(SharingClient::shared());
}

void ScriptedSharingClient::setInstalled(SharePlatform platform, bool installed) {
    if (installed) {
        installedPlatforms_.insert(platform);
    } else {
        installedPlatforms_.erase(platform);
    }
}

// Goes by platform alone and ignores the ids in the account, unlike the logging client. Each query
// is counted, hence the mutable counter in a const method.
bool ScriptedSharingClient::isAppInstalled(const PlatformAccount& account) const {
    ++installedQueries_;
    return installedPlatforms_.count(account.platform) > 0;
}

void ScriptedSharingClient::share(const WebPageMessage& message, ShareCompletion completion) {
    shares_.push_back(message);
    pendingShares_.push_back(std::move(completion));
}

void ScriptedSharingClient::authorize(SharePlatform platform, AuthorizationCompletion completion) {
    authorizations_.push_back(platform);
    pendingAuthorizations_.push_back(std::move(completion));
}

bool ScriptedSharingClient::handleOpenUrl(const std::string& url) {
    // Recorded before matching, so URLs that no registered account claims also appear in
    // openedUrls().
    opened_.push_back(url);
    const auto scheme = schemeOf(url);
    return !scheme.empty() &&
           std::any_of(registered_.begin(), registered_.end(),
                       [&](const PlatformAccount& a) { return callbackSchemeOf(a) == scheme; });
}

bool ScriptedSharingClient::answerShare(bool success) {
    if (pendingShares_.empty()) return false;
    auto completion = std::move(pendingShares_.front());
    // Taken off the queue before it runs, so a completion that shares again or calls answerShare()
    // finds the queue already up to date. A null completion still uses up its turn and counts as
    // answered.
    pendingShares_.erase(pendingShares_.begin());
    if (completion) completion(success);
    return true;
}

bool ScriptedSharingClient::answerAuthorization(const AuthorizationAnswer& answer) {
    if (pendingAuthorizations_.empty()) return false;
    auto completion = std::move(pendingAuthorizations_.front());
    // Removed before the call for the same reason as in answerShare(): the completion may start
    // another authorisation.
    pendingAuthorizations_.erase(pendingAuthorizations_.begin());
    if (completion) completion(answer);
    return true;
}

}  // namespace services
