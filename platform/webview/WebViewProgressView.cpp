/*
 * Turns a progress value into the width and opacity of one bar. Each setProgress call sizes the
 * bar, then shows it or, at 1, hides it and collapses its width, unless a later call has come in
 * between.
 */
#include "webview/WebViewProgressView.h"

#include <algorithm>

#include "ui/Animation.h"

namespace ui {

WebViewProgressView::WebViewProgressView(Rect frame)
    : View(frame), bar_(ui::make<View>(Rect(0, 0, 0, frame.size.height))) {
    setUserInteractionEnabled(false);
    bar_->setBackgroundColor(Color::rgba(22.0 / 255, 126.0 / 255, 251.0 / 255));
}

void WebViewProgressView::setUp() {
    View::setUp();
    addSubview(bar_);
}

void WebViewProgressView::layoutSubviews() {
    bar_->setFrame(Rect(0, 0, progress_ * bounds().size.width, bounds().size.height));
}

void WebViewProgressView::setProgress(double progress, bool animated) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    auto bar = bar_;
    const Rect target(0, 0, progress_ * bounds().size.width, bounds().size.height);
    // A later call changes the number, so a pending collapse is dropped: finishing as 4 and
    // restarting as 5 leaves the new bar its width.
    const std::uint64_t generation = ++hideGeneration_;
    // Going to 0 jumps, so a restart does not slide backwards.
    if (animated && progress_ > 0) {
        Animator::animate(barAnimationDuration, 0, AnimationOptions::CurveEaseInOut,
                          [bar, target] { bar->setFrame(target); });
    } else {
        bar->setFrame(target);
    }
    if (progress_ >= 1) {
        // Holds the view weakly, so a pending fade does not keep it alive.
        auto shrink = [weak = weakFrom(this), generation](bool) {
            auto self = weak.lock();
            // A load that began while the bar faded keeps its bar.
            if (!self || self->hideGeneration_ != generation) return;
            auto& b = self->bar_;
            b->setFrame(Rect(0, 0, 0, b->bounds().size.height));
        };
        if (animated) {
            Animator::animate(
                fadeAnimationDuration, fadeOutDelay, AnimationOptions::CurveEaseInOut,
                [bar] { bar->setAlpha(0); }, shrink);
        } else {
            bar->setAlpha(0);
            shrink(true);
        }
    } else if (animated) {
        Animator::animate(fadeAnimationDuration, 0, AnimationOptions::CurveEaseInOut,
                          [bar] { bar->setAlpha(1); });
    } else {
        bar->setAlpha(1);
    }
}

}  // namespace ui
