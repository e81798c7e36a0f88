// The my tab's page, so far a stand-in: once its view is loaded it shows the
// application delegate's new-relative count as a badge whenever the discover badge
// was redrawn ("NOTICE_NOTIIFCATION"). Main thread only.
#pragma once

#include <optional>
#include <string>

#include "ViewControllers/Launch/RouteScreen.h"
#include "foundation/NotificationCenter.h"

class UserViewController : public RouteScreen {
public:
    UserViewController() : RouteScreen("UserViewController", {}) {}

    // Shows the new-relative count, or no badge when it is not a number of 1 or more.
    virtual void refreshNotic();

    std::optional<std::string> shownBadge;

protected:
    void viewDidLoad() override;

private:
    fnd::ObserverToken notice_;
};
