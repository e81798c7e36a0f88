#include "ViewControllers/User/UserViewController.h"

#include "AppDelegate.h"

void UserViewController::viewDidLoad() {
    RouteScreen::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    notice_ = fnd::NotificationCenter::defaultCenter().addObserver(
        "NOTICE_NOTIIFCATION", [weak](const fnd::Notification&) {
            if (auto self = std::static_pointer_cast<UserViewController>(weak.lock())) self->refreshNotic();
        });
}

void UserViewController::refreshNotic() {
    auto delegate = AppDelegate::shared();
    const std::string count = delegate ? delegate->intiveRelationBadgeNum : "0";
    if (json::getInt64(json::Value(count)) >= 1) {
        shownBadge = count;
    } else {
        shownBadge.reset();
    }
}
