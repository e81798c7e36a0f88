#include "Reusable/Base/LoveView.h"

#include <cmath>
#include <numbers>

#include "Reusable/Base/UIColor+Velmor.h"
#include "foundation/Random.h"
#include "ui/Animation.h"

namespace {

// A uniformly random integer below n (0 when n is 0); n is read as a
// non-negative value truncated to 32 bits, as the show's ranges are.
std::uint64_t randomBelow(double n) {
    if (!(n > 0) || !std::isfinite(n)) return 0;
    const auto bound = static_cast<std::uint32_t>(std::min(n, 4294967295.0));
    return bound == 0 ? 0 : fnd::Random::shared().uniform(bound);
}

}  // namespace

LoveView::LoveView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    // The position stays the frame's centre, so the heart's bottom middle sits there.
    const ui::Point centre = center();
    setAnchorPoint(ui::Point{0.5, 1.0});
    setCenter(centre);
}

std::shared_ptr<LoveView> LoveView::initWithFrame(ui::Rect frame) {
    return ui::make<LoveView>(frame);
}

HeartPath LoveView::heartPath(ui::Rect rect) {
    const double w = rect.size.width;
    const double h = rect.size.height;
    const double inset = 4;
    const double r = std::floor((w - 2 * inset) / 4);
    const double y0 = std::floor(h / 2.4);
    HeartPath p;
    p.tip = ui::Point{std::floor(w / 2), h - inset};
    p.leftEnd = ui::Point{inset, y0};
    p.leftControl = ui::Point{inset, y0 + r};
    p.leftArcCentre = ui::Point{inset + r, y0};
    p.rightArcCentre = ui::Point{inset + 3 * r, y0};
    p.radius = r;
    p.rightControl = ui::Point{inset + 4 * r, y0 + r};
    return p;
}

gfx::Path HeartPath::path() const {
    gfx::Path p;
    p.moveTo(tip);
    p.quadCurveTo(leftEnd, leftControl);
    // Both lobes run from the left over the top to the right.
    p.addArc(leftArcCentre, radius, std::numbers::pi, 0, true);
    p.addArc(rightArcCentre, radius, std::numbers::pi, 0, true);
    p.quadCurveTo(tip, rightControl);
    return p;
}

void LoveView::drawRect(ui::Rect rect) {
    fillColor_ = colors::randomColor();
    drawnPath_ = heartPath(rect);
    ui::ShapeLayer heart;
    heart.path = drawnPath_->path();
    heart.fillColor = fillColor_;
    heart.strokeColor = gfx::Color::white();
    heart.lineWidth = 1;
    heart.lineCap = gfx::LineCap::Round;
    heart.lineJoin = gfx::LineJoin::Round;
    layer().shapeLayers = {heart};
    setNeedsDisplay();
}

void LoveView::showAnimationWith(const std::shared_ptr<ui::View>& container) {
    if (!container) return;
    if (!fillColor_) drawRect(bounds());
    const double s = bounds().size.width;
    const double h = container->frame().size.height;
    // The ranges below come from these; a broken size would make them meaningless.
    if (!(h > 0) || !(s >= 0) || !std::isfinite(s)) return;

    setTransform(gfx::AffineTransform::makeScale(0, 0));
    setAlpha(0);
    auto weak = weakFrom(this);
    ui::Animator::animateSpring(0.5, 0, ui::SpringParameters{0.5, 0.6}, ui::AnimationOptions::CurveEaseOut,
                                [weak] {
                                    if (auto self = weak.lock()) {
                                        self->setTransform(gfx::AffineTransform::identity());
                                        self->setAlpha(0.9);
                                    }
                                });

    const double d = 1.0 - 2.0 * static_cast<double>(randomBelow(2));
    const double k = static_cast<double>(randomBelow(10));
    turn_ = d * std::numbers::pi / (16 + 0.2 * k);
    const double angle = turn_;
    ui::Animator::animate(5.0, [weak, angle] {
        if (auto self = weak.lock()) self->setTransform(gfx::AffineTransform::makeRotation(angle));
    });

    const ui::Point p = center();
    const double a = static_cast<double>(randomBelow(2 * s));
    const double b = static_cast<double>(randomBelow(h / 4));
    const double sw = static_cast<double>(randomBelow(2));
    const double e = static_cast<double>(randomBelow(2 * s));
    const double f = static_cast<double>(randomBelow(8 * s));
    const ui::Point end{p.x + d * a, h / 6 + b};
    const double t = 1 - 3 * sw;
    const double x = (s / 2 + e) * t;
    const double y = std::max(end.y, std::max(f, s));
    travel_ = TravelPath{p, ui::Point{p.x + x, h - y}, ui::Point{p.x - 3 * x, y}, end, end.y / h + 5.0};

    ui::LayerAnimation move;
    move.keyPath = "position";
    move.fromValue = p;
    move.toValue = end;
    move.duration = travel_->duration;
    layer().addAnimation(move, "positionOnPath");

    ui::Animator::animate(
        5.0,
        [weak] {
            if (auto self = weak.lock()) self->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}
