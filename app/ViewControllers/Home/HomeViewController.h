// The home tab's first screen, so far a stand-in: it keeps the counts answers the
// application delegate hands it, so the badges' path to it can be followed.
// Main thread only.
#pragma once

#include <optional>

#include "ViewControllers/Launch/RouteScreen.h"
#include "json/Json.h"

class HomeViewController : public RouteScreen {
public:
    HomeViewController() : RouteScreen("HomeViewController", {}) {}

    // The whole counts answer; the home tab's own badges are drawn from it.
    virtual void refreshNotice(const json::Value& counts) {
        lastNotice = counts;
        ++noticeCount;
    }

    std::optional<json::Value> lastNotice;
    int noticeCount = 0;
};
