/*
 * Drives a blur's fade-in and fade-out with two flags: showing_ holds from the start of showing
 * until the fade-out completes, dismissing_ only during the fade-out. Both entry points check them
 * first, so repeated calls do nothing.
 */
#include "ui/LiveBlurView.h"

#include "ui/Animation.h"

namespace ui {

LiveBlurView::LiveBlurView(Rect frame, BlurEffect effect) : VisualEffectView(effect, frame) {}

void LiveBlurView::showInView(const std::shared_ptr<View>& host) {
    if (!host || showing_ || dismissing_) return;
    showing_ = true;
    setFrame(host->bounds());
    setAlpha(0);
    host->addSubview(shared_from_this());
    // Hold the callbacks' owner only while the stage runs.
    if (onWillShow) {
        // Called through a copy, so the callback may replace or clear the member while it runs.
        auto willShow = onWillShow;
        willShow();
    }
    std::weak_ptr<View> weak = weak_from_this();
    Animator::animate(
        showDuration, [this] { setAlpha(1); },
        [weak](bool) {
            auto self = std::static_pointer_cast<LiveBlurView>(weak.lock());
            // A dismissal begun during the fade-in means onDidShow is not called.
            if (!self || !self->showing_ || self->dismissing_) return;
            if (self->onDidShow) {
                auto didShow = self->onDidShow;
                didShow();
            }
        });
}

void LiveBlurView::dismiss() {
    if (!showing_ || dismissing_) return;
    dismissing_ = true;
    // Keeps the view alive if onWillDismiss drops the last other reference to it.
    auto keep = shared_from_this();
    if (onWillDismiss) {
        auto willDismiss = onWillDismiss;
        willDismiss();
    }
    std::weak_ptr<View> weak = weak_from_this();
    Animator::animate(
        dismissDuration, [this] { setAlpha(0); },
        [weak](bool finished) {
            auto self = std::static_pointer_cast<LiveBlurView>(weak.lock());
            if (!self) return;
            // Cleared before the callback, so onDidDismiss may show the blur again.
            self->showing_ = false;
            self->dismissing_ = false;
            if (self->onDidDismiss) {
                auto didDismiss = self->onDidDismiss;
                didDismiss(finished);
            }
        });
}

void LiveBlurView::touchesEnded(const Touch& touch) {
    if (tapToDismissEnabled) {
        dismiss();
        return;
    }
    VisualEffectView::touchesEnded(touch);
}

}  // namespace ui
