// Items of navigation bars and tool bars: a title or image with an action, a
// custom view, or a fixed or flexible space. Tapping an item's view on the
// bar runs its action. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "ui/ImageView.h"

namespace ui {

enum class BarButtonItemStyle { Plain, Done };
enum class BarButtonSystemItem { None, FixedSpace, FlexibleSpace, Done, Cancel, Add };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = nullptr);
    static std::shared_ptr<BarButtonItem> withImage(gfx::ImagePtr image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = nullptr);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> system(BarButtonSystemItem item, Action action = nullptr);

    std::optional<std::string> title;
    gfx::ImagePtr image;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    BarButtonSystemItem systemItem = BarButtonSystemItem::None;
    std::shared_ptr<View> customView;
    double width = 0;  // fixed spaces
    bool enabled = true;
    std::int64_t tag = 0;
    std::optional<gfx::Color> tintColor;
    // A bar draws the picture in its tint unless this is AlwaysOriginal.
    ImageRenderingMode imageRenderingMode = ImageRenderingMode::Automatic;
    Action action;

    // Given to the view a bar shows for the item (the button it makes, or the custom view),
    // now and whenever the bar shows it again.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id);
    // The bar tells the item which view shows it.
    void setShownView(const std::shared_ptr<View>& view);

    bool isSpace() const {
        return systemItem == BarButtonSystemItem::FixedSpace ||
               systemItem == BarButtonSystemItem::FlexibleSpace;
    }
    // Runs the action (keeping the item alive) when enabled.
    void trigger();
    bool isEnabled() const { return enabled; }
    // Sets `enabled`, and the state of the button a bar shows for the item (a custom view keeps
    // its own state).
    void setEnabled(bool on);

private:
    std::string accessibilityIdentifier_;
    std::weak_ptr<View> shownView_;
};

using BarButtonItems = std::vector<std::shared_ptr<BarButtonItem>>;

}  // namespace ui
