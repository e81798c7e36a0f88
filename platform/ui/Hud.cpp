/*
 * Shows a covering indicator with a centred label on a host view and mirrors its life in a shared
 * log. The public show functions all funnel through show, which sizes the view, lays out the text,
 * attaches it and keeps the id of its log entry in record_. Later changes to text, progress or
 * visibility look that entry up again by id and skip the write when it is gone.
 */
#include "ui/Hud.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/RecordLog.h"
#include "foundation/Testing.h"

namespace ui {
namespace {

// Created on first use and never deleted, so the log stays usable during static destruction. The
// reset hook is registered once, along with it.
fnd::RecordLog<HudRecord>& records() {
    static auto* r = [] {
        auto* created = new fnd::RecordLog<HudRecord>;
        fnd::registerTestingReset("ui.Hud", [] { Hud::resetHistoryForTesting(); });
        return created;
    }();
    return *r;
}

double now() {
    return fnd::Clock::current().monotonicNow();
}

}  // namespace

Hud::Hud(HudKind kind) : kind_(kind) {
    label_ = ui::make<Label>();
    label_->setTextColor(Color::white());
    label_->setFont(gfx::Font::systemFont(16));
    label_->setNumberOfLines(0);
    label_->setTextAlignment(gfx::TextAlignment::Center);
}

void Hud::setUp() {
    View::setUp();
    addSubview(label_);
}

// The frame is set before the text because setText centres the label from the current bounds.
// record_ is still empty during that call, so the text reaches the log through append.
std::shared_ptr<Hud> Hud::show(const std::shared_ptr<View>& on, HudKind kind, const std::string& text) {
    if (!on) return nullptr;
    auto hud = ui::make<Hud>(kind);
    hud->setFrame(on->bounds());
    hud->setText(text);
    on->addSubview(hud);
    hud->record_ = records().append({kind, text, std::nullopt, now(), std::nullopt, 0});
    return hud;
}

std::shared_ptr<Hud> Hud::showLoading(const std::shared_ptr<View>& on, const std::string& text) {
    return show(on, HudKind::Loading, text);
}

std::shared_ptr<Hud> Hud::flash(const std::shared_ptr<View>& on, const std::string& text, double duration) {
    auto hud = show(on, HudKind::Text, text);
    if (!hud) return nullptr;
    if (auto* r = records().find(*hud->record_)) r->duration = duration;
    // A duration of zero or less hides the indicator before this returns, yet the caller still
    // gets the object.
    hud->hide(false, duration);
    return hud;
}

std::shared_ptr<Hud> Hud::showProgress(const std::shared_ptr<View>& on, double progress,
                                       const std::string& text) {
    auto hud = show(on, HudKind::Progress, text);
    if (hud) hud->setProgress(progress);
    return hud;
}

bool Hud::hideAll(const std::shared_ptr<View>& on, bool animated) {
    if (!on) return false;
    bool any = false;
    // Iterates over a copy, since hide detaches the indicator from the list at once.
    auto subs = on->subviews();
    for (const auto& v : subs) {
        if (auto hud = std::dynamic_pointer_cast<Hud>(v)) {
            hud->hide(animated);
            any = true;
        }
    }
    return any;
}

void Hud::setText(const std::string& text) {
    text_ = text;
    label_->setText(text);
    // Leaves 40 points on each side: a 375-point host gives the text 295. Hosts under 80 points
    // get a width of 0, not a negative one.
    Size s = label_->sizeThatFits({std::max(0.0, bounds().width() - 80), 0});
    label_->setFrame(
        Rect((bounds().width() - s.width) / 2, (bounds().height() - s.height) / 2, s.width, s.height));
    if (auto* r = record_ ? records().find(*record_) : nullptr) r->text = text;
}

void Hud::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    if (auto* r = record_ ? records().find(*record_) : nullptr) r->progress = progress_;
}

void Hud::hide(bool, double afterDelay) {
    // Holds the indicator weakly, so a pending delay doesn't keep it alive. If it was hidden
    // earlier, the late call returns and the first hiddenAt stands.
    auto finish = [weak = weakFrom(this)] {
        auto self = weak.lock();
        if (!self || !self->isShowing()) return;
        if (auto* r = self->record_ ? records().find(*self->record_) : nullptr) r->hiddenAt = now();
        self->removeFromSuperview();
    };
    if (afterDelay > 0) {
        dispatch::main().after(afterDelay, finish);
    } else {
        finish();
    }
}

const std::vector<HudRecord>& Hud::history() {
    return records().records();
}
void Hud::resetHistoryForTesting() {
    records().clear();
}

}  // namespace ui
