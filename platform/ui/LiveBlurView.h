// A live blur that shows and dismisses itself in stages: it is added to a host,
// fades in over showDuration and fades out over dismissDuration, telling its
// owner at each stage (will show, did show, will dismiss, did dismiss). The
// did-dismiss flag is true when the fade-out ran to its end. A tap on the blur
// dismisses it unless tap-to-dismiss is off. After dismissal it stays in its
// host, faded out; its owner decides what to remove. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "ui/VisualEffectView.h"

namespace ui {

class LiveBlurView : public VisualEffectView {
public:
    explicit LiveBlurView(Rect frame = {}, BlurEffect effect = BlurEffect{BlurEffectStyle::ExtraLight});
    std::string className() const override { return "LiveBlurView"; }

    double showDuration = 0.3;
    double dismissDuration = 0.3;
    bool tapToDismissEnabled = true;

    std::function<void()> onWillShow;
    std::function<void()> onDidShow;
    std::function<void()> onWillDismiss;
    std::function<void(bool finished)> onDidDismiss;

    // Adds the blur to `host` (filling it) and fades it in; nothing while shown or showing.
    void showInView(const std::shared_ptr<View>& host);
    // Fades it out; nothing unless it is shown or showing.
    void dismiss();
    [[nodiscard]] bool isShowing() const { return showing_; }

    void touchesEnded(const Touch& touch) override;

private:
    bool showing_ = false;
    bool dismissing_ = false;
};

}  // namespace ui
