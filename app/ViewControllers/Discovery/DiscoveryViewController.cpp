#include "ViewControllers/Discovery/DiscoveryViewController.h"

void DiscoveryViewController::viewDidLoad() {
    RouteScreen::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    notice_ = fnd::NotificationCenter::defaultCenter().addObserver(
        "NOTICE_NOTIIFCATION", [weak](const fnd::Notification&) {
            if (auto self = std::static_pointer_cast<DiscoveryViewController>(weak.lock()))
                self->refreshNotic();
        });
}
