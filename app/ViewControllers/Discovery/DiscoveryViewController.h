// The discover tab's screen, so far a stand-in: once its view is loaded it reloads
// its rows whenever the discover badge was redrawn ("NOTICE_NOTIIFCATION").
// Main thread only.
#pragma once

#include "ViewControllers/Launch/RouteScreen.h"
#include "foundation/NotificationCenter.h"

class DiscoveryViewController : public RouteScreen {
public:
    DiscoveryViewController() : RouteScreen("DiscoveryViewController", {}) {}

    // Reloads the rows that show the family-circle notice and the modules' new marks.
    virtual void refreshNotic() { ++reloadCount; }

    int reloadCount = 0;

protected:
    void viewDidLoad() override;

private:
    fnd::ObserverToken notice_;
};
