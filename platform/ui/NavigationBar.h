// The bar over a navigation stack: its look (copied from the appearance proxy
// when made) and the views it shows for the top item: back button, title or
// title view, left and right item views. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "ui/Appearance.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

namespace ui {

class NavigationBar : public View {
public:
    // Whether the screen under the bar runs beneath it (true) or starts below it. Reads and
    // writes as a bool; a write that changes it tells the bar's container, which lays its
    // screen out again at once.
    class Translucency {
    public:
        explicit Translucency(NavigationBar& bar) : bar_(&bar) {}
        Translucency(const Translucency&) = delete;
        Translucency& operator=(const Translucency& other) { return *this = static_cast<bool>(other); }
        Translucency& operator=(bool value);
        operator bool() const { return value_; }  // NOLINT(google-explicit-constructor)

    private:
        NavigationBar* bar_;
        bool value_ = true;
    };

    NavigationBar();
    std::string className() const override { return "NavigationBar"; }

    Translucency translucent{*this};
    // Run when `translucent` changes (the navigation controller holding the bar sets it).
    std::function<void()> onTranslucencyChange;
    std::optional<Color> barTintColor;
    TextAttributesForBar titleTextAttributes;
    gfx::ImagePtr backgroundImage;
    gfx::ImagePtr shadowImage;
    gfx::ImagePtr backIndicatorImage;
    gfx::ImagePtr backIndicatorTransitionMaskImage;

    // Rebuilds the bar's views for `top`; `previous` gives the back button, if shown.
    void showItem(const NavigationItem* top, const NavigationItem* previous);
    const std::shared_ptr<Button>& backButton() const { return backButton_; }  // hidden when not shown
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The views for the items, in bar order (spaces have none).
    const std::vector<std::shared_ptr<View>>& leftItemViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<View>>& rightItemViews() const { return rightViews_; }
    std::function<void()> onBack;

    void layoutSubviews() override;

protected:
    void setUp() override;
    void didMoveToWindow() override;

private:
    void backTapped();
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
    void applyItemTints();
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
    BarButtonItems leftItems_, rightItems_;
    // The buttons the bar made for title and picture items, with their items.
    std::vector<std::pair<std::shared_ptr<Button>, std::weak_ptr<BarButtonItem>>> itemButtons_;
};

}  // namespace ui
