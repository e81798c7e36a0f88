// Where a completed sign-in leads that lies outside the sign-in screens: the first-child
// form of the child profiles and the last-sender refresh of the application delegate.
// Tests may install their own; by default the form is `NAddBabyViewController` and
// the refresh is the application delegate's. Main thread.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/ViewController.h"

struct SignInDestinations {
    // The add-a-child form with its `type` (0: sign-up, offers skipping; 1: in-app) and `enterType`.
    std::function<ui::ViewControllerPtr(std::int64_t type, std::int64_t enterType)> makeAddBabyScreen;
    // Refreshes the last-sender child information (runs just before the "main" route).
    std::function<void()> refreshLastSender;

    static SignInDestinations& current();
    static void install(SignInDestinations destinations);
};
