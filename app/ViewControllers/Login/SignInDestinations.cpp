#include "ViewControllers/Login/SignInDestinations.h"

#include "foundation/Testing.h"

namespace {
SignInDestinations& slot() {
    static SignInDestinations destinations;
    static const bool registered = [] {
        fnd::registerTestingReset("app.signInDestinations", [] { slot() = {}; });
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
