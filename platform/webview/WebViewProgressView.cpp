#include "webview/WebViewProgressView.h"

#include <algorithm>

#include "ui/Animation.h"

namespace ui {

WebViewProgressView::WebViewProgressView(Rect frame)
    : View(frame), bar_(ui::make<View>(Rect(0, 0, 0, frame.size.height))) {
    setUserInteractionEnabled(false);
    bar_->setBackgroundColor(Color::rgba(22.0 / 255, 126.0 / 255, 251.0 / 255));
}

const std::shared_ptr<View>& WebViewProgressView::progressBarView() {
    // Added on first use: shared_from_this() is not available in the constructor.
    if (!built_) {
        built_ = true;
        addSubview(bar_);
    }
    return bar_;
}

void WebViewProgressView::layoutSubviews() {
    auto& bar = progressBarView();
    bar->setFrame(Rect(0, 0, progress_ * bounds().size.width, bounds().size.height));
}

void WebViewProgressView::setProgress(double progress, bool animated) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    auto bar = progressBarView();
    const Rect target(0, 0, progress_ * bounds().size.width, bounds().size.height);
    const std::uint64_t generation = ++hideGeneration_;
    if (animated && progress_ > 0) {
        Animator::animate(barAnimationDuration, 0, AnimationOptions::CurveEaseInOut,
                          [bar, target] { bar->setFrame(target); });
    } else {
        bar->setFrame(target);
    }
    if (progress_ >= 1) {
        std::weak_ptr<WebViewProgressView> weak =
            std::static_pointer_cast<WebViewProgressView>(shared_from_this());
        auto shrink = [weak, generation](bool) {
            auto self = weak.lock();
            // A load that began while the bar faded keeps its bar.
            if (!self || self->hideGeneration_ != generation) return;
            auto& b = self->progressBarView();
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
