// A live blur over what lies behind it, with a content view on top. The blur
// itself is the renderer's job; here the style and the tree are readable state.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {

enum class BlurEffectStyle { ExtraLight, Light, Dark };

[[nodiscard]] std::string_view toString(BlurEffectStyle style);

struct BlurEffect {
    BlurEffectStyle style = BlurEffectStyle::Light;
    // The blur radius and veil the renderer uses for the style.
    double radius() const { return style == BlurEffectStyle::Dark ? 20 : 15; }
    Color tint() const;
};

class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffect> effect = BlurEffect{}, Rect frame = {});
    std::string className() const override { return "VisualEffectView"; }

    // None: nothing is blurred (the view shows its content only).
    const std::optional<BlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<BlurEffect> effect) {
        effect_ = effect;
        setNeedsDisplay();
    }
    // Add subviews here, not to the effect view itself.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    std::optional<BlurEffect> effect_;
    std::shared_ptr<View> contentView_;
};

}  // namespace ui
