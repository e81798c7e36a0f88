// Drives an existing label through a countdown: every second the remaining time,
// formatted with a time pattern ("ss", "mm:ss"), replaces the marker inside the
// label's text; at zero the end handler runs once. The label is held weakly and the
// countdown stops by itself when its owner drops it. Main thread (main run loop timer).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "ui/Label.h"

class CountdownLabel : public std::enable_shared_from_this<CountdownLabel> {
public:
    static constexpr const char* kDefaultMarker = "here";

    CountdownLabel(std::weak_ptr<ui::Label> label, double seconds);
    ~CountdownLabel();
    CountdownLabel(const CountdownLabel&) = delete;
    CountdownLabel& operator=(const CountdownLabel&) = delete;

    // The label's text while counting, holding the marker once (e.g. "here秒后重发").
    void setText(std::string textWithMarker) { text_ = std::move(textWithMarker); }
    void setMarker(std::string marker) { marker_ = std::move(marker); }
    // "ss" alone carries every remaining second (60, 59, ...); with "mm" it is the
    // seconds within the minute.
    void setTimeFormat(std::string pattern) { pattern_ = std::move(pattern); }
    void setEndHandler(std::function<void()> handler) { onEnd_ = std::move(handler); }

    // Writes the full time and ticks every second until zero. A second start is ignored.
    void start();
    // Stops without running the end handler.
    void cancel();

    bool isCounting() const { return timer_ != nullptr; }
    // Whole seconds left, rounded up.
    [[nodiscard]] int remainingSeconds() const;

    // The pattern applied to a number of seconds.
    [[nodiscard]] static std::string format(const std::string& pattern, int seconds);

private:
    void render();
    void tick();

    std::weak_ptr<ui::Label> label_;
    double total_;
    double endsAt_ = 0;  // monotonic seconds
    std::string text_ = kDefaultMarker;
    std::string marker_ = kDefaultMarker;
    std::string pattern_ = "ss";
    std::function<void()> onEnd_;
    std::shared_ptr<fnd::Timer> timer_;
};
