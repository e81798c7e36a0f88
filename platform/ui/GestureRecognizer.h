// Gesture recognisers: a state machine fed with one finger's touches that
// calls its actions when it recognises. Tap (taps required, with the
// multi-tap interval on the clock), long press (minimum duration on the
// clock), pan (translation, velocity). A recogniser may require another to
// fail first: it then waits (on the clock, when the other waits for a second
// tap) and recognises only once the other has failed. Recognisers are attached
// to views with addGestureRecognizer; TouchSequence routes a finger's touches
// as the window does: the recognisers of the hit view and of its ancestors
// see each touch before the view, and a recogniser that recognises cancels the
// view's touches (cancelsTouchesInView). Tap recognisers of an ancestor leave
// a control's own taps alone, as on the phone. Only one recogniser of a touch
// recognises unless a delegate allows them together. A scroll view on the way up
// from the hit view drags as its own pan would: once the finger has moved
// kDragSlop points in a direction it scrolls, with no recogniser begun, it takes
// the touch before the recognisers of itself and its ancestors see that move
// (those of views inside it see it first); every recogniser and the view get the
// touch cancelled, and the moves drag the scroll view to the release.
// Targets and delegates are held weakly. Main thread only.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Geometry.h"
#include "ui/View.h"

namespace ui {

class GestureRecognizer;
class ScrollView;
class Window;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureState kGestureRecognized = GestureState::Ended;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                                GestureRecognizer& /*other*/) {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    using ActionId = std::uint64_t;

    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual std::string className() const { return "GestureRecognizer"; }

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture in progress.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;

    // Actions run on Began, Changed, Ended (recognised) and Cancelled. `target`
    // null: always; otherwise while the target lives.
    ActionId addTarget(std::weak_ptr<void> target, Action action);
    ActionId addAction(Action action) { return addTarget({}, std::move(action)); }
    // The target's member (taking nothing or the recogniser), held weakly.
    template <typename T, fnd::MemberFunctionPointer Method>
    ActionId addTarget(T* target, Method method) {
        auto weak = fnd::weakFrom(target);
        assert(!weak.expired() && "a target is added once it is owned (in setUp, not in its constructor)");
        return addTarget(std::weak_ptr<void>(weak), fnd::weakAction(target, method));
    }
    void removeAction(ActionId id);
    void removeTarget(const std::shared_ptr<void>& target);
    std::size_t actionCount() const { return actions_.size(); }

    std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // This one recognises only after `other` has failed (held weakly).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The view it is attached to.
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Where the finger is (or last was), in `view`'s coordinates (null: the window's).
    Point locationInView(const View* view) const;

    // --- fed by TouchSequence ----------------------------------------------------
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible, forgetting the gesture (runs before a new touch once it has finished).
    void reset();
    bool isWaitingForOthersToFail() const { return pending_.has_value(); }
    bool isTracking() const { return tracking_; }

protected:
    // Subclasses move the state; recognising (Began, or Ended from Possible) goes
    // through shouldBegin, the recognisers this one waits for, and exclusion.
    void setState(GestureState state);
    // Extra condition of a subclass for beginning.
    virtual bool canBegin() { return true; }
    virtual void didReset() {}
    double now() const;

private:
    friend class TouchSequence;
    friend void addGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);
    friend void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);
    void recognize(GestureState state);
    void fail();
    void fireActions();
    void otherFailed();
    void otherRecognized(GestureRecognizer& other);
    bool allowsSimultaneously(GestureRecognizer& other);

    struct Entry {
        ActionId id;
        bool hasTarget;
        std::weak_ptr<void> target;
        Action action;
    };
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool tracking_ = false;
    std::optional<GestureState> pending_;
    std::vector<Entry> actions_;
    ActionId nextId_ = 1;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> required_;    // must fail before this recognises
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;  // wait for this to fail
    std::vector<std::weak_ptr<GestureRecognizer>> peers_;       // saw the same touch
    std::weak_ptr<View> view_;
    Point windowLocation_;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired = 1;
    // The longest wait for the next tap of a multi-tap, in seconds.
    double multiTapInterval = 0.3;
    double allowableMovement = 10;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

protected:
    void didReset() override;

private:
    int taps_ = 0;
    Point start_;
    std::uint64_t timerGeneration_ = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

protected:
    void didReset() override;

private:
    Point start_;
    bool down_ = false;
    std::uint64_t timerGeneration_ = 0;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "PanGestureRecognizer"; }
    // How far the finger moves before the pan begins.
    double minimumDistance = 10;

    // Since the pan began (or since setTranslation), in points; view transforms are not applied.
    Point translationInView(const View* view = nullptr) const;
    void setTranslation(Point translation, const View* view = nullptr);
    // Points per second over the last move that took time on the clock.
    Point velocityInView(const View* view = nullptr) const;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

protected:
    void didReset() override;

private:
    Point base_;
    Point last_;
    Point velocity_;
    double lastTime_ = 0;
};

// Attaching moves a recogniser from any view it was on; the view keeps it alive.
void addGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);
void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view);

// One finger on the screen, routed as the window routes it.
class TouchSequence {
public:
    // How far a finger moves before a scroll view under it takes the touch.
    static constexpr double kDragSlop = 10;
    // Hit-tests `windowPoint`; none when nothing takes touches there.
    static std::shared_ptr<TouchSequence> begin(Window& window, Point windowPoint, int tapCount = 1);
    void move(Point windowPoint);
    void end();
    void cancel();
    std::shared_ptr<View> view() const { return view_; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return recognizers_; }
    bool viewTouchesCancelled() const { return viewCancelled_; }
    // The scroll view this finger drags, once one took the touch.
    const std::shared_ptr<ScrollView>& dragging() const { return dragging_; }

private:
    void cancelViewIfRecognized();
    void moveRecognizers(std::size_t from, std::size_t to);
    // The innermost scroll view between the hit view and the window that scrolls along
    // `translation`, with its place among the views the touch passes (0: the hit view).
    std::shared_ptr<ScrollView> scrollViewAlong(Point translation, std::size_t* depth) const;
    bool claimForScrollView(Point windowPoint);
    std::shared_ptr<View> view_;
    Touch touch_;
    Point start_;
    Point velocity_;
    double lastTime_ = 0;
    std::shared_ptr<ScrollView> dragging_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::size_t> depths_;  // per recogniser: the place of its view above the hit view
    bool viewCancelled_ = false;
    bool finished_ = false;
};

void resetGestureRegistryForTesting();

}  // namespace ui
