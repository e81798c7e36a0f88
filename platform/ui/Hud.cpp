#include "ui/Hud.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/Testing.h"

namespace ui {
namespace {

std::vector<HudRecord>& records() {
    static auto* r = [] {
        auto* created = new std::vector<HudRecord>;
        fnd::registerTestingReset("ui.Hud", [] { Hud::resetHistoryForTesting(); });
        return created;
    }();
    return *r;
}

double now() { return fnd::Clock::current().monotonicNow(); }

}  // namespace

Hud::Hud(HudKind kind) : kind_(kind) {
    label_ = ui::make<Label>();
    label_->setTextColor(Color::white());
    label_->setFont(gfx::Font::systemFont(16));
    label_->setNumberOfLines(0);
    label_->setTextAlignment(gfx::TextAlignment::Center);
}

std::shared_ptr<Hud> Hud::show(const std::shared_ptr<View>& on, HudKind kind, const std::string& text) {
    if (!on) return nullptr;
    auto hud = ui::make<Hud>(kind);
    hud->setFrame(on->bounds());
    hud->addSubview(hud->label_);
    hud->setText(text);
    on->addSubview(hud);
    records().push_back({kind, text, std::nullopt, now(), std::nullopt, 0});
    hud->record_ = records().size() - 1;
    return hud;
}

std::shared_ptr<Hud> Hud::showLoading(const std::shared_ptr<View>& on, const std::string& text) {
    return show(on, HudKind::Loading, text);
}

std::shared_ptr<Hud> Hud::flash(const std::shared_ptr<View>& on, const std::string& text, double duration) {
    auto hud = show(on, HudKind::Text, text);
    if (!hud) return nullptr;
    records()[*hud->record_].duration = duration;
    hud->hide(false, duration);
    return hud;
}

std::shared_ptr<Hud> Hud::showProgress(const std::shared_ptr<View>& on, double progress, const std::string& text) {
    auto hud = show(on, HudKind::Progress, text);
    if (hud) hud->setProgress(progress);
    return hud;
}

bool Hud::hideAll(const std::shared_ptr<View>& on, bool animated) {
    if (!on) return false;
    bool any = false;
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
    Size s = label_->sizeThatFits({std::max(0.0, bounds().width() - 80), 0});
    label_->setFrame(Rect((bounds().width() - s.width) / 2, (bounds().height() - s.height) / 2, s.width, s.height));
    if (record_ && *record_ < records().size()) records()[*record_].text = text;
}

void Hud::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    if (record_ && *record_ < records().size()) records()[*record_].progress = progress_;
}

void Hud::hide(bool, double afterDelay) {
    auto finish = [weak = weak_from_this()] {
        auto self = std::static_pointer_cast<Hud>(weak.lock());
        if (!self || !self->isShowing()) return;
        if (self->record_ && *self->record_ < records().size()) records()[*self->record_].hiddenAt = now();
        self->removeFromSuperview();
    };
    if (afterDelay > 0) {
        dispatch::main().after(afterDelay, finish);
    } else {
        finish();
    }
}

const std::vector<HudRecord>& Hud::history() { return records(); }
void Hud::resetHistoryForTesting() { records().clear(); }

}  // namespace ui
