// A bar of items (titles, images, custom views, fixed and flexible spaces) that a
// screen puts anywhere, typically above a text field's keyboard or date wheel as its
// input accessory. Each titled or imaged item gets a button, tinted by the item's own
// tint, else the bar's; a tap runs the item's action. The bar's background is its
// colour, then a background image per bar position (stretched over the whole bar); with
// neither, it is drawn as the platform's bar (near-white, a hairline along its top).
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "graphics/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace ui {

enum class BarPosition { Any, Bottom, Top, TopAttached };
enum class BarMetrics { Default, Compact };

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    // Items sit this far from the bar's ends and from each other.
    static constexpr double kMargin = 16;
    static constexpr double kSpacing = 8;

    explicit Toolbar(Rect frame = {}) : View(frame) {}
    std::string className() const override { return "Toolbar"; }

    const BarButtonItems& items() const { return items_; }
    void setItems(BarButtonItems items, bool animated = false);
    bool lastItemsAnimated() const { return itemsAnimated_; }

    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> color);

    void setBackgroundImage(gfx::ImagePtr image, BarPosition position = BarPosition::Any,
                            BarMetrics metrics = BarMetrics::Default);
    gfx::ImagePtr backgroundImage(BarPosition position = BarPosition::Any,
                                  BarMetrics metrics = BarMetrics::Default) const;

    // The button standing for an item (none for spaces and custom views).
    std::shared_ptr<Button> buttonForItem(const BarButtonItem& item) const;

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    void rebuild();
    void paint();

    BarButtonItems items_;
    bool itemsAnimated_ = false;
    std::optional<Color> tint_;
    std::map<std::pair<BarPosition, BarMetrics>, gfx::ImagePtr> backgrounds_;
    std::shared_ptr<ImageView> background_;
    // One per item, in item order: the button, the custom view, or none for spaces.
    std::vector<std::shared_ptr<View>> itemViews_;
};

}  // namespace ui
