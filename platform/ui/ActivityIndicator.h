// A spinner: animating or not; hidden when stopped unless told otherwise.
#pragma once

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White)
        : View(Rect(0, 0, style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20,
                    style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20)),
          style_(style) {
        // A new spinner is not animating and hidesWhenStopped_ starts true, so it has to begin
        // hidden, the same state stopAnimating() would leave it in.
        setHidden(true);
    }
    std::string className() const override { return "ActivityIndicator"; }
    ActivityIndicatorStyle style() const { return style_; }
    void startAnimating() {
        animating_ = true;
        setHidden(false);
    }
    void stopAnimating() {
        animating_ = false;
        if (hidesWhenStopped_) setHidden(true);
    }
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h) {
        hidesWhenStopped_ = h;
        // While it animates only the flag changes, and the next stopAnimating() acts on it. When
        // it is already stopped the view follows at once: false shows a still spinner, true hides
        // it.
        if (!animating_) setHidden(h);
    }
    std::optional<Color> color;

private:
    ActivityIndicatorStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
