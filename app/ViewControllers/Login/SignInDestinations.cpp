#include "ViewControllers/Login/SignInDestinations.h"

#include <string>

#include "AppDelegate.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "foundation/Testing.h"

namespace {

// Until the child profiles install their form, the form's stand-in screen opens,
// carrying the mode it was asked for, so a sign-up still leads somewhere.
SignInDestinations standIns() {
    SignInDestinations destinations;
    destinations.makeAddBabyScreen = [](std::int64_t type, std::int64_t enterType) -> ui::ViewControllerPtr {
        return std::make_shared<RouteScreen>(
            "NAddBabyViewController",
            ui::RouteParameters{{"type", std::to_string(type)}, {"enterType", std::to_string(enterType)}});
    };
    destinations.refreshLastSender = [] {
        if (auto delegate = AppDelegate::shared()) delegate->getLastSenderBabyInfo();
    };
    return destinations;
}

SignInDestinations& slot() {
    static SignInDestinations destinations = standIns();
    static const bool registered = [] {
        fnd::registerTestingReset("app.signInDestinations", [] { slot() = standIns(); });
        return true;
    }();
    (void)registered;
    return destinations;
}

}  // namespace

SignInDestinations& SignInDestinations::current() {
    return slot();
}

void SignInDestinations::install(SignInDestinations destinations) {
    slot() = std::move(destinations);
}
