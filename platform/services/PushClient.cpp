/*
 * Provides two push clients that stand in for a real service and the slot through which callers
 * reach one of them. The logging client answers start() by itself, with a registration posted to
 * the main queue when a client id was configured. The scripted client stays silent after start()
 * until one of its deliver methods pushes an event to the delegate. Both hold the delegate weakly,
 * so its owner must keep it alive to receive events.
 */
#include "services/PushClient.h"

#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<PushClient>& slot() {
    // Allocated once, on the first call, and never deleted, so the slot stays usable even while
    // other static objects are being destroyed. The logging client made here has an empty client
    // id and so never registers.
    static auto* s = new detail::BackendSlot<PushClient>(
        "services.PushClient",
        []() -> std::shared_ptr<PushClient> { return std::make_shared<LoggingPushClient>(""); },
        []() -> std::shared_ptr<PushClient> { return std::make_shared<ScriptedPushClient>(); });
    return *s;
}
}  // namespace

std::shared_ptr<PushClient> PushClient::shared() {
    return slot().get();
}
void PushClient::install(std::shared_ptr<PushClient> backend) {
    slot().install(std::move(backend));
}

void LoggingPushClient::start(const PushCredentials& credentials,
                              std::weak_ptr<PushClientDelegate> delegate) {
    delegate_ = std::move(delegate);
    VLOG_INFO("push client started for app {}", credentials.appId);
    if (configuredClientId_.empty()) return;
    // Registration arrives after start() has returned, as a service's answer would. The block
    // holds the client weakly, so a client released in the meantime is not kept alive and nothing
    // is delivered. This needs the client to be owned by a shared_ptr.
    dispatch::main().async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Set before the delegate call, so that a delegate asking for clientId() inside the
        // callback already gets the new id.
        self->clientId_ = self->configuredClientId_;
        if (auto d = self->delegate_.lock()) d->pushClientDidRegister(self->clientId_);
    });
}

void LoggingPushClient::registerDeviceToken(const std::string& deviceToken) {
    VLOG_INFO("push client: device token handed over ({} characters)", deviceToken.size());
}

void LoggingPushClient::resetBadge() {
    VLOG_DEBUG("push client: badge reset");
}
void LoggingPushClient::setBackgroundMode(bool enabled) {
    VLOG_DEBUG("push client: background mode {}", enabled);
}
void LoggingPushClient::resume() {
    VLOG_DEBUG("push client: resumed");
}

std::shared_ptr<ScriptedPushClient> ScriptedPushClient::installed() {
    return std::dynamic_pointer_cast<ScriptedPushClient>(PushClient::shared());
}

void ScriptedPushClient::start(const PushCredentials& credentials,
                               std::weak_ptr<PushClientDelegate> delegate) {
    starts_.push_back(credentials);
    delegate_ = std::move(delegate);
}

// Gives the deliver methods a strong reference, which keeps the delegate alive for the length of
// the call. Null means either that start() was never called or that the delegate is gone.
std::shared_ptr<PushClientDelegate> ScriptedPushClient::delegate() const {
    return starts_.empty() ? nullptr : delegate_.lock();
}

bool ScriptedPushClient::deliverRegistration(const std::string& clientId) {
    auto d = delegate();
    if (!d) return false;
    // The id is kept only when a delegate is there to hear of it; a delivery that returns false
    // leaves clientId() unchanged.
    clientId_ = clientId;
    d->pushClientDidRegister(clientId);
    return true;
}

bool ScriptedPushClient::deliverFailure(const fnd::Error& error) {
    auto d = delegate();
    if (!d) return false;
    d->pushClientDidFail(error);
    return true;
}

bool ScriptedPushClient::deliverPayload(const nlohmann::json& payload, bool offline) {
    auto d = delegate();
    if (!d) return false;
    d->pushClientDidReceivePayload(payload, offline);
    return true;
}

bool ScriptedPushClient::deliverPayloadData(const std::optional<std::vector<std::uint8_t>>& payload,
                                            const std::string& taskId, const std::string& messageId,
                                            bool offline, const std::string& appId) {
    auto d = delegate();
    if (!d) return false;
    d->pushClientDidReceivePayloadData(payload, taskId, messageId, offline, appId);
    return true;
}

}  // namespace services
