/*
 * Shows the launch picture, sends the start call and routes the member on once it is answered. On
 * failure apiStart runs again after a growing pause; a success goes to startAnswered, which
 * handles the device id, the sign-in status and the version offer in that order and ends in
 * toPage. toPage reads the session, picks the next screen and sets routed_, so viewDidAppear
 * routes again when this screen resurfaces but does nothing before the first routing.
 */
#include "ViewControllers/Launch/LaunchImageViewController.h"

#include <algorithm>
#include <regex>

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kGuideKey = "guide";

// A missing envelope, or an answer that is no object, gives 0, which matches none of the codes
// startAnswered compares with, so that part of the answer is skipped.
std::int64_t status(const json::Value& result, const char* envelope) {
    if (!result.is_object() || !result.contains(envelope)) return 0;
    return json::getInt64(result[envelope], "Status");
}

bool isHttpAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

// The heights are matched exactly, so any other height gets the last name: 568 picks the 568h
// picture, 812 the plain one.
std::string LaunchImageViewController::launchImageName(double height) {
    if (height == 568) return "LaunchImage-700-568h@2x.png";
    if (height == 667) return "LaunchImage-800-667h@2x.png";
    if (height == 736) return "LaunchImage-800-Portrait-736h@3x.png";
    return "LaunchImage-700@2x.png";
}

// Compares the three parts as numbers from left to right, where a text comparison would put 10
// before 9: "v2.10.0" against "2.9.5" is equal at 2, then 10 against 9 gives false, and
// startAnswered offers the update.
bool LaunchImageViewController::checkVersion(const json::Value& update, const std::string& installed) {
    std::string server = json::getString(update, "VerCode");
    server.erase(std::remove(server.begin(), server.end(), 'v'), server.end());
    // Whole-text matches only, so every piece compared below is a number.
    static const std::regex pattern(R"(\d+(\.\d+){2})");
    // A version that isn't exactly three dotted numbers, such as "1.2" or an empty text, counts as
    // current, so no update is offered when the two can't be compared.
    if (!std::regex_match(server, pattern) || !std::regex_match(installed, pattern)) return true;
    auto pieces = [](const std::string& text) {
        std::vector<unsigned long long> out;
        std::size_t start = 0;
        while (out.size() < 3) {
            auto dot = text.find('.', start);
            // Overlong pieces saturate instead of throwing.
            auto piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            out.push_back(piece.size() > 18 ? ~0ull : std::stoull(piece));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return out;
    };
    auto s = pieces(server);
    auto i = pieces(installed);
    for (std::size_t k = 0; k < 3; ++k) {
        if (s[k] != i[k]) return s[k] < i[k];
    }
    return true;
}

// Gives the reason for the log, or nullopt for a usable id. The type test comes first because
// get_ref needs a string; a missing id arrives as a null value and is refused there.
std::optional<std::string> LaunchImageViewController::deviceIdRefusal(const json::Value& deviceId) {
    if (!deviceId.is_string()) return "not a text";
    const auto& text = deviceId.get_ref<const std::string&>();
    if (text.empty()) return "empty";
    if (text.size() > kMaxDeviceIdLength) return std::to_string(text.size()) + " characters";
    const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
    });
    if (!plain) return "a character outside letters, digits and -._~";
    return std::nullopt;
}

// Failures 1 to 5 give 1, 2, 4, 8 and 16 s; from 6 on the shift yields 32, cut to 30. The inner
// limit keeps the shift from overflowing after many failures. The count must be at least 1, since
// 0 would shift by a negative amount; apiStart counts up before it asks.
double LaunchImageViewController::retryDelay(int failures) {
    return std::min(30.0, static_cast<double>(1 << std::min(failures - 1, 5)));
}

void LaunchImageViewController::loadView() {
    BaseViewController::loadView();
    // The base makes its plain view only after loadView; the picture needs it now.
    if (!viewIfLoaded()) setView(ui::make<ui::View>(ui::Screen::main().bounds));
    const auto& root = viewIfLoaded();
    auto image = ui::make<ui::ImageView>(nullptr);
    image->setFrame(root->bounds());
    root->addSubview(image);
    launchImageView = image;
}

void LaunchImageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::Application::shared().setStatusBarHidden(true, false);
    showLaunchImage();
    apiStart();
}

void LaunchImageViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

void LaunchImageViewController::showLaunchImage() {
    auto image = gfx::Image::named(launchImageName(screenHeight()));
    if (!image) return;
    if (auto view = launchImageView.lock()) view->setImage(image);
}

void LaunchImageViewController::apiStart() {
    // The server has always been sent the width twice.
    json::Value parameters = {{"width", screenWidth()}, {"height", screenWidth()}};
    auto self = sharedFrom(this);
    // The pending call keeps the screen: routing must run even if it is covered meanwhile.
    auto retry = [self](const APIError&) {
        ++self->failures_;
        double pause = retryDelay(self->failures_);
        VLOG_WARN("start call failed; again in {} s", pause);
        // The next attempt goes through apiStart again, which builds a new call with the same
        // handlers, so attempts follow one another and don't overlap.
        dispatch::main().after(pause, [self] { self->apiStart(); });
    };
    API::Common::Init::start(parameters)
        ->perform([self](const ApiResult& answer) { self->startAnswered(answer.result); }, retry);
}

void LaunchImageViewController::startAnswered(const json::Value& result) {
    if (status(result, "DeviceId") == 200) {
        const json::Value* deviceId = json::member(result["DeviceId"], "Result");
        if (auto refusal = deviceIdRefusal(deviceId ? *deviceId : json::Value())) {
            // One unusable id would make every later request fail, the start call included.
            VLOG_WARN("start answer's device id refused ({}); the stored one stays", *refusal);
        } else {
            // The pointer can't be null here: a null one was turned into a null value above and
            // refused.
            userDefaults().setString(deviceIdKey, deviceId->get<std::string>());
            userDefaults().synchronize();
        }
    }
    // Has to run before toPage, which reads the same session to choose the route.
    if (status(result, "IsLogin") == 551) AppSession::sharedInstance().clearInfo();
    if (status(result, "Update") == 200) {
        const auto& update = result["Update"]["Result"];
        if (!checkVersion(update, appVersion())) showUpdateAlert(update);
    }
    toPage();
}

void LaunchImageViewController::showUpdateAlert(const json::Value& update) {
    auto alert = ui::AlertController::make("发现新版本 " + json::getString(update, "VerCode"),
                                           json::getString(update, "Feature"));
    alert->addAction({"稍后再说", ui::AlertActionStyle::Cancel, nullptr});
    std::string url = json::getString(update, "Url");
    alert->addAction({"立即去更新", ui::AlertActionStyle::Destructive, [url](const ui::AlertAction&) {
                          // Only a web address from the server is handed to the system.
                          if (isHttpAddress(url)) ui::Application::shared().openURL(url);
                      }});
    // toPage runs right after this and changes the screens. Looking up the controller after the
    // delay puts the alert on the screen showing by then; with none showing, the alert is dropped.
    dispatch::main().after(0.8, [alert] {
        if (auto current = ToolUntil::currentViewController()) current->present(alert, true);
    });
}

ui::ViewControllerPtr LaunchImageViewController::onboardingStep(const User& member) {
    if (member.userHasBaby.value_or(false)) return std::make_shared<NProfileViewController>();
    auto form = std::make_shared<NAddBabyViewController>();
    form->type = 0;  // the sign-up's form: "跳过" offered, the profile form after it
    return form;
}

void LaunchImageViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Shown again once routed (the screens over it were left): the member is led on again,
    // so this screen, which has nothing to tap, is never where a member is left.
    if (routed_) toPage();
}

void LaunchImageViewController::toPage() {
    routed_ = true;
    auto member = AppSession::sharedInstance().user();
    bool signedIn = member && member->auth && !member->auth->empty();
    auto delegate = AppDelegate::shared();
    // A nickname marks the sign-up as finished; a signed-in member without one goes on to
    // onboardingStep below.
    if (signedIn && member->userNick && !member->userNick->empty()) {
        if (delegate) delegate->getLastSenderBabyInfo();
        ui::Router::shared().open("main");
        if (!delegate) return;
        // The delayed blocks hold the delegate weakly and check its data again, as either may be
        // gone when they run.
        std::weak_ptr<AppDelegate> weak = delegate;
        if (delegate->reciveInExitApp) {
            dispatch::main().after(0.5, [weak] {
                auto d = weak.lock();
                if (!d || !d->pushInfo) return;
                d->processPushNotification(*d->pushInfo, false);
                // Cleared once the push was handled, so a later pass through toPage doesn't handle
                // it again.
                d->reciveInExitApp = false;
            });
        }
        if (delegate->externalProtocolInfo && delegate->externalProtocolInfo->rfind("Tamzukoapp:", 0) == 0) {
            dispatch::main().after(0.2, [weak] {
                auto d = weak.lock();
                if (d && d->externalProtocolInfo) d->exterProtocolJump(*d->externalProtocolInfo);
            });
        }
        return;
    }
    if (signedIn) {
        // A sign-up left before its end goes on where it stopped: the first child (or its
        // skip), else the member's own information; each leads on to the tab bar.
        ui::Router::shared().pushViewController(onboardingStep(*member), true);
        return;
    }
    auto& defaults = userDefaults();
    // The key's presence is what counts, not its text. It is stored as soon as the guide is
    // opened, so leaving the guide early still leads to the sign-in screen next time.
    if (!defaults.stringForKey(kGuideKey)) {
        ui::Router::shared().open("guide");
        defaults.setString(kGuideKey, "guide");
        defaults.synchronize();
    } else {
        ui::Router::shared().open("login/1");
    }
}
