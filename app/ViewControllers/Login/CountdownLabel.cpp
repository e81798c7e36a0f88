/*
 * Writes a falling count of seconds into a label once a second and calls an end handler when it
 * reaches zero. The time left is worked out from a fixed end on the monotonic clock, so late ticks
 * don't stretch the count. The object must be owned by a shared_ptr, while the label is held
 * weakly.
 */
#include "ViewControllers/Login/CountdownLabel.h"

#include <cmath>
#include <cstdio>

#include "foundation/Clock.h"

CountdownLabel::CountdownLabel(std::weak_ptr<ui::Label> label, double seconds)
    : label_(std::move(label)), total_(seconds) {}

CountdownLabel::~CountdownLabel() {
    if (timer_) timer_->invalidate();
}

// "mm:ss" with 75 gives "01:15"; without "mm" the seconds aren't split, so "ss" gives "75".
std::string CountdownLabel::format(const std::string& pattern, int seconds) {
    const bool hasMinutes = pattern.find("mm") != std::string::npos;
    const int shownSeconds = hasMinutes ? seconds % 60 : seconds;
    char buffer[16];
    std::string out = pattern;
    if (hasMinutes) {
        std::snprintf(buffer, sizeof buffer, "%02d", seconds / 60);
        out.replace(out.find("mm"), 2, buffer);
    }
    if (auto at = out.find("ss"); at != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%02d", shownSeconds);
        out.replace(at, 2, buffer);
    }
    return out;
}

int CountdownLabel::remainingSeconds() const {
    if (!timer_) return 0;
    const double left = endsAt_ - fnd::Clock::current().monotonicNow();
    // A tick lands on whole seconds; a rounding hair must not show the second again.
    return left <= 1e-6 ? 0 : static_cast<int>(std::ceil(left - 1e-6));
}

void CountdownLabel::start() {
    if (timer_) return;
    endsAt_ = fnd::Clock::current().monotonicNow() + total_;
    timer_ = fnd::Timer::scheduled(1.0, fnd::Timer::Repeat::Repeating,
                                   fnd::weakAction(this, &CountdownLabel::tick));
    // Needs timer_ set first, since remainingSeconds gives 0 without it.
    render();
}

void CountdownLabel::cancel() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void CountdownLabel::render() {
    auto label = label_.lock();
    if (!label) return;
    std::string text = text_;
    const std::string time = format(pattern_, remainingSeconds());
    if (auto at = text.find(marker_); at != std::string::npos) {
        text.replace(at, marker_.size(), time);
    } else {
        text = time;
    }
    label->setText(text);
}

void CountdownLabel::tick() {
    if (remainingSeconds() > 0) {
        render();
        return;
    }
    // Ends the timer before the handler runs, so the handler can call start again; cancel by
    // itself doesn't call the handler.
    cancel();
    // The handler may drop this countdown: keep it alive until the handler is done.
    auto keep = shared_from_this();
    if (auto handler = std::move(onEnd_)) handler();
}
