// The application delegate: the one long-lived object holding the window, the
// installed tab bar controller, the launch payload and link waiting for the tab
// bar and the playing flag. Runs the start-up steps (outside services, routes,
// appearance, logging, notifications, audio), activation and termination.
// Created once per process; main thread only; nothing here is persisted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Json.h"
#include "services/PushClient.h"
#include "ui/Application.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

class AppDelegate : public ui::ApplicationDelegate,
                    public services::PushClientDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // User-defaults mark: this process has already been active once.
    static constexpr const char* kAppHasInitKey = "AppHasInit";

    // The shared application's delegate, none when another one is installed.
    static std::shared_ptr<AppDelegate> shared();
    // The delegate's window, else the key window.
    static std::shared_ptr<ui::Window> appWindow();

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabBarController;
    std::optional<json::Value> feedNoitceData;
    std::vector<json::Value> discoverList;
    std::string intiveRelationBadgeNum = "0";
    std::optional<std::map<std::string, json::Value>> lastSelectedBabyInfo;
    bool reciveInExitApp = false;
    bool hasAddDeviceToken = false;
    std::optional<json::Value> pushInfo;  // an object
    std::optional<std::string> externalProtocolInfo;
    bool isPlay = false;

    bool didFinishLaunchingWithOptions(ui::Application& application, const nlohmann::json& options) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;

    void registerUserNotification();
    // Appearance defaults and the two controller hooks; once per process.
    static void initStyle();
    static void setupLogging();

    // ---- tab badges from the server's counts, the last sender's child ----
    // Posted after the discover badge was redrawn; the discover and my pages observe it.
    static constexpr const char* kDiscoverNoticeNotification = "NOTICE_NOTIIFCATION";
    // Posted after the my badge was redrawn.
    static constexpr const char* kUserBadgeNotification = "NOTICE_REFRESH_USER_BADGE";
    static constexpr const char* kLastFamilyGroupKey = "LastFamilyGroup";
    static constexpr std::size_t kDiscoverTabIndex = 2;
    static constexpr std::size_t kUserTabIndex = 3;
    // Discover tab: nothing until a feed notice is stored; then the count ("99+" from
    // 100), else a red dot while something is new. Posts kDiscoverNoticeNotification.
    virtual void refreshDiscoverTabbarItemNotice();
    // My tab: the new-relative count ("99+" from 100) or nothing. Posts kUserBadgeNotification.
    virtual void refreshUserTabbarItemNotice();
    // The feed notice or any discover module is marked new.
    [[nodiscard]] virtual bool discoverHasBadgeNews() const;

    // A stored member with a non-empty token.
    [[nodiscard]] bool isLogin() const;
    // The counts answer: keeps its feed, discover and new-relative groups, redraws both
    // badges and hands the whole answer to the home screen.
    void applyAllNumResult(const json::Value& result);
    // Opens the screen a payload names by its "Type" and "Data", for a signed-in member
    // and only when `active` is false; malformed payloads are logged and dropped.
    virtual void processPushNotification(const json::Value& payload, bool active);
    virtual void exterProtocolJump(const std::string& link);
    virtual void getLastSenderBabyInfo();

    // Points the session's seams at this delegate, the router, the location service and the
    // database owner; the first start-up step (tests that script the seams install theirs after it).
    void installShellHooks();

    // --- push registration, push payloads, links of the own scheme ---------------
    // Outside input: a payload or link that names no whole-number id, no known type
    // or no http(s) address opens nothing and is logged.
    static constexpr const char* kDeviceTokenKey = "token";
    static constexpr const char* kPushClientIdKey = "GeTuiId";
    static constexpr const char* kFirstShowCommentTypeViewKey = "firstShowCommentTypeView";
    static constexpr const char* kLinkScheme = "Tamzukoapp";
    // The token's bytes as lower-case hexadecimal, two digits a byte.
    [[nodiscard]] static std::string deviceTokenText(const std::vector<std::uint8_t>& token);
    // The links' host: the brand's web domain (the "webDomain" setting).
    [[nodiscard]] static std::string linkHost();

    bool openURL(ui::Application& application, const std::string& url, const std::string& sourceApplication,
                 const nlohmann::json& annotation) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                          const std::vector<std::uint8_t>& token) override;
    void didReceiveLocalNotification(ui::Application& application,
                                     const ui::LocalNotification& notification) override;
    void didReceiveRemoteNotification(ui::Application& application, const nlohmann::json& userInfo) override;
    [[nodiscard]] virtual bool isFristShowCommentTypeView();
    virtual void goRootPageWithIndex(std::size_t index);
    void pushClientDidRegister(const std::string& clientId) override;
    void pushClientDidFail(const fnd::Error& error) override;
    void pushClientDidSendMessage(const std::string& messageId, std::int32_t result) override;
    void pushClientDidReceivePayloadData(const std::optional<std::vector<std::uint8_t>>& payload,
                                         const std::string& taskId, const std::string& messageId,
                                         bool offline, const std::string& appId) override;
    // An already decoded message: handled as its JSON text.
    void pushClientDidReceivePayload(const nlohmann::json& payload, bool offline) override;
    virtual void addLocalNotification(const json::Value& payload);
    void performFetchWithCompletionHandler(ui::Application& application,
                                           ui::BackgroundFetchCompletion completion) override;

private:
    // At most one registration request per process, whichever callback comes second.
    void sendDeviceTokenOnce(const std::string& clientId, const std::string& deviceToken);
};
