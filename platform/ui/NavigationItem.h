// What a controller shows on the navigation bar while it is on top: title or
// title view, left and right items, the back item it gives the screen pushed
// above it, and whether its own back button hides.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/BarButtonItem.h"

namespace ui {

struct NavigationItem {
    std::string title;
    std::shared_ptr<View> titleView;
    BarButtonItems leftBarButtonItems;
    BarButtonItems rightBarButtonItems;
    // Shown on the bar of the controller pushed above this one.
    std::shared_ptr<BarButtonItem> backBarButtonItem;
    bool hidesBackButton = false;
    bool leftItemsSupplementBackButton = false;

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        leftBarButtonItems.clear();
        if (item) leftBarButtonItems.push_back(std::move(item));
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        rightBarButtonItems.clear();
        if (item) rightBarButtonItems.push_back(std::move(item));
    }
};

}  // namespace ui
