// A view that shows a movable window onto larger content: the content offset
// is the bounds origin. Paging, bouncing, insets, indicators and zooming are
// state; drags come from touches, tests and the UI driver through
// beginDrag/dragBy/endDrag, which fire the delegate in the platform's order:
// willBeginDragging, didScroll per move, willEndDragging, didEndDragging
// (willDecelerate), then willBeginDecelerating and - after the deceleration
// time on the clock - didEndDecelerating. A deceleration and an animated
// offset take their final value at once (didScroll fires then); only their end
// events wait for the clock. A view that travels on the clock
// (setTravelsOnClock) instead passes an animated offset, and the spring back
// after a release past an edge, through the offsets between in kTravelFrames
// steps (didScroll at each, the first at once, the end event with the last), so
// its delegate sees the motion. A view at rest settles at its end when its content, its
// inset or its own size shrinks under it: an offset past the largest one the new sizes allow
// moves to that one, as a phone's scroll view does (not while a finger holds it or a journey
// runs; the release or the journey's end lands inside the range). Content observers are told
// of every change of the content size or the view's size, after that settling. The delegate
// and the observers are held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/RecordLog.h"
#include "ui/View.h"

namespace ui {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // `velocity` in points per second of the offset; the target may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                           Point& /*targetOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual std::shared_ptr<View> viewForZooming(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
};

// Told when the content size or the scroll view's own size changes, the offset already settled
// for it (the footer under a list's last row follows the content this way).
class ScrollViewContentObserver {
public:
    virtual ~ScrollViewContentObserver() = default;
    virtual void scrollViewContentSizeDidChange(ScrollView& scrollView) = 0;
};

enum class ScrollIndicatorStyle { Default, Black, White };

// An animated offset change, as recorded.
struct ScrollAnimationRecord {
    Point from;
    Point to;
    double duration = 0;
};

class ScrollView : public View {
public:
    // Seconds an animated offset change and a deceleration take on the clock.
    static constexpr double kScrollAnimationDuration = 0.3;
    static constexpr double kDecelerationDuration = 0.5;
    // Steps of an animated offset or a spring back.
    static constexpr int kTravelFrames = 10;
    // How far the offset travels per point-per-second of release velocity.
    static constexpr double kDecelerationDistanceFactor = 0.5;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

    // --- content -------------------------------------------------------------
    Point contentOffset() const { return bounds().origin; }
    // Any offset is taken as given (even beyond the edges); didScroll fires when it moves.
    void setContentOffset(Point offset);
    // Animated: recorded, the final value at once (or, travelling on the clock,
    // through the offsets between over kScrollAnimationDuration);
    // didEndScrollingAnimation after kScrollAnimationDuration on the clock (not when
    // a drag or another offset change comes first).
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    // Held weakly; adding one twice adds it once. Observers that are gone are dropped.
    void addContentObserver(const std::weak_ptr<ScrollViewContentObserver>& observer);
    void removeContentObserver(const ScrollViewContentObserver* observer);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // What the platform adds for bars over the view (a navigation controller sets it, see
    // ViewController::automaticallyAdjustsScrollViewInsets). A view resting at its top when
    // it changes rests at the new top.
    const EdgeInsets& automaticContentInset() const { return automaticInset_; }
    void setAutomaticContentInset(const EdgeInsets& inset);
    // The inset the offset limits use: contentInset plus the automatic inset plus a
    // refreshing control's strip.
    EdgeInsets adjustedContentInset() const;
    // The resting range of the offset.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Offset clamped into the resting range.
    Point clampedOffset(Point offset) const;
    // Scrolls the least distance that shows `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The status-bar tap: to the top when allowed.
    void scrollToTop();

    // --- behaviour -----------------------------------------------------------
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool travelsOnClock() const { return travelsOnClock_; }
    void setTravelsOnClock(bool v) { travelsOnClock_ = v; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool v) { directionalLock_ = v; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool v) { scrollsToTop_ = v; }
    // OnDrag: a drag that begins ends editing in the window (the keyboard goes away).
    enum class KeyboardDismissMode { None, OnDrag };
    KeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(KeyboardDismissMode mode) { keyboardDismissMode_ = mode; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }

    // --- indicators ----------------------------------------------------------
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool v) { showsVertical_ = v; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool v) { showsHorizontal_ = v; }
    ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollIndicatorStyle s) { indicatorStyle_ = s; }
    const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& e) { indicatorInsets_ = e; }
    void flashScrollIndicators() { ++indicatorFlashes_; }
    int indicatorFlashCount() const { return indicatorFlashes_; }

    // --- zoom ----------------------------------------------------------------
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to [min, max]; scales the delegate's view for zooming (nothing
    // without one), sets the content size to its scaled size and fires didZoom.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (in the zoomed view's coordinates) fills the bounds, then centres it.
    void zoomToRect(const Rect& rect, bool animated);
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return false; }

    // --- dragging (touches, tests, the UI driver) -----------------------------
    // False (and nothing fires) when scrolling is disabled.
    bool beginDrag();
    // The finger moved by `delta` (window points): the content follows it, so
    // the offset moves by -delta; past the edges it moves half as far when the
    // view bounces and stops at the edge when it does not.
    void dragBy(Point delta);
    // The finger lifted with `velocity` (points per second of the offset).
    void endDrag(Point velocity = {});
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const { return animating_; }
    const std::vector<ScrollAnimationRecord>& scrollAnimations() const { return animations_.records(); }

    // --- pull to refresh -----------------------------------------------------
    const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    // Settles at the end for a size change since the last layout; subclasses that lay out their
    // own cells call it first.
    void layoutSubviews() override;

protected:
    // After every offset change (subclasses lay out the cells for the new offset).
    virtual void didChangeContentOffset() { setNeedsLayout(); }
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;

private:
    friend class RefreshControl;
    void notifyDidScroll();
    void moveTo(Point offset);
    void travel(Point from, Point to, double duration, std::uint64_t generation,
                std::function<void(ScrollView&)> arrived);
    Point decelerationTarget(Point velocity) const;
    void refreshInsetChanged();
    // After the limits may have moved: an offset at rest past a largest offset that shrank since
    // the last settling moves to the new one.
    void settleAtEnd();
    void tellContentObservers();

    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets automaticInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    KeyboardDismissMode keyboardDismissMode_ = KeyboardDismissMode::None;
    double decelerationRate_ = 0.998;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::Default;
    EdgeInsets indicatorInsets_;
    int indicatorFlashes_ = 0;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    double zoomScale_ = 1;
    bool zooming_ = false;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    bool travelsOnClock_ = false;
    bool travelling_ = false;
    std::uint64_t motionGeneration_ = 0;  // bumped by each drag or offset change; stale end events skip
    fnd::RecordLog<ScrollAnimationRecord> animations_;
    std::shared_ptr<RefreshControl> refreshControl_;
    // The largest offset as the last settling saw it (none before the first).
    std::optional<Point> settledMaximum_;
    Size laidOutSize_;
    std::vector<std::weak_ptr<ScrollViewContentObserver>> contentObservers_;
};

}  // namespace ui
