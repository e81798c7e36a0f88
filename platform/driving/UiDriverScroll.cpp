// The UI driver's drags.
#include <algorithm>
#include <cmath>

#include "driving/UiDriver.h"

namespace harness {
namespace {

// A finger reports its movement in small steps; the scroll view sees each.
constexpr double kDragStep = 10;

// The walk starts at the view itself, so a scroll view is its own answer, and with nested ones the
// innermost wins.
std::shared_ptr<ui::ScrollView> enclosingScrollView(std::shared_ptr<ui::View> v) {
    for (; v; v = v->superview()) {
        if (auto sv = std::dynamic_pointer_cast<ui::ScrollView>(v)) return sv;
    }
    return nullptr;
}

}  // namespace

fnd::Status UiDriver::drag(const std::shared_ptr<ui::View>& view, ui::Point translation, ui::Point velocity) {
    auto sv = enclosingScrollView(view);
    if (!sv) return fnd::makeError("harness.ui", 10, "no scroll view to drag there");
    auto w = window();
    if (!w || sv->window() != w)
        return fnd::makeError("harness.ui", 11, "the scroll view is not in the window");
    w->layoutIfNeeded();
    ui::Rect visible = sv->bounds();
    ui::Point centre = sv->convertPointToView(visible.center(), nullptr);
    auto hit = w->hitTest(w->convertPointFromView(centre, nullptr));
    // The scroll view's content may take the hit at its centre, so a descendant counts too; a hit
    // on anything else refuses the drag.
    if (!hit || !(hit == sv || hit->isDescendantOf(sv.get()))) {
        return fnd::makeError("harness.ui", 12, "the " + sv->className() + " is hidden or covered");
    }
    if (!sv->beginDrag())
        return fnd::makeError("harness.ui", 13, "the " + sv->className() + " does not scroll");
    double length = std::hypot(translation.x, translation.y);
    // A 25-point drag takes ceil(2.5) = 3 equal steps. The minimum of 1 keeps a zero translation
    // from dividing by zero steps.
    int steps = std::max(1, static_cast<int>(std::ceil(length / kDragStep)));
    for (int i = 0; i < steps; ++i) {
        sv->dragBy(ui::Point{translation.x / steps, translation.y / steps});
        sv->layoutIfNeeded();
    }
    sv->endDrag(velocity);
    sv->layoutIfNeeded();
    return {};
}

// Both ends of the comparison are read again on every pass, so content that grows during the
// scroll extends the loop. If the view is already at its end, this succeeds without a drag or a
// callback.
fnd::Status UiDriver::scrollToEnd(const std::shared_ptr<ui::ScrollView>& sv, double step,
                                  const std::function<void()>& afterEachStep) {
    if (!sv) return fnd::makeError("harness.ui", 10, "no scroll view to drag");
    if (step <= 0) return fnd::makeError("harness.ui", 14, "the step must be positive");
    sv->layoutIfNeeded();
    while (sv->contentOffset().y < sv->maximumContentOffset().y) {
        // Never past the end, so nothing bounces back.
        double dy = std::min(step, sv->maximumContentOffset().y - sv->contentOffset().y);
        double before = sv->contentOffset().y;
        // The finger moves up to move the offset down: at offset 950 of 1000 with step 300, dy is
        // 50 and the drag is -50.
        VELMOR_TRY(drag(sv, ui::Point{0, -dy}));
        // Without this check a view that stays put would keep the loop running forever.
        if (sv->contentOffset().y <= before)
            return fnd::makeError("harness.ui", 15, "the scroll view did not move");
        if (afterEachStep) afterEachStep();
    }
    return {};
}

}  // namespace harness
