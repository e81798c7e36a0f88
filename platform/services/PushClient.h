// The push-notification client: started with its app id, key and secret and
// a delegate; it registers (a client id), takes the device token, keeps a
// badge and delivers payloads. Delegate calls run on the main thread.
// shared() is the installed backend. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Result.h"

namespace services {

struct PushCredentials {
    std::string appId;
    std::string appKey;     // secret: never logged
    std::string appSecret;  // secret: never logged
};

class PushClientDelegate {
public:
    virtual ~PushClientDelegate() = default;
    virtual void pushClientDidRegister(const std::string& /*clientId*/) {}
    virtual void pushClientDidFail(const fnd::Error& /*error*/) {}
    // `offline` is true for a message that waited while the app was not connected.
    virtual void pushClientDidReceivePayload(const nlohmann::json& /*payload*/, bool /*offline*/) {}
    // The same message as the service hands it over: its bytes (none for an empty
    // message), the task and message ids, the offline flag and the sender's app id.
    virtual void pushClientDidReceivePayloadData(const std::optional<std::vector<std::uint8_t>>& /*payload*/,
                                                 const std::string& /*taskId*/,
                                                 const std::string& /*messageId*/, bool /*offline*/,
                                                 const std::string& /*appId*/) {}
    virtual void pushClientDidSendMessage(const std::string& /*messageId*/, std::int32_t /*result*/) {}
};

class PushClient {
public:
    virtual ~PushClient() = default;

    static std::shared_ptr<PushClient> shared();
    static void install(std::shared_ptr<PushClient> backend);

    virtual void start(const PushCredentials& credentials, std::weak_ptr<PushClientDelegate> delegate) = 0;
    virtual void registerDeviceToken(const std::string& deviceToken) = 0;
    virtual void resetBadge() = 0;
    virtual void setBackgroundMode(bool enabled) = 0;
    virtual void resume() = 0;
    // Empty until registered.
    virtual std::string clientId() const = 0;
};

// Real run: there is no push service; the client "registers" with the client
// id of the settings (if any) and logs only the app id.
class LoggingPushClient final : public PushClient, public std::enable_shared_from_this<LoggingPushClient> {
public:
    explicit LoggingPushClient(std::string configuredClientId)
        : configuredClientId_(std::move(configuredClientId)) {}

    void start(const PushCredentials& credentials, std::weak_ptr<PushClientDelegate> delegate) override;
    void registerDeviceToken(const std::string& deviceToken) override;
    void resetBadge() override;
    void setBackgroundMode(bool enabled) override;
    void resume() override;
    std::string clientId() const override { return clientId_; }

private:
    std::string configuredClientId_;
    std::string clientId_;
    std::weak_ptr<PushClientDelegate> delegate_;
};

// Tests: records every call; the test delivers registrations, failures and payloads.
class ScriptedPushClient final : public PushClient {
public:
    static std::shared_ptr<ScriptedPushClient> installed();

    void start(const PushCredentials& credentials, std::weak_ptr<PushClientDelegate> delegate) override;
    void registerDeviceToken(const std::string& deviceToken) override {
        deviceTokens_.push_back(deviceToken);
    }
    void resetBadge() override { ++badgeResets_; }
    void setBackgroundMode(bool enabled) override { backgroundModes_.push_back(enabled); }
    void resume() override { ++resumes_; }
    std::string clientId() const override { return clientId_; }

    // Each calls the delegate at once; false when not started or the delegate is gone.
    bool deliverRegistration(const std::string& clientId);
    bool deliverFailure(const fnd::Error& error);
    bool deliverPayload(const nlohmann::json& payload, bool offline = false);
    bool deliverPayloadData(const std::optional<std::vector<std::uint8_t>>& payload,
                            const std::string& taskId, const std::string& messageId, bool offline = false,
                            const std::string& appId = "");

    const std::vector<PushCredentials>& starts() const { return starts_; }
    const std::vector<std::string>& deviceTokens() const { return deviceTokens_; }
    int badgeResets() const { return badgeResets_; }
    const std::vector<bool>& backgroundModes() const { return backgroundModes_; }
    int resumes() const { return resumes_; }

private:
    std::shared_ptr<PushClientDelegate> delegate() const;

    std::vector<PushCredentials> starts_;
    std::vector<std::string> deviceTokens_;
    int badgeResets_ = 0;
    std::vector<bool> backgroundModes_;
    int resumes_ = 0;
    std::string clientId_;
    std::weak_ptr<PushClientDelegate> delegate_;
};

}  // namespace services
