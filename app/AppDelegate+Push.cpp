// Push registration, the three roads a push payload takes (remote notification,
// pass-through message turned local notification, payload held for the launch
// screen) and the one table that turns a payload into an opened screen.
#include <algorithm>
#include <string_view>

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/Constants.h"
#include "Reusable/UIViewController+Velmor.h"
#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/NumberFormat.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

constexpr double kPassThroughDelay = 0.1;
// Counted from the moment the notification is built, which for a pass-through message is already
// kPassThroughDelay after its arrival.
constexpr double kLocalNotificationFireDelay = 0.6;
constexpr const char* kWebPageMarker = "?ZIDIZUDEVO=1";

bool isWholeNumber(std::string_view text) {
    // The limit of 18 digits keeps each accepted id within a signed 64-bit integer, whose largest
    // value has 19 digits.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The payload's "Type" in its text form: a text as it is, a whole number in decimal.
std::optional<std::string> typeText(const json::Value& payload) {
    // Both 2 and "2" give "2", so the routing table compares texts only. A fraction, a boolean or
    // an object counts as no type.
    const json::Value* type = json::member(payload, "Type");
    if (!type) return std::nullopt;
    if (type->is_string()) return type->get<std::string>();
    if (type->is_number_integer()) return std::to_string(type->get<std::int64_t>());
    if (type->is_number_unsigned()) return std::to_string(type->get<std::uint64_t>());
    return std::nullopt;
}

// ICU reads broken sequences as U+FFFD, so only valid text survives the round trip.
bool isValidUtf8(const std::string& text) {
    return fnd::text::toUtf8(fnd::text::toUtf16(text)) == text;
}

void push(const ui::ViewControllerPtr& screen) {
    ui::Router::shared().pushViewController(screen, true);
}

std::shared_ptr<RelationshipSettingViewController> relativePage(RelataionSetting mode,
                                                                const std::optional<std::string>& fid) {
    auto page = std::make_shared<RelationshipSettingViewController>(mode);
    // An unset id is passed on as unset, not as an empty text.
    page->fid = fid;
    return page;
}

bool topMostIs(const char* className) {
    auto top = ui::Router::topMostViewController();
    // Compares by class name and answers false when there is no top screen.
    return top && top->className() == className;
}

}  // namespace

std::string AppDelegate::deviceTokenText(const std::vector<std::uint8_t>& token) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (std::uint8_t byte : token) {
        // High half first, and each half always gives a digit: the byte 0x0A becomes "0a", so
        // leading zeros are kept.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

// ---- registration -----------------------------------------------------------

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                   const std::vector<std::uint8_t>& token) {
    const std::string text = deviceTokenText(token);
    auto& defaults = userDefaults();
    // The device token and the push client's id arrive through separate callbacks in either order.
    // Each callback stores its own half and sends the pair if the other half is already stored,
    // possibly since an earlier launch.
    defaults.setString(kDeviceTokenKey, text);
    services::PushClient::shared()->registerDeviceToken(text);
    if (auto clientId = defaults.stringForKey(kPushClientIdKey); clientId && !clientId->empty()) {
        sendDeviceTokenOnce(*clientId, text);
    }
    VLOG_INFO("device token arrived ({} bytes) and was handed to the push client", token.size());
}

void AppDelegate::pushClientDidRegister(const std::string& clientId) {
    VLOG_INFO("push client registered");
    auto& defaults = userDefaults();
    if (auto token = defaults.stringForKey(kDeviceTokenKey); token && !token->empty()) {
        sendDeviceTokenOnce(clientId, *token);
    }
    // After the request above, which already carries the new id.
    defaults.setString(kPushClientIdKey, clientId);
}

// Mind the field names of the request: "token" carries the push client's id, while the device
// token travels as "ios_token".
void AppDelegate::sendDeviceTokenOnce(const std::string& clientId, const std::string& deviceToken) {
    if (hasAddDeviceToken) return;
    // Set before the request starts, so the other callback cannot send a second one while the
    // first is still under way.
    hasAddDeviceToken = true;
    // The answer is not read and a failure is not repeated in this process.
    API::Common::Init::addDeviceToken({{"token", clientId}, {"ios_token", deviceToken}})
        ->perform([](const ApiResult&) {});
}

void AppDelegate::pushClientDidFail(const fnd::Error& error) {
    VLOG_WARN("push client error: {}", error.message);
}

void AppDelegate::pushClientDidSendMessage(const std::string& messageId, std::int32_t result) {
    VLOG_INFO("sendmessage={},result={}", messageId, result);
}

void AppDelegate::performFetchWithCompletionHandler(ui::Application&,
                                                    ui::BackgroundFetchCompletion completion) {
    services::PushClient::shared()->resume();
    // No data is reported at once, without waiting for anything the resumed push client may fetch.
    // The handler may be empty and is checked before the call.
    if (completion) completion(ui::BackgroundFetchResult::NoData);
}

// ---- the roads of a payload ---------------------------------------------------

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const nlohmann::json& userInfo) {
    // Only a notification the member opened (inactive) is routed.
    if (application.state() != ui::ApplicationState::Inactive) {
        VLOG_INFO("remote notification while {}: nothing opens",
                  application.state() == ui::ApplicationState::Active ? "active" : "in the background");
        return;
    }
    // With the tab bar installed the payload can be routed at once. Without it there is nothing to
    // open a screen on, so the payload is held in pushInfo.
    if (tabBarController) {
        if (userInfo.is_object()) processPushNotification(userInfo, false);
        return;
    }
    if (userInfo.is_object()) {
        pushInfo = userInfo;
    } else {
        // Drops a payload held earlier, so that the launch screen cannot open an older one in
        // place of this one.
        pushInfo.reset();
    }
    // Set even when the payload was not an object; a reader must therefore check pushInfo
    // separately.
    reciveInExitApp = true;
}

void AppDelegate::pushClientDidReceivePayload(const nlohmann::json& payload, bool offline) {
    // A string message is taken as the JSON text itself. Dumping it would add quotes, and the
    // result would parse to a string instead of an object.
    const std::string text = payload.is_string() ? payload.get<std::string>() : json::dump(payload);
    pushClientDidReceivePayloadData(std::vector<std::uint8_t>(text.begin(), text.end()), "", "", offline, "");
}

void AppDelegate::pushClientDidReceivePayloadData(const std::optional<std::vector<std::uint8_t>>& payload,
                                                  const std::string& taskId, const std::string& messageId,
                                                  bool offline, const std::string&) {
    // A missing payload becomes an empty text. That passes the UTF-8 check but is no valid JSON,
    // so it ends at the parse below.
    std::string text = payload ? std::string(payload->begin(), payload->end()) : std::string();
    // Checked before the text is logged or parsed; the warning gives only the size, not the broken
    // bytes.
    if (!isValidUtf8(text)) {
        VLOG_WARN("Receive Payload: ({} bytes, not UTF-8), taskId:{}, messageId:{}: dropped", text.size(),
                  taskId, messageId);
        return;
    }
    VLOG_INFO("Receive Payload: {}, taskId:{}, messageId:{}", text, taskId, messageId);
    // Offline messages are logged but raise no notification.
    if (offline) return;
    auto parsed = json::parse(text);
    if (!parsed.ok()) return;
    if (!parsed.value().is_object()) {
        VLOG_WARN("pass-through payload is not an object: dropped");
        return;
    }
    // The task owns the moved object, because `parsed` is gone when it runs. It holds the delegate
    // weakly and does nothing if the delegate has ended by then.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    dispatch::main().after(kPassThroughDelay, [weak, object = std::move(parsed).value()] {
        if (auto self = weak.lock()) self->addLocalNotification(object);
    });
}

void AppDelegate::addLocalNotification(const json::Value& payload) {
    ui::LocalNotification notification;
    // Only a text or a number becomes the alert body. Any other "Msg", or none, leaves the body at
    // its default, and the notification is scheduled all the same.
    if (const json::Value* message = json::member(payload, "Msg")) {
        if (message->is_string()) {
            notification.alertBody = message->get<std::string>();
        } else if (message->is_number()) {
            notification.alertBody = json::getString(*message);
        }
    }
    notification.alertAction = "open";
    notification.fireDate = fnd::Date(fnd::Clock::current().unixNow() + kLocalNotificationFireDelay);
    notification.soundName = ui::kLocalNotificationDefaultSoundName;
    // The whole payload travels with the notification, so that didReceiveLocalNotification can
    // route it by the same "Type" and "Data" as a remote one.
    notification.userInfo = payload;
    ui::Application::shared().scheduleLocalNotification(std::move(notification));
}

void AppDelegate::didReceiveLocalNotification(ui::Application& application,
                                              const ui::LocalNotification& notification) {
    // Cancelled before the state check, so pending notifications disappear even when the
    // application is active and nothing opens.
    application.cancelAllLocalNotifications();
    if (application.state() == ui::ApplicationState::Active) return;
    // Unlike a remote notification, which must arrive in the inactive state, a local one is routed
    // in each state but active.
    if (notification.userInfo.is_object()) processPushNotification(notification.userInfo, false);
}

// ---- routing ----------------------------------------------------------------------

void AppDelegate::processPushNotification(const json::Value& payload, bool active) {
    if (!payload.is_object()) {
        VLOG_WARN("push payload is not an object: dropped");
        return;
    }
    const auto type = typeText(payload);
    // Types "1" and "5" are known but open no screen, so they end quietly below. Other types
    // missing from this table are logged. A new type needs an entry here as well as a branch
    // further down.
    static const char* const kOpening[] = {"2", "3", "4", "6", "7", "8", "9", "10"};
    const bool opens = type && std::any_of(std::begin(kOpening), std::end(kOpening),
                                           [&](const char* t) { return *type == t; });
    if (!opens) {
        if (!type || (*type != "1" && *type != "5")) VLOG_WARN("push payload of no known type: dropped");
        return;
    }
    // Tested after the type, so an unknown type is logged even while nobody is signed in.
    if (active || !isLogin()) return;

    std::optional<std::string> data = json::optString(payload, "Data");
    // Ids that become fields or routes must be whole numbers; a missing one leaves the field unset.
    auto badId = [&] {
        // A missing id is not a bad one: types 6, 8 and 9 go on with an unset field. Only an id
        // that is present and not a whole number stops the routing.
        if (!data || isWholeNumber(*data)) return false;
        VLOG_WARN("push payload of type {} whose id is not a whole number: dropped", *type);
        return true;
    };

    if (*type == "2") {
        // Without "Data" the address is the marker alone, which has no http(s) scheme and is
        // dropped by the check below.
        const std::string address = data.value_or("") + kWebPageMarker;
        if (!isWebAddress(address)) {
            VLOG_WARN("push payload of type 2 without an http(s) address: dropped");
            return;
        }
        push(makeAboutWebPage(address));
    } else if (*type == "3") {
        push(std::make_shared<TimeLineViewController>());
    } else if (*type == "4") {
        // Here the id is required, because the route cannot be built without it; badId would let a
        // missing one pass.
        if (!data || !isWholeNumber(*data)) {
            VLOG_WARN("push payload of type 4 without a whole-number child id: dropped");
            return;
        }
        // A child's page already on top is not covered by a second one. It is sent the requested
        // id in a notification, as the received text and not as a parsed number.
        if (topMostIs("BabyHomeViewController")) {
            fnd::NotificationCenter::defaultCenter().post("refuseBabyHomeWithBabyId",
                                                          std::make_shared<std::string>(*data));
            return;
        }
        ui::Router::shared().push("babyHome/" + std::to_string(fnd::num::parseInt64(*data)), true);
    } else if (*type == "6") {
        if (badId()) return;
        push(relativePage(RelataionSetting::AcceptInvitation, data));
    } else if (*type == "7") {
        // "Data" is read as period, bar, date, with anything after a second bar ignored. For
        // "2|abc|x" the first bar is at 1 and the second at 5, so the date has 5 - 1 - 1 = 3
        // characters, "abc", and the period is 2.
        const auto bar = data ? data->find('|') : std::string::npos;
        const std::string period = bar == std::string::npos ? "" : data->substr(0, bar);
        const std::int64_t n = isWholeNumber(period) ? fnd::num::parseInt64(period) : 0;
        // This check also protects the lines below: without "Data" or without a bar the period is
        // empty and n is 0, so past this point both `data` and `bar` are valid.
        if (n < 1 || n > 4) {
            VLOG_WARN("push payload of type 7 without a period 1 to 4 and a date: dropped");
            return;
        }
        const auto dateEnd = data->find('|', bar + 1);
        const std::string date =
            data->substr(bar + 1, dateEnd == std::string::npos ? std::string::npos : dateEnd - bar - 1);
        // Periods count from 1 in the payload and from 0 in the screen, so 1 to 4 become 0 to 3.
        // When make returns no screen, nothing is pushed.
        if (auto ranking = HappinessRankingRealTimeViewController::make(n - 1, date)) push(ranking);
    } else if (*type == "8") {
        if (badId()) return;
        services::Analytics::shared()->event("Index_GrowBtn_Click");
        auto growth = composer::makeGrowthComposer();
        if (!growth.page) {
            VLOG_WARN("the height-and-weight page could not be made");
            return;
        }
        // The child is set before the composer is presented. What is presented is the navigation
        // controller returned along with the page, not the page itself.
        growth.page->babyID = data;
        if (auto root = rootNavigationController()) {
            root->present(growth.navigation, true);
        } else {
            VLOG_WARN("no navigation controller to present the record composer on");
        }
    } else if (*type == "9") {
        // With a child's page on top the payload is ignored without a log line, whatever its id.
        if (topMostIs("BabyHomeViewController")) return;
        if (badId()) return;
        push(relativePage(RelataionSetting::FamilyInformation, data));
        // Posted after the push, when the new page has already been handed to the router.
        fnd::NotificationCenter::defaultCenter().post("refreshInvitationFamilyView");
    } else if (*type == "10") {
        // A story id is a text the player hands to the server as a request value, not a number.
        if (!data || data->empty()) {
            VLOG_WARN("push payload of type 10 without a story id: dropped");
            return;
        }
        // The player comes up with that story.
        StoryPlayer::shareInstance().creatPlayer(*data);
    }
}

// ---- small services for screens ----------------------------------------------------

bool AppDelegate::isFristShowCommentTypeView() {
    auto& defaults = userDefaults();
    // The presence of the key is the mark, not its value: the stored false only makes the key
    // exist. The first call returns true and later ones false for as long as the key stays in the
    // user defaults.
    if (defaults.contains(kFirstShowCommentTypeViewKey)) return false;
    defaults.setBool(kFirstShowCommentTypeViewKey, false);
    return true;
}

void AppDelegate::goRootPageWithIndex(std::size_t index) {
    // The visible navigation stack is unwound before the root one, both without animation, and
    // only then is the tab switched. Each step is skipped when its controller is absent.
    if (auto visible = curNavController()) visible->popToRootViewController(false);
    if (auto root = rootNavigationController()) root->popToRootViewController(false);
    if (tabBarController) tabBarController->setSelectedIndex(index);
}
