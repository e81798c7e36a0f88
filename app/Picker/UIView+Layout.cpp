/*
 * Reads and writes single parts of a view's frame or centre, and runs a three-step scale bounce.
 * The frame setters go through changeFrame, and the centre setters keep the other coordinate as it
 * is. The bounce is a chain in which the end of one animation starts the next, with the view held
 * weakly throughout.
 */
#include "Picker/UIView+Layout.h"
#include "ui/Animation.h"

namespace {

// Works on a copy and writes the whole rectangle back with one setFrame call. `change` runs before
// this returns, so the setters' lambdas can capture their arguments by reference.
template <typename F>
void changeFrame(ui::View& v, F change) {
    ui::Rect f = v.frame();
    change(f);
    v.setFrame(f);
}

}  // namespace

double picker_left(const ui::View& v) {
    return v.frame().origin.x;
}
void setPicker_left(ui::View& v, double x) {
    changeFrame(v, [&](ui::Rect& f) { f.origin.x = x; });
}
double picker_top(const ui::View& v) {
    return v.frame().origin.y;
}
void setPicker_top(ui::View& v, double y) {
    changeFrame(v, [&](ui::Rect& f) { f.origin.y = y; });
}
double picker_right(const ui::View& v) {
    return v.frame().origin.x + v.frame().size.width;
}
// Moves the view and keeps its width: a view 100 wide with its right edge set to 375 gets x = 275.
// Set the width first, since a later setPicker_width keeps x and shifts the right edge.
void setPicker_right(ui::View& v, double right) {
    changeFrame(v, [&](ui::Rect& f) { f.origin.x = right - f.size.width; });
}
double picker_bottom(const ui::View& v) {
    return v.frame().origin.y + v.frame().size.height;
}
void setPicker_bottom(ui::View& v, double bottom) {
    changeFrame(v, [&](ui::Rect& f) { f.origin.y = bottom - f.size.height; });
}
double picker_width(const ui::View& v) {
    return v.frame().size.width;
}
void setPicker_width(ui::View& v, double width) {
    changeFrame(v, [&](ui::Rect& f) { f.size.width = width; });
}
double picker_height(const ui::View& v) {
    return v.frame().size.height;
}
void setPicker_height(ui::View& v, double height) {
    changeFrame(v, [&](ui::Rect& f) { f.size.height = height; });
}
double picker_centerX(const ui::View& v) {
    return v.center().x;
}
void setPicker_centerX(ui::View& v, double x) {
    v.setCenter(ui::Point{x, v.center().y});
}
double picker_centerY(const ui::View& v) {
    return v.center().y;
}
void setPicker_centerY(ui::View& v, double y) {
    v.setCenter(ui::Point{v.center().x, y});
}
ui::Point picker_origin(const ui::View& v) {
    return v.frame().origin;
}
void setPicker_origin(ui::View& v, ui::Point origin) {
    changeFrame(v, [&](ui::Rect& f) { f.origin = origin; });
}
ui::Size picker_size(const ui::View& v) {
    return v.frame().size;
}
void setPicker_size(ui::View& v, ui::Size size) {
    changeFrame(v, [&](ui::Rect& f) { f.size = size; });
}

namespace {

void bounceStep(const std::weak_ptr<ui::View>& weak, bool grow, int i) {
    static constexpr double kGrow[3] = {1.15, 0.92, 1.0};
    static constexpr double kShrink[3] = {0.5, 1.15, 1.0};
    static constexpr double kDurations[3] = {0.15, 0.15, 0.1};
    if (i > 2 || weak.expired()) return;
    const double scale = grow ? kGrow[i] : kShrink[i];
    ui::Animator::animate(
        kDurations[i], 0, ui::AnimationOptions::BeginFromCurrentState,
        [weak, scale] {
            if (auto target = weak.lock())
                target->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        },
        [weak, grow, i](bool) { bounceStep(weak, grow, i + 1); });
}

}  // namespace

void showOscillatoryAnimationWithLayer(const std::shared_ptr<ui::View>& view, int type) {
    if (!view) return;
    // Only the value of ToBigger grows; any other number takes the shrinking steps.
    bounceStep(view, type == static_cast<int>(OscillatoryAnimationType::ToBigger), 0);
}
