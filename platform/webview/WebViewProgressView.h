// The thin bar under a navigation bar that follows a web page's load: the bar
// grows to the progress (animated over barAnimationDuration); at 1 it fades out
// after fadeOutDelay over fadeAnimationDuration and then shrinks back to
// nothing, ready for the next load. Timing runs on the clock through the
// Animator. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class WebViewProgressView : public View {
public:
    explicit WebViewProgressView(Rect frame = {});
    std::string className() const override { return "WebViewProgressView"; }

    // The coloured bar (its background colour is the bar's colour).
    const std::shared_ptr<View>& progressBarView() const { return bar_; }
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    void layoutSubviews() override;

    double barAnimationDuration = 0.27;
    double fadeAnimationDuration = 0.27;
    double fadeOutDelay = 0.1;

protected:
    void setUp() override;

private:
    std::shared_ptr<View> bar_;
    double progress_ = 0;
    std::uint64_t hideGeneration_ = 0;
};

}  // namespace ui
