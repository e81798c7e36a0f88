/*
 * Keeps one process-wide set of destinations, created with the defaults on first use, which
 * current hands out by reference and install replaces as a whole.
 */
#include "ViewControllers/Login/SignInDestinations.h"

#include <string>

#include "AppDelegate.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "foundation/Testing.h"

namespace {

// The child profiles' own add-a-child form, in the mode the sign-in asks for.
SignInDestinations standIns() {
    SignInDestinations destinations;
    destinations.makeAddBabyScreen = [](std::int64_t type, std::int64_t enterType) -> ui::ViewControllerPtr {
        auto form = std::make_shared<NAddBabyViewController>();
        form->type = type;
        form->enterType = enterType;
        return form;
    };
    destinations.refreshLastSender = [] {
        if (auto delegate = AppDelegate::shared()) delegate->getLastSenderBabyInfo();
    };
    return destinations;
}

SignInDestinations& slot() {
    static SignInDestinations destinations = standIns();
    // The reset is registered once, on the first call. It assigns to the same object, so
    // references from current stay valid and see the defaults again.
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

// Both functions are replaced, so one left empty stays empty; signedIn checks each before calling
// it.
void SignInDestinations::install(SignInDestinations destinations) {
    slot() = std::move(destinations);
}
