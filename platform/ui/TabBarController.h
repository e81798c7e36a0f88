// Tabs: one child shown at a time under a tab bar of item buttons. A tap on a
// tab selects it and calls onDidSelect; setting the index in code does not.
// Views the app puts on the bar (the red dots, tags 888 + index) are plain
// subviews of tabBar(). Main thread only.
#pragma once

#include <functional>

#include "ui/Appearance.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

namespace ui {

class TabBar : public View {
public:
    TabBar();
    std::string className() const override { return "TabBar"; }
    bool translucent = true;
    std::optional<Color> barTintColor;
    gfx::ImagePtr backgroundImage;
    gfx::ImagePtr shadowImage;
    const std::vector<std::shared_ptr<Button>>& itemButtons() const { return buttons_; }
    static constexpr std::int64_t kDotTagBase = 888;
    // Shows or hides a small red dot view tagged 888 + index over that tab.
    void setDotVisible(std::size_t index, bool visible);
    void layoutSubviews() override;

private:
    friend class TabBarController;
    std::vector<std::shared_ptr<Button>> buttons_;
};

class TabBarController : public ViewController {
public:
    TabBarController() = default;
    std::string className() const override { return "TabBarController"; }

    void setViewControllers(std::vector<ViewControllerPtr> controllers);
    const std::vector<ViewControllerPtr>& viewControllers() const { return tabs_; }
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    ViewControllerPtr selectedViewController() const {
        return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
    }
    const std::shared_ptr<TabBar>& tabBar();
    // The tab items as the bar shows them (from each controller's tab bar item).
    void refreshItems();
    // Sets tab `index`'s item badge text (none clears it) and redraws it on the bar.
    void setBadgeValue(std::size_t index, std::optional<std::string> value);
    // Hidden while the selected navigation stack holds a pushed controller that hides it.
    void updateTabBarVisibility();

    std::function<bool(TabBarController&, ViewController&)> shouldSelect;
    std::function<void(TabBarController&, ViewController&)> onDidSelect;
    // What a tap on tab `index` does.
    void userSelect(std::size_t index);

    void loadView() override;
    void viewDidLoad() override;

protected:
    std::vector<ViewControllerPtr> childrenForAppearance() const override;

private:
    void show(std::size_t index);
    // Where the selected tab's view goes: above an opaque bar that shows, else everywhere.
    Rect contentFrame();
    std::vector<ViewControllerPtr> tabs_;
    std::size_t selected_ = 0;
    std::shared_ptr<TabBar> bar_;
};

}  // namespace ui
