/*
 * Builds the screen state the tab bar tests start from and reads back what a tab draws. The
 * delegate is installed before the tab bar is created and loaded, and is detached before the base
 * teardown.
 */
#include "TabBarTestSupport.h"

#include <iostream>

#include "ui/Application.h"
#include "ui/ViewBadge.h"

void TabBarTest::SetUp() {
    ServerAppTest::SetUp();
    delegate = installAppDelegate();
    tabs = TabBarViewController::makeWithTabs();
    window->setRootViewController(tabs);
    tabs->loadViewIfNeeded();
    drain();
}

void TabBarTest::TearDown() {
    ui::Application::shared().setDelegate(nullptr);
    ServerAppTest::TearDown();
}

TabMark TabBarTest::mark(std::size_t index) const {
    TabMark result;
    result.badge = tabs->viewControllers().at(index)->tabBarItem().badgeValue;
    auto dot = tabs->tabBar()->viewWithTag(ui::TabBar::kDotTagBase + static_cast<std::int64_t>(index));
    // The tag search can return the bar itself, which is not a dot.
    result.dot = dot && dot != tabs->tabBar() && !dot->isHidden();
    // The bar draws exactly the item's badge text.
    const auto& button = tabs->tabBar()->itemButtons().at(index);
    auto drawn = ui::existingBadge(*button);
    const bool drawnVisible = drawn && ui::hasVisibleBadge(*button);
    EXPECT_EQ(drawnVisible, result.badge.has_value());
    if (drawnVisible && result.badge) {
        EXPECT_EQ(drawn->text(), *result.badge);
    }
    return result;
}

// rdbuf() hands back the buffer it replaces, kept for the destructor to restore; nested captures
// must therefore end in reverse order.
StdoutCapture::StdoutCapture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}

StdoutCapture::~StdoutCapture() {
    std::cout.rdbuf(previous_);
}
