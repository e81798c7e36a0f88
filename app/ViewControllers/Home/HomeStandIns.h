// Two views the home tab uses that other parts of the app will provide: the pull
// circle (a circle chart filling up to its total) and the publish menu with its
// items. Each does what the home tab relies on, drawn plainly, until the real one
// takes its place. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/View.h"

// The pull-to-refresh circle: a ring that grows more opaque as `current` nears `total`.
class HomeLoadCircle : public ui::View {
public:
    explicit HomeLoadCircle(ui::Rect frame = {}) : ui::View(frame) {}
    std::string className() const override { return "HomeLoadCircle"; }
    double total() const { return total_; }
    void setTotal(double total) { total_ = total; }
    double current() const { return current_; }
    void setCurrent(double value);
    void setStrokeColor(ui::Color color) { stroke_ = color; }
    ui::Color strokeColor() const { return stroke_; }

private:
    double total_ = 100;
    double current_ = 0;
    ui::Color stroke_ = ui::Color::white();
};

struct HomeMenuItem {
    std::string title;
    std::string iconName;
    std::int64_t index = 0;
};

// The publish menu over the whole screen: one button per item, a close button and
// the invitation bar. A choice closes the menu, then calls back with the item; the
// invitation bar calls back with none; closing calls nothing.
class HomePublishMenu : public ui::View {
public:
    HomePublishMenu(ui::Rect frame, std::vector<HomeMenuItem> items);
    std::string className() const override { return "HomePublishMenu"; }
    const std::vector<HomeMenuItem>& items() const { return items_; }
    void setDidSelectedItemCompletion(std::function<void(const std::optional<HomeMenuItem>&)> completion) {
        completion_ = std::move(completion);
    }
    void setDiffView();
    void setPerRowItemCount(std::int64_t count) { perRow_ = count; }
    void setMenuAnimationType(std::int64_t type) { animationType_ = type; }
    void showMenuAtView(const std::shared_ptr<ui::View>& host);
    void dismissMenu();
    bool isShowing() const { return superview() != nullptr; }

private:
    void choose(std::optional<HomeMenuItem> item);

    std::vector<HomeMenuItem> items_;
    std::function<void(const std::optional<HomeMenuItem>&)> completion_;
    std::int64_t perRow_ = 3;
    std::int64_t animationType_ = 0;
    bool built_ = false;
};
