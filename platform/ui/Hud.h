// The heads-up indicator: a loading spinner with a text, a text flash that
// hides itself after a duration on the clock, or a progress ring. It covers
// the view it is shown on (touches stop there while it shows). Every show is
// recorded with its text, kind, duration and the times it showed and hid.
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

enum class HudKind { Loading, Text, Progress };

struct HudRecord {
    HudKind kind;
    std::string text;
    std::optional<double> duration;  // flashes
    double shownAt = 0;              // monotonic seconds
    std::optional<double> hiddenAt;
    double progress = 0;
};

class Hud : public View {
public:
    static std::shared_ptr<Hud> showLoading(const std::shared_ptr<View>& on, const std::string& text = "");
    static std::shared_ptr<Hud> flash(const std::shared_ptr<View>& on, const std::string& text,
                                      double duration);
    static std::shared_ptr<Hud> showProgress(const std::shared_ptr<View>& on, double progress,
                                             const std::string& text = "");
    // Hides every indicator on the view; returns whether there was one.
    static bool hideAll(const std::shared_ptr<View>& on, bool animated = false);

    explicit Hud(HudKind kind);
    std::string className() const override { return "Hud"; }
    std::string displayedText() const override { return label_->text(); }
    HudKind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    double progress() const { return progress_; }
    void setProgress(double p);
    void hide(bool animated = false, double afterDelay = 0);
    bool isShowing() const { return superview() != nullptr; }

    // The flashes and indicators shown since the last reset (the latest ones, bounded), oldest first.
    static const std::vector<HudRecord>& history();
    static void resetHistoryForTesting();

protected:
    void setUp() override;

private:
    static std::shared_ptr<Hud> show(const std::shared_ptr<View>& on, HudKind kind, const std::string& text);
    HudKind kind_;
    std::string text_;
    double progress_ = 0;
    std::shared_ptr<Label> label_;
    std::optional<std::uint64_t> record_;
};

}  // namespace ui
