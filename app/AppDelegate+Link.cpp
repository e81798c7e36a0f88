// Links of the application's own scheme: followed at once while the tab bar is
// installed, held for the launch screen before. Every other URL belongs to the
// social-sharing client's callbacks.
#include <algorithm>
#include <string_view>

#include "AppDelegate.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "foundation/NumberFormat.h"
#include "log/Log.h"
#include "services/SharingClient.h"
#include "ui/Router.h"

namespace {

bool isWholeNumber(std::string_view text) {
    // At most 18 digits are accepted because each such number fits a signed 64-bit integer, so the
    // later parse cannot overflow. Signs and spaces are refused.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix is safe to pass: substr then returns the whole text, which
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string AppDelegate::linkHost() {
    return webDomain();
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string&,
                          const nlohmann::json&) {
    const auto colon = url.find(':');
    // Compared with case: a scheme that differs only by case belongs to the sharing client.
    if (colon != std::string::npos && url.compare(0, colon, kLinkScheme) == 0) {
        // There is one slot for a held link, so a later link replaces an earlier one that is still
        // waiting.
        if (!tabBarController) {
            externalProtocolInfo = url;
        } else {
            exterProtocolJump(url);
        }
        // The URL counts as handled as soon as the scheme matches, even if the link names no known
        // place.
        return true;
    }
    return services::SharingClient::shared()->handleOpenUrl(url);
}

void AppDelegate::exterProtocolJump(const std::string& link) {
    const std::string base = std::string(kLinkScheme) + "://" + linkHost();
    const std::string feed = base + "/feed";
    const std::string baby = base + "/baby?id=";
    const std::string story = base + "/discover/story";
    auto& router = ui::Router::shared();

    // Places are matched by prefix, so text after "/feed" does not matter. Without a signed-in
    // member a known place opens nothing.
    if (startsWith(link, feed)) {
        if (isLogin()) {
            router.pushViewController(std::make_shared<TimeLineViewController>(), true);
        }
    } else if (startsWith(link, baby)) {
        if (isLogin()) {
            // The id runs from the first "id=" to the next one or to the end: "id=12id=34" gives
            // "12". Other trailing text stays in the id and fails the digit check.
            const auto start = link.find("id=") + 3;
            const auto next = link.find("id=", start);
            const std::string id =
                link.substr(start, next == std::string::npos ? std::string::npos : next - start);
            if (isWholeNumber(id)) {
                // Parsing and printing again drops leading zeros, so "007" becomes the route
                // "babyHome/7".
                router.push("babyHome/" + std::to_string(fnd::num::parseInt64(id)), true);
            } else {
                VLOG_WARN("child link whose id is not a whole number: dropped");
            }
        }
    } else if (startsWith(link, story)) {
        if (isLogin()) {
            auto top = ui::Router::topMostViewController();
            // A story list that is already on top is kept instead of stacking a second one.
            if (!top || top->className() != "ListenStoryViewController") {
                router.pushViewController(std::make_shared<ListenStoryViewController>(), true);
            }
        }
    } else {
        VLOG_INFO("link of the own scheme names no place: dropped");
    }
    // Cleared on each path, including the dropped and signed-out ones, so a link is followed at
    // most once. It stays last because `link` may refer to the held string itself.
    externalProtocolInfo.reset();
}
