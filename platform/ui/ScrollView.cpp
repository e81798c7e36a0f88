/*
 * Moves a window over larger content by changing the bounds origin, and tells a delegate and
 * content observers about it. Offset changes made here end in moveTo, which runs the subclass hook
 * before the delegate's didScroll. Drags, animated offsets and decelerations each bump
 * motionGeneration_; a delayed callback keeps the number it started with and does nothing once the
 * two differ, so a newer motion silences the end events of an older one. Limits are computed
 * afresh from content size, insets and bounds, so code that changes one of these calls settleAtEnd
 * or clamps again afterwards.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "ui/RefreshControl.h"

namespace ui {
namespace {

// Release speeds below this (points per second) end a drag without deceleration.
constexpr double kMinimumFlingSpeed = 50;

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::notifyDidScroll() {
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Journey frames use moveTo and not this method, which would take them for an outside change
    // and end their own journey.
    if (travelling_) {
        // Code that places the content ends a journey under way, as a drag does.
        ++motionGeneration_;
        travelling_ = false;
        animating_ = false;
        decelerating_ = false;
    }
    moveTo(offset);
}

// An offset equal to the current one fires nothing. The subclass hook runs before didScroll, so a
// delegate that looks at the view finds the hook's work already done.
void ScrollView::moveTo(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    didChangeContentOffset();
    notifyDidScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Makes the end event of an earlier animation or deceleration stale, even when the new offset
    // is set without animation.
    ++motionGeneration_;
    travelling_ = false;
    decelerating_ = false;
    if (!animated) {
        animating_ = false;
        setContentOffset(offset);
        return;
    }
    animations_.append({contentOffset(), offset, kScrollAnimationDuration});
    animating_ = true;
    std::uint64_t generation = motionGeneration_;
    // The plain setter leaves the generation alone here because travelling_ was cleared above;
    // otherwise the number just captured would be stale and didEndScrollingAnimation would never
    // fire.
    if (!travelsOnClock_) {
        setContentOffset(offset);
        auto weak = std::weak_ptr<View>(weak_from_this());
        dispatch::main().after(kScrollAnimationDuration, [weak, generation] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self || self->motionGeneration_ != generation || !self->animating_) return;
            self->animating_ = false;
            if (auto d = self->scrollDelegate()) d->scrollViewDidEndScrollingAnimation(*self);
        });
        return;
    }
    travel(contentOffset(), offset, kScrollAnimationDuration, generation, [](ScrollView& self) {
        if (!self.animating_) return;
        self.animating_ = false;
        if (auto d = self.scrollDelegate()) d->scrollViewDidEndScrollingAnimation(self);
    });
}

// Runs frames 1 to kTravelFrames, each scheduling the next, and calls `arrived` after the last.
// The caller passes the generation it has just set, since a frame with a different number stops
// the chain without calling `arrived`.
void ScrollView::travel(Point from, Point to, double duration, std::uint64_t generation,
                        std::function<void(ScrollView&)> arrived) {
    // The first frame moves at once, so a caller sees the motion start; the last one
    // lands exactly on `to`. A drag or another offset change ends the journey.
    travelling_ = true;
    auto weak = std::weak_ptr<View>(weak_from_this());
    // The pending frame owns the journey; the journey refers to itself only weakly.
    auto step = std::make_shared<std::function<void(int)>>();
    // A strong reference here would make the function own itself and never be freed. Each queued
    // callback holds it instead, so it goes away once no further frame is queued.
    std::weak_ptr<std::function<void(int)>> selfStep = step;
    *step = [weak, from, to, duration, generation, arrived, selfStep](int frame) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || self->motionGeneration_ != generation) return;
        const double t = static_cast<double>(frame) / kTravelFrames;
        // Eases out: fast at first, slow at the end. From 0 to 100, frame 1 gives 19, frame 5
        // gives 75 and frame 10 gives 100.
        const double eased = 1 - (1 - t) * (1 - t);
        self->moveTo(frame >= kTravelFrames
                         ? to
                         : Point{from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
        // moveTo has just called the delegate, which may have started a drag or set another
        // offset; going on would then clear flags and queue frames for a motion that is over.
        if (self->motionGeneration_ != generation) return;
        if (frame >= kTravelFrames) {
            self->travelling_ = false;
            if (arrived) arrived(*self);
            return;
        }
        auto next = selfStep.lock();
        if (!next) return;
        dispatch::main().after(duration / kTravelFrames, [next, frame] { (*next)(frame + 1); });
    };
    (*step)(1);
}

void ScrollView::setContentSize(Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    setNeedsLayout();
    settleAtEnd();
    tellContentObservers();
}

// Unlike setAutomaticContentInset, this does not move a view resting at its top to the new top;
// the offset changes only if the largest offset shrank beneath it.
void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    setNeedsLayout();
    settleAtEnd();
}

void ScrollView::setAutomaticContentInset(const EdgeInsets& inset) {
    if (inset == automaticInset_) return;
    // Must be read before automaticInset_ changes, because the resting top is derived from it.
    // When the top inset grows from 0 to 64, a view at y 0 moves to -64, while one scrolled to 100
    // in long content stays there.
    const bool resting = !dragging_ && contentOffset().y == minimumContentOffset().y;
    automaticInset_ = inset;
    if (resting) setContentOffset({contentOffset().x, minimumContentOffset().y});
    setNeedsLayout();
    settleAtEnd();
}

void ScrollView::layoutSubviews() {
    // The view's own size may have changed (a keyboard that goes gives a list its height back).
    const Size size = bounds().size;
    const bool resized = size != laidOutSize_;
    // Stored before anyone is told, so a layout started from a callback does not report the same
    // size change again.
    laidOutSize_ = size;
    settleAtEnd();
    if (resized) tellContentObservers();
}

// Compares the largest offset with the one seen last time and pulls the view back only on an axis
// where it shrank. With a view height of 600, content shrinking from 1000 to 800 lowers the limit
// from 400 to 200, so an offset of 400 becomes 200. An offset deliberately placed past an
// unchanged limit stays. The first call only records the limit.
void ScrollView::settleAtEnd() {
    const Point after = maximumContentOffset();
    const std::optional<Point> before = settledMaximum_;
    settledMaximum_ = after;
    if (!before || dragging_ || travelling_) return;
    Point offset = contentOffset();
    if (after.x < before->x && offset.x > after.x) offset.x = after.x;
    if (after.y < before->y && offset.y > after.y) offset.y = after.y;
    if (offset != contentOffset()) setContentOffset(offset);
}

void ScrollView::addContentObserver(const std::weak_ptr<ScrollViewContentObserver>& observer) {
    auto wanted = observer.lock();
    if (!wanted) return;
    for (const auto& o : contentObservers_)
        if (o.lock() == wanted) return;
    contentObservers_.push_back(observer);
}

// Also drops observers that no longer exist.
void ScrollView::removeContentObserver(const ScrollViewContentObserver* observer) {
    std::erase_if(contentObservers_, [observer](const auto& o) {
        auto held = o.lock();
        return !held || held.get() == observer;
    });
}

void ScrollView::tellContentObservers() {
    std::erase_if(contentObservers_, [](const auto& o) { return o.expired(); });
    if (contentObservers_.empty()) return;
    // An observer may add or remove observers while it is told.
    const auto observers = contentObservers_;
    // An observer removed during this round is still told once if it is alive; one added during it
    // waits for the next change.
    for (const auto& o : observers)
        if (auto held = o.lock()) held->scrollViewContentSizeDidChange(*this);
}

EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets e = contentInset_;
    e.top += automaticInset_.top, e.left += automaticInset_.left;
    e.bottom += automaticInset_.bottom, e.right += automaticInset_.right;
    if (refreshControl_ && refreshControl_->isRefreshing()) e.top += RefreshControl::kHeight;
    return e;
}

Point ScrollView::minimumContentOffset() const {
    EdgeInsets e = adjustedContentInset();
    return {-e.left, -e.top};
}

// Never below the minimum, which std::clamp in clampedOffset requires. Content 800 high with a
// bottom inset of 50 in a 600 high view gives 250; content 300 high would give a negative value,
// so the minimum is used and the view rests at its top.
Point ScrollView::maximumContentOffset() const {
    EdgeInsets e = adjustedContentInset();
    Point lo = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(lo.x, contentSize_.width + e.right - b.width),
            std::max(lo.y, contentSize_.height + e.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point p) const {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

// Visibility is judged against the whole bounds, so a part under an inset counts as shown; insets
// matter only in the final clamp.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point o = contentOffset();
    Size b = bounds().size;
    Point target = o;
    if (rect.minY() < o.y) {
        target.y = rect.minY();
    } else if (rect.maxY() > o.y + b.height) {
        // The smaller value keeps the start of a rect taller than the view in sight. With a view
        // height of 600 at offset 0, a rect from 700 to 750 gives 150, but one from 700 to 1500
        // gives 700 and not 900.
        target.y = std::min(rect.minY(), rect.maxY() - b.height);
    }
    if (rect.minX() < o.x) {
        target.x = rect.minX();
    } else if (rect.maxX() > o.x + b.width) {
        target.x = std::min(rect.minX(), rect.maxX() - b.width);
    }
    target = clampedOffset(target);
    if (target != o) setContentOffset(target, animated);
}

void ScrollView::scrollToTop() {
    if (!scrollsToTop_) return;
    auto d = scrollDelegate();
    if (d && !d->scrollViewShouldScrollToTop(*this)) return;
    setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
    // Told as soon as the animation has been started, without waiting for its end.
    if (d) d->scrollViewDidScrollToTop(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto d = scrollDelegate();
    auto zoomView = d ? d->viewForZooming(*this) : nullptr;
    if (!zoomView) return;
    // The inner max keeps the range valid for std::clamp when the maximum is set below the
    // minimum; the minimum then wins.
    scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    // Only the record marks an animated zoom: the scale below takes effect at once, and both
    // offsets in the record are the same.
    if (animated) animations_.append({contentOffset(), contentOffset(), kScrollAnimationDuration});
    zooming_ = true;
    zoomScale_ = scale;
    zoomView->setTransform(AffineTransform::makeScale(scale, scale));
    Size unscaled = zoomView->bounds().size;
    Size scaled{unscaled.width * scale, unscaled.height * scale};
    // The zoomed view's frame starts at the content origin. Its bounds stay as they are (the
    // transform scales them), so it moves by its centre: a frame would resize the bounds too.
    const Point anchor = zoomView->anchorPoint();
    // A 100 x 200 view at scale 2 with its anchor in the middle gets its centre at (100, 200),
    // which puts its scaled frame at (0, 0).
    zoomView->setCenter(Point{scaled.width * anchor.x, scaled.height * anchor.y});
    setContentSize(scaled);
    d->scrollViewDidZoom(*this);
    zooming_ = false;
    d->scrollViewDidEndZooming(*this, zoomView.get(), scale);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (rect.isEmpty()) return;
    Size b = bounds().size;
    double scale = std::min(b.width / rect.width(), b.height / rect.height());
    setZoomScale(scale, animated);
    // Uses zoomScale_, not `scale`, because the zoom may have been clamped. In 375 x 667 bounds, a
    // 75 x 100 rect at (100, 100) asks for 5; with a maximum of 3 the target is (225, 116.5). The
    // zoom has to come first, as it sets the content size that the clamp below depends on.
    Point target{rect.midX() * zoomScale_ - b.width / 2, rect.midY() * zoomScale_ - b.height / 2};
    setContentOffset(clampedOffset(target), animated);
}

bool ScrollView::beginDrag() {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!scrollEnabled_) return false;
    // A finger that catches a moving view cancels its pending end event, so that motion reports
    // neither didEndDecelerating nor didEndScrollingAnimation.
    ++motionGeneration_;
    travelling_ = false;
    animating_ = false;
    decelerating_ = false;
    tracking_ = true;
    dragging_ = true;
    if (keyboardDismissMode_ == KeyboardDismissMode::OnDrag) {
        View* top = this;
        while (top->superview()) top = top->superview().get();
        top->endEditing(true);
    }
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
    return true;
}

void ScrollView::dragBy(Point delta) {
    if (!dragging_) return;
    Point o = contentOffset();
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // The part of a move still inside the range counts in full and only the rest is halved. With a
    // minimum of 0, a current offset of 10 and a finger move of 30, the first 10 reach the edge
    // and the other 20 add 10, giving -10. Moving back while past the edge is halved too.
    auto move = [&](double current, double d, double min, double max, bool allowed) {
        if (!allowed) return current;
        double next = current - d;
        if (!bounces_) return std::clamp(next, min, max);
        // Past an edge the content follows the finger at half speed.
        if (next < min) {
            double inside = std::max(0.0, current - min);
            next = current - inside - ((current - next) - inside) / 2;
        } else if (next > max) {
            double inside = std::max(0.0, max - current);
            next = current + inside + ((next - current) - inside) / 2;
        }
        return next;
    };
    bool vertical = canScrollVertically() || (bounces_ && alwaysBounceVertical_);
    bool horizontal = canScrollHorizontally() || (bounces_ && alwaysBounceHorizontal_);
    // Decided anew for each move, with ties going to vertical. A mostly sideways move on a view
    // that scrolls only vertically therefore moves nothing.
    if (directionalLock_) {
        if (std::abs(delta.y) >= std::abs(delta.x))
            horizontal = false;
        else
            vertical = false;
    }
    Point next{move(o.x, delta.x, lo.x, hi.x, horizontal), move(o.y, delta.y, lo.y, hi.y, vertical)};
    setContentOffset(next);
    // The distance is measured from the resting top, insets included: with a top of -64, an offset
    // of -100 reports 36.
    if (refreshControl_ && next.y < lo.y) refreshControl_->pulled(lo.y - next.y);
}

Point ScrollView::decelerationTarget(Point velocity) const {
    Point o = contentOffset();
    Point target{o.x + velocity.x * kDecelerationDistanceFactor,
                 o.y + velocity.y * kDecelerationDistanceFactor};
    if (pagingEnabled_) {
        Size page = bounds().size;
        // Pages count from the offset at release, not from where the drag began. With 375 wide
        // pages, a release at 400 goes to 750 on a forward fling, and to 375 on a backward fling
        // or a slow release. The 1e-9 keeps a rounding error on an exact page from skipping to the
        // next one.
        auto snap = [](double current, double v, double pageLength) {
            if (pageLength <= 0) return current;
            double index = current / pageLength;
            double snapped = v > kMinimumFlingSpeed    ? std::ceil(index - 1e-9)
                             : v < -kMinimumFlingSpeed ? std::floor(index + 1e-9)
                                                       : std::round(index);
            return snapped * pageLength;
        };
        target = {snap(o.x, velocity.x, page.width), snap(o.y, velocity.y, page.height)};
    }
    return clampedOffset(target);
}

void ScrollView::endDrag(Point velocity) {
    if (!dragging_) return;
    auto d = scrollDelegate();
    Point target = decelerationTarget(velocity);
    if (d) d->scrollViewWillEndDragging(*this, velocity, target);
    // The delegate may have changed the target through its reference, so it is brought back into
    // range.
    target = clampedOffset(target);
    tracking_ = false;
    dragging_ = false;
    // Also true for a release without speed past an edge: at -30 with a minimum of 0 the clamped
    // target is 0, so the spring back counts as a deceleration.
    bool willDecelerate = target != contentOffset();
    if (d) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    // A pull past the top is first reported where the finger left it, no longer dragging, before
    // it springs back: a pull-to-refresh that triggers on a lifted finger sees its pull.
    if (d && contentOffset().y < -adjustedContentInset().top) d->scrollViewDidScroll(*this);
    decelerating_ = true;
    ++motionGeneration_;
    std::uint64_t generation = motionGeneration_;
    if (d) d->scrollViewWillBeginDecelerating(*this);
    const Point start = contentOffset();
    // Only a spring back travels through frames; a fling that starts inside the range jumps to its
    // target even on a view that travels on the clock.
    const bool pastEdge = clampedOffset(start) != start;
    if (!pastEdge || !travelsOnClock_) {
        setContentOffset(target);
        auto weak = std::weak_ptr<View>(weak_from_this());
        dispatch::main().after(kDecelerationDuration, [weak, generation] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self || self->motionGeneration_ != generation || !self->decelerating_) return;
            self->decelerating_ = false;
            if (auto del = self->scrollDelegate()) del->scrollViewDidEndDecelerating(*self);
        });
        return;
    }
    // Released past an edge: the content springs back through the offsets between.
    travel(start, target, kDecelerationDuration, generation, [](ScrollView& self) {
        if (!self.decelerating_) return;
        self.decelerating_ = false;
        if (auto del = self.scrollDelegate()) del->scrollViewDidEndDecelerating(self);
    });
}

// Null just takes the present control away. A new one is attached first and then becomes the first
// subview.
void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    if (refreshControl_) refreshControl_->removeFromSuperview();
    refreshControl_ = std::move(control);
    if (refreshControl_) {
        refreshControl_->attach(sharedFrom(this));
        insertSubview(refreshControl_, 0);
    }
}

// The limits already reflect the control's new state here. When a refresh ends, an offset resting
// at the strip's height above the top lies outside the range and slides back; when one starts, an
// offset at the old top is still inside and stays. During a drag nothing moves, as endDrag clamps
// to the new limits.
void ScrollView::refreshInsetChanged() {
    setNeedsLayout();
    // Ending a refresh while the strip shows slides the content back up.
    if (!dragging_) {
        Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset()) setContentOffset(clamped, true);
    }
}

}  // namespace ui
