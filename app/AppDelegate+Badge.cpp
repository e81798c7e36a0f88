// The tab badges kept from the server's counts, and the last sender's child kept
// from the member's information.
#include <cctype>

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/UITabBar+redBadge.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"

namespace {

constexpr std::int64_t kBadgeMaximum = 99;
constexpr auto kDiscoverDot = static_cast<std::int32_t>(AppDelegate::kDiscoverTabIndex);
constexpr auto kUserDot = static_cast<std::int32_t>(AppDelegate::kUserTabIndex);

// The member of an object, null when it has none (or is no object).
json::Value member(const json::Value& object, const char* key) {
    // Both the non-object case and the missing key give a null value, so calls can be nested:
    // member(member(result, "Discover"), "List") is null when either level is absent.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? json::Value(nullptr) : *it;
}

// The value's text read as a whole decimal number; none when the text has no digits
// where the number should start.
std::optional<std::int64_t> wholeNumber(const json::Value& value) {
    const std::string text = json::getString(value);
    // Skips leading white space and one optional sign, then insists on a digit. That keeps "no
    // number" apart from zero: "0" gives 0, while "abc", "-" and an empty text give none. Only the
    // first digit is checked here; the conversion itself is left to json::getInt64.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return json::getInt64(json::Value(text));
}

bool markedNew(const json::Value& entry) {
    // No number counts as 0, so only a number of 1 or more marks the entry as new.
    return wholeNumber(member(entry, "IsNew")).value_or(0) >= 1;
}

// The count as received below 100, "99+" from there on.
std::string badgeText(const std::string& received, std::int64_t count) {
    // The received text is shown unformatted, while the parsed count only decides which form is
    // used: 99 keeps its text, 100 becomes "99+".
    return count > kBadgeMaximum ? std::to_string(kBadgeMaximum) + "+" : received;
}

}  // namespace

void AppDelegate::applyAllNumResult(const json::Value& result) {
    // From here on the optional is set even when the answer has no "Feed": it then holds a null
    // value. The early return in the discover refresh therefore applies only until the first
    // answer has been stored.
    feedNoitceData = member(result, "Feed");
    discoverList.clear();
    // The list is emptied first, so an answer without a "List" array leaves no modules from the
    // previous answer behind.
    if (const auto list = member(member(result, "Discover"), "List"); list.is_array()) {
        discoverList.assign(list.begin(), list.end());
    }
    intiveRelationBadgeNum = json::getString(member(member(result, "NewFriend"), "Num"));

    // All three groups must be stored before this point, because both refreshes read them from the
    // fields and take no arguments.
    refreshDiscoverTabbarItemNotice();
    refreshUserTabbarItemNotice();

    // The home screen is looked for as the root of the first tab's navigation controller. When a
    // step of that path is missing the answer is simply not passed on; the badges have been
    // redrawn by then.
    if (!tabBarController || tabBarController->viewControllers().empty()) return;
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(tabBarController->viewControllers().front());
    if (!nav || nav->viewControllers().empty()) return;
    if (auto home = std::dynamic_pointer_cast<HomeViewController>(nav->viewControllers().front())) {
        home->refreshNotice(result);
    }
}

bool AppDelegate::discoverHasBadgeNews() const {
    if (feedNoitceData && markedNew(*feedNoitceData)) return true;
    for (const auto& entry : discoverList) {
        if (markedNew(entry)) return true;
    }
    return false;
}

void AppDelegate::refreshDiscoverTabbarItemNotice() {
    // Before a feed notice is stored the badge is left as it is and no notification is posted
    // either.
    if (!feedNoitceData) return;
    const json::Value num = member(*feedNoitceData, "Num");
    const std::int64_t count = wholeNumber(num).value_or(0);
    // A tab bar with fewer tabs than the fixed four has no discover item to draw on.
    if (auto tabs = tabBarController; tabs && tabs->viewControllers().size() > kDiscoverTabIndex) {
        // Zero, negative and unreadable counts all end up here. The number is then removed, and a
        // dot is drawn only if the feed or a module is marked new.
        if (count < 1) {
            if (discoverHasBadgeNews()) {
                tabs->setBadgeValue(kDiscoverTabIndex, std::nullopt);
                showBadgeOnItemIndex(*tabs->tabBar(), kDiscoverDot);
            } else {
                hideBadgeOnItemIndex(*tabs->tabBar(), kDiscoverDot);
                tabs->setBadgeValue(kDiscoverTabIndex, std::nullopt);
            }
        } else {
            // The dot and the number exclude each other, so the dot is hidden before the number is
            // set.
            hideBadgeOnItemIndex(*tabs->tabBar(), kDiscoverDot);
            tabs->setBadgeValue(kDiscoverTabIndex, badgeText(json::getString(num), count));
        }
    }
    // Posted even when there is no tab bar to draw on, since observers may read the stored counts
    // themselves.
    fnd::NotificationCenter::defaultCenter().post(kDiscoverNoticeNotification);
}

void AppDelegate::refreshUserTabbarItemNotice() {
    const std::int64_t count = wholeNumber(json::Value(intiveRelationBadgeNum)).value_or(0);
    if (auto tabs = tabBarController; tabs && tabs->viewControllers().size() > kUserTabIndex) {
        // This tab never shows a dot from here: it is hidden on each refresh, and the count alone
        // decides whether a number appears. The initial "0" gives no badge.
        hideBadgeOnItemIndex(*tabs->tabBar(), kUserDot);
        if (count < 1) {
            tabs->setBadgeValue(kUserTabIndex, std::nullopt);
        } else {
            tabs->setBadgeValue(kUserTabIndex, badgeText(intiveRelationBadgeNum, count));
        }
    }
    fnd::NotificationCenter::defaultCenter().post(kUserBadgeNotification);
}

void AppDelegate::getLastSenderBabyInfo() {
    // The request may outlive the delegate, so the callback holds it weakly. Session and user
    // defaults are updated in any case; only the last child needs the delegate. On an error
    // everything keeps its former value.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    API::Center::User::getUserInfo()->perform(
        [weak](const ApiResult& answer) {
            const json::Value& info = answer.result;
            // Stored before the notification is posted, so that observers reading the session find
            // the new information.
            AppSession::sharedInstance().userInfo = info;
            fnd::NotificationCenter::defaultCenter().post("updateUserInfo");

            if (auto self = weak.lock()) {
                const json::Value babyId = member(info, "LastBabyId");
                // An empty optional does not equal 0, so only a real zero clears the child. "0"
                // resets it, while "12" or a missing id takes the other branch.
                if (wholeNumber(babyId) == 0) {
                    self->lastSelectedBabyInfo.reset();
                } else {
                    // Missing or unreadable ids are kept as they came; the composers decide.
                    self->lastSelectedBabyInfo = std::map<std::string, json::Value>{
                        {"BabyId", babyId}, {"BabyName", member(info, "LastBabyName")}};
                }
            }

            auto& defaults = userDefaults();
            defaults.setString(kLastFamilyGroupKey, json::getString(member(info, kLastFamilyGroupKey)));
            defaults.synchronize();
        },
        [](const APIError&) {});
}
