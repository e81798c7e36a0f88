/*
 * Routes a touch to gesture recognisers, a scroll view and the view that was hit. A registry maps
 * views to recognisers; TouchSequence gathers those from the hit view up through its ancestors and
 * feeds them each event. Subclasses judge the movement and ask setState for a new state, and
 * recognize settles conflicts: it fails peers on the same touch, or parks the request in pending_
 * while a required recogniser is undecided. An end state stays until a reset, which the next touch
 * does before delivering anything. Timers are not removed but made stale by a generation counter.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "ui/Control.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui {
namespace {

using Registry = std::map<std::weak_ptr<const View>, std::vector<std::shared_ptr<GestureRecognizer>>,
                          std::owner_less<std::weak_ptr<const View>>>;

// The map is allocated once and not deleted, so it can still be used while other statics are being
// destroyed. Keys compare by owner, which keeps an expired view's key in its place until it is
// purged.
Registry& registry() {
    static Registry* r = [] {
        auto* created = new Registry;
        fnd::registerTestingReset("ui.GestureRecognizer", [] { resetGestureRegistryForTesting(); });
        return created;
    }();
    return *r;
}

// An entry owns its recognisers, so those of a dead view live on until the next
// addGestureRecognizer call comes through here.
void purgeExpired() {
    auto& r = registry();
    for (auto it = r.begin(); it != r.end();) {
        it = it->first.expired() ? r.erase(it) : std::next(it);
    }
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Ended counts as recognised because a tap goes there straight from Possible, without Began;
// inProgress leaves it out.
bool recognizing(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
}
bool terminal(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
bool inProgress(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed;
}

// A text view whose text fits passes drags on to the list around it.
bool passesDragsOn(const ScrollView& scroll) {
    return dynamic_cast<const TextView*>(&scroll) &&
           scroll.maximumContentOffset().y <= scroll.minimumContentOffset().y;
}

}  // namespace

void resetGestureRegistryForTesting() {
    registry().clear();
}

void addGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    std::weak_ptr<const View> key = view.weak_from_this();
    if (key.expired()) return;  // only views owned by a shared_ptr take recognisers
    purgeExpired();
    // A recogniser sits on one view at a time. Adding it again to the same view also takes it off
    // first, which resets it and moves it to the end of the list.
    if (auto old = recognizer->view()) removeGestureRecognizer(*old, recognizer);
    // Looked up after the removal above, which may erase a map entry and with it the list.
    auto& list = registry()[key];
    if (std::find(list.begin(), list.end(), recognizer) == list.end()) list.push_back(recognizer);
    recognizer->view_ = view.weak_from_this();
}

void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = registry().find(std::weak_ptr<const View>(view.weak_from_this()));
    if (it == registry().end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), recognizer), list.end());
    if (list.empty()) registry().erase(it);
    if (recognizer && recognizer->view().get() == &view) {
        recognizer->view_.reset();
        // A gesture under way reports Cancelled to its actions before the reset wipes its state;
        // from Ended, setState ignores the request.
        if (recognizing(recognizer->state())) recognizer->setState(GestureState::Cancelled);
        recognizer->reset();
    }
}

// Returns a copy, so a caller can loop over it while a handler adds or removes recognisers.
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view) {
    auto it = registry().find(std::weak_ptr<const View>(view.weak_from_this()));
    return it == registry().end() ? std::vector<std::shared_ptr<GestureRecognizer>>{} : it->second;
}

// --- GestureRecognizer ------------------------------------------------------------

double GestureRecognizer::now() const {
    return fnd::Clock::current().monotonicNow();
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        // Keeps the object alive until reset has run, even if an action drops the last outside
        // reference.
        auto self = shared_from_this();
        if (recognizing(state_) && state_ != GestureState::Ended) setState(GestureState::Cancelled);
        reset();
    }
}

GestureRecognizer::ActionId GestureRecognizer::addTarget(std::weak_ptr<void> target, Action action) {
    std::weak_ptr<void> none;
    // Tells a weak_ptr that was never set from one whose target has died: neither orders before an
    // empty one only in the first case. An action without a target runs each time, while one whose
    // target has died is skipped in fireActions.
    bool hasTarget = target.owner_before(none) || none.owner_before(target);
    actions_.push_back({nextId_, hasTarget, std::move(target), std::move(action)});
    return nextId_++;
}

void GestureRecognizer::removeAction(ActionId id) {
    actions_.erase(
        std::remove_if(actions_.begin(), actions_.end(), [&](const Entry& e) { return e.id == id; }),
        actions_.end());
}

void GestureRecognizer::removeTarget(const std::shared_ptr<void>& target) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const Entry& e) { return e.hasTarget && e.target.lock() == target; }),
                   actions_.end());
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    // The link is stored on both sides: recognize checks required_, while fail and recognize
    // notify dependents_. Both hold weak pointers, so neither recogniser keeps the other alive.
    required_.push_back(other);
    other->dependents_.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(windowLocation_, nullptr) : windowLocation_;
}

void GestureRecognizer::touchBegan(const Touch& t) {
    // Marks the recogniser as live on a touch, which is what makes those that depend on it wait.
    tracking_ = true;
    windowLocation_ = t.windowLocation;
}
void GestureRecognizer::touchMoved(const Touch& t) {
    windowLocation_ = t.windowLocation;
}
void GestureRecognizer::touchEnded(const Touch& t) {
    windowLocation_ = t.windowLocation;
}
void GestureRecognizer::touchCancelled(const Touch& t) {
    windowLocation_ = t.windowLocation;
    if (recognizing(state_) && state_ != GestureState::Ended) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

// Writes state_ directly because setState ignores Possible, so no action fires. The links made by
// requireGestureRecognizerToFail survive; didReset comes last and clears what the subclass keeps.
void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    tracking_ = false;
    pending_.reset();
    peers_.clear();
    didReset();
}

// Lets through only the moves listed here and silently drops others, so callers may ask without
// checking first: Changed after Failed does nothing. Leaving Possible for Began or Ended goes
// through recognize, which may refuse or postpone it.
void GestureRecognizer::setState(GestureState s) {
    auto self = shared_from_this();
    switch (s) {
        case GestureState::Possible:
            return;
        case GestureState::Began:
            if (state_ == GestureState::Possible) recognize(s);
            return;
        case GestureState::Ended:
            if (state_ == GestureState::Possible) {
                recognize(s);
            } else if (state_ == GestureState::Began || state_ == GestureState::Changed) {
                state_ = s;
                fireActions();
            }
            return;
        case GestureState::Changed:
            if (state_ == GestureState::Began || state_ == GestureState::Changed) {
                state_ = s;
                fireActions();
            }
            return;
        case GestureState::Cancelled:
            if (state_ == GestureState::Began || state_ == GestureState::Changed) {
                state_ = s;
                fireActions();
            } else if (state_ == GestureState::Possible) {
                // No action has heard of this gesture yet, so it fails quietly instead of
                // reporting a cancellation.
                fail();
            }
            return;
        case GestureState::Failed:
            if (state_ == GestureState::Possible) fail();
            return;
    }
}

void GestureRecognizer::recognize(GestureState s) {
    if (!enabled_) return;
    // A refusal is a failure, not a wait, so recognisers that depend on this one can go ahead. A
    // parked request passes this test again when it is retried.
    if (auto d = delegate_.lock(); (d && !d->gestureRecognizerShouldBegin(*this)) || !canBegin()) {
        fail();
        return;
    }
    for (const auto& w : required_) {
        auto other = w.lock();
        if (!other) continue;
        if (recognizing(other->state_)) {
            fail();
            return;
        }
        // tracking_ is needed because a required recogniser that is not on any touch is Possible
        // too, and waiting for it might never end.
        if (other->state_ == GestureState::Possible && other->tracking_) {
            pending_ = s;  // decided when the other fails or recognises
            return;
        }
    }
    pending_.reset();
    // Set before the peers fail: a failure can call back into otherFailed, which must find this
    // recogniser already decided.
    state_ = s;
    // One recogniser per touch, unless a delegate lets them share it.
    auto peers = peers_;
    // Loops over a copy, as failing a peer can set off its dependents' actions, and a reset from
    // one of those clears peers_. Peers that have already left Possible are passed over.
    for (const auto& w : peers) {
        auto other = w.lock();
        if (!other || other.get() == this || other->state_ != GestureState::Possible) continue;
        if (allowsSimultaneously(*other)) continue;
        other->fail();
    }
    auto dependents = dependents_;
    // Dependents fail before this recogniser's own actions run, so an action already sees them
    // settled.
    for (const auto& w : dependents) {
        if (auto d = w.lock()) d->otherRecognized(*this);
    }
    fireActions();
}

// One delegate's consent is enough, from either side; with no delegates the two exclude each
// other.
bool GestureRecognizer::allowsSimultaneously(GestureRecognizer& other) {
    auto a = delegate_.lock();
    auto b = other.delegate_.lock();
    return (a && a->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) ||
           (b && b->gestureRecognizerShouldRecognizeSimultaneously(other, *this));
}

// Fires no actions, but gives each dependent that is parked another try.
void GestureRecognizer::fail() {
    if (state_ != GestureState::Possible) return;
    state_ = GestureState::Failed;
    pending_.reset();
    auto dependents = dependents_;
    for (const auto& w : dependents) {
        if (auto d = w.lock()) d->otherFailed();
    }
}

// Runs the whole of recognize again. With two required recognisers undecided, the first failure
// only parks the request once more, and the second lets it through.
void GestureRecognizer::otherFailed() {
    if (!pending_ || state_ != GestureState::Possible) return;
    auto s = *pending_;
    pending_.reset();
    recognize(s);
}

void GestureRecognizer::otherRecognized(GestureRecognizer&) {
    if (state_ == GestureState::Possible) fail();
}

// Works on a copy of the list, so an action may add or remove entries; such changes count from the
// next firing. keep holds the target for the length of its call.
void GestureRecognizer::fireActions() {
    auto self = shared_from_this();
    auto entries = actions_;
    for (const auto& e : entries) {
        if (e.hasTarget) {
            auto keep = e.target.lock();
            if (!keep) continue;
            e.action(*this);
        } else {
            e.action(*this);
        }
    }
}

// --- Tap --------------------------------------------------------------------------

void TapGestureRecognizer::didReset() {
    taps_ = 0;
    ++timerGeneration_;
}

void TapGestureRecognizer::touchBegan(const Touch& t) {
    GestureRecognizer::touchBegan(t);
    ++timerGeneration_;  // the wait for this tap is over
    start_ = t.windowLocation;
}

void TapGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    // Measured from where this touch went down, so each tap of a double tap has its own allowance.
    if (distance(t.windowLocation, start_) > allowableMovement) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    GestureRecognizer::touchEnded(t);
    if (state() != GestureState::Possible) return;
    ++taps_;
    ++timerGeneration_;
    // For a double tap the first lift makes taps_ 1 and starts the timer. The state stays
    // Possible, so the next TouchSequence does not reset the count, and the second lift makes it 2
    // and ends the gesture.
    if (taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    std::uint64_t generation = timerGeneration_;
    // The timer acts only if the generation is unchanged: a new touch, a lift or a reset in the
    // meantime raises it. The weak pointer lets the recogniser die while the timer is pending.
    dispatch::main().after(multiTapInterval, [weak = weak_from_this(), generation] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->timerGeneration_ == generation && self->state() == GestureState::Possible) {
            self->setState(GestureState::Failed);
        }
    });
}

// --- Long press ---------------------------------------------------------------------

void LongPressGestureRecognizer::didReset() {
    down_ = false;
    ++timerGeneration_;
}

void LongPressGestureRecognizer::touchBegan(const Touch& t) {
    GestureRecognizer::touchBegan(t);
    start_ = t.windowLocation;
    down_ = true;
    std::uint64_t generation = ++timerGeneration_;
    // Begins from the timer, not from a touch event, so a finger that stays still is enough.
    dispatch::main().after(minimumPressDuration, [weak = weak_from_this(), generation] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->timerGeneration_ == generation && self->down_ &&
            self->state() == GestureState::Possible) {
            self->setState(GestureState::Began);
        }
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    if (state() == GestureState::Possible) {
        // The movement limit applies only to the wait; once the press has begun, a move of any
        // length is reported as Changed.
        if (distance(t.windowLocation, start_) > allowableMovement) setState(GestureState::Failed);
    } else {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch& t) {
    GestureRecognizer::touchEnded(t);
    down_ = false;
    ++timerGeneration_;
    // A lift before the timer fires fails the press. If it had already failed through movement,
    // setState drops the Ended.
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::touchCancelled(const Touch& t) {
    down_ = false;
    ++timerGeneration_;
    GestureRecognizer::touchCancelled(t);
}

// --- Pan ----------------------------------------------------------------------------

void PanGestureRecognizer::didReset() {
    base_ = last_ = velocity_ = Point{};
    lastTime_ = 0;
}

Point PanGestureRecognizer::translationInView(const View*) const {
    return {last_.x - base_.x, last_.y - base_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    // Shifts the origin, not the finger. With last_.x at 50, a translation of zero puts base_.x at
    // 50, and a move to 60 then reads as 10.
    base_ = {last_.x - translation.x, last_.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const {
    return velocity_;
}

void PanGestureRecognizer::touchBegan(const Touch& t) {
    GestureRecognizer::touchBegan(t);
    base_ = last_ = t.windowLocation;
    velocity_ = {};
    lastTime_ = now();
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
    GestureRecognizer::touchMoved(t);
    double time = now();
    double dt = time - lastTime_;
    // Two events with the same clock reading keep the earlier velocity, which avoids dividing by
    // zero. Ten points in 0.02 seconds give 500 points per second.
    if (dt > 0) {
        velocity_ = {(t.windowLocation.x - last_.x) / dt, (t.windowLocation.y - last_.y) / dt};
        lastTime_ = time;
    }
    // Stored before setState, since canBegin and the actions read the translation from it.
    last_ = t.windowLocation;
    if (state() == GestureState::Possible) {
        if (distance(last_, base_) >= minimumDistance) setState(GestureState::Began);
    } else {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
    GestureRecognizer::touchEnded(t);
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

// --- TouchSequence --------------------------------------------------------------------

std::shared_ptr<TouchSequence> TouchSequence::begin(Window& window, Point windowPoint, int tapCount) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto hit = window.hitTest(window.convertPointFromView(windowPoint, nullptr));
    if (!hit) return nullptr;
    auto seq = std::make_shared<TouchSequence>();
    seq->view_ = hit;
    seq->touch_ = Touch{windowPoint, tapCount, hit};
    seq->start_ = windowPoint;
    seq->lastTime_ = fnd::Clock::current().monotonicNow();
    bool hitIsControl = false;
    if (auto c = std::dynamic_pointer_cast<Control>(hit)) hitIsControl = c->isEnabled();
    // Depth 0 is the hit view and grows by one per ancestor, so depths_ never decreases; move
    // relies on that order to split the list.
    std::size_t depth = 0;
    for (auto v = hit; v; v = v->superview(), ++depth) {
        for (const auto& r : gestureRecognizers(*v)) {
            if (!r->isEnabled()) continue;
            // A control keeps its own taps from the tap recognisers around it.
            if (hitIsControl && v != hit) {
                if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(r);
                    tap && tap->numberOfTapsRequired == 1)
                    continue;
            }
            if (auto d = r->delegate().lock(); d && !d->gestureRecognizerShouldReceiveTouch(*r, seq->touch_))
                continue;
            seq->recognizers_.push_back(r);
            seq->depths_.push_back(depth);
        }
    }
    // Resets come before the peers are filled in, because reset clears peers_. Delivery has a loop
    // of its own after both, as a recogniser may succeed in touchBegan and must then know all its
    // peers.
    for (const auto& r : seq->recognizers_) {
        if (terminal(r->state())) r->reset();
    }
    for (const auto& r : seq->recognizers_) {
        r->peers_.clear();
        for (const auto& o : seq->recognizers_) r->peers_.push_back(o);
    }
    for (const auto& r : seq->recognizers_) {
        // A parked recogniser still holds the outcome of its earlier touch, so this one is kept
        // from it.
        if (!r->isWaitingForOthersToFail()) r->touchBegan(seq->touch_);
    }
    seq->cancelViewIfRecognized();
    if (!seq->viewCancelled_) hit->touchesBegan(seq->touch_);
    return seq;
}

void TouchSequence::cancelViewIfRecognized() {
    if (viewCancelled_) return;
    for (const auto& r : recognizers_) {
        // Ended counts as well, so a tap recognised on the lift also takes the touch from the
        // view. viewCancelled_ keeps the view from being told twice.
        if (r->cancelsTouchesInView && recognizing(r->state())) {
            viewCancelled_ = true;
            view_->touchesCancelled(touch_);
            return;
        }
    }
}

void TouchSequence::moveRecognizers(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < recognizers_.size(); ++i) {
        const auto& r = recognizers_[i];
        if (!r->isWaitingForOthersToFail() && r->isEnabled()) r->touchMoved(touch_);
    }
}

std::shared_ptr<ScrollView> TouchSequence::scrollViewAlong(Point t, std::size_t* depth) const {
    // A tie counts as vertical: (3, -8) and (5, 5) both look for a vertical scroll view.
    const bool vertical = std::fabs(t.y) >= std::fabs(t.x);
    std::size_t d = 0;
    for (auto view = view_; view; view = view->superview(), ++d) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled() || passesDragsOn(*scroll)) continue;
        const auto min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
        const bool along = vertical ? (max.y > min.y || scroll->alwaysBounceVertical())
                                    : (max.x > min.x || scroll->alwaysBounceHorizontal());
        // A view that cannot move this way is passed over, so a sideways drag inside a vertical
        // list can reach a horizontal scroll view around it.
        if (!along) continue;
        *depth = d;
        return scroll;
    }
    return nullptr;
}

void TouchSequence::move(Point windowPoint) {
    if (finished_) return;
    // Read before touch_ is overwritten; both the velocity and the drag step are differences from
    // it.
    const Point previous = touch_.windowLocation;
    const double time = fnd::Clock::current().monotonicNow();
    if (const double dt = time - lastTime_; dt > 0) {
        velocity_ = {(windowPoint.x - previous.x) / dt, (windowPoint.y - previous.y) / dt};
        lastTime_ = time;
    }
    touch_.windowLocation = windowPoint;
    if (dragging_) {
        dragging_->dragBy({windowPoint.x - previous.x, windowPoint.y - previous.y});
        return;
    }
    auto anyInProgress = [this] {
        return std::any_of(recognizers_.begin(), recognizers_.end(),
                           [](const auto& r) { return inProgress(r->state()); });
    };
    // The scroll view's own pan sits between the recognisers inside it and its own and its
    // ancestors': those inside see the move first and may still keep the touch.
    const Point t{windowPoint.x - start_.x, windowPoint.y - start_.y};
    std::size_t depth = 0;
    std::shared_ptr<ScrollView> along;
    if (!viewCancelled_ && std::hypot(t.x, t.y) >= kDragSlop && !anyInProgress())
        along = scrollViewAlong(t, &depth);
    std::size_t split = recognizers_.size();
    if (along) {
        // With depths_ of 0, 0, 1, 2 and the scroll view at depth 1, split is 2: the first two
        // recognisers see the move before the scroll view may claim it, the last two only if it
        // does not.
        split = static_cast<std::size_t>(
            std::find_if(depths_.begin(), depths_.end(), [depth](std::size_t d) { return d >= depth; }) -
            depths_.begin());
    }
    moveRecognizers(0, split);
    // Checked again because a recogniser inside the scroll view may have begun on this very move.
    // If beginDrag refuses, the remaining recognisers get the move as usual.
    if (along && !anyInProgress() && along->beginDrag()) {
        // The touch is the scroll view's now: the press is no tap, and nothing else follows it.
        for (const auto& r : recognizers_) {
            if (!r->isWaitingForOthersToFail() && r->isEnabled()) r->touchCancelled(touch_);
        }
        if (!viewCancelled_) view_->touchesCancelled(touch_);
        viewCancelled_ = true;
        dragging_ = along;
        // Passes the whole distance since the touch began, so the content makes up for the
        // movement spent reaching kDragSlop. Later moves pass single steps.
        dragging_->dragBy(t);
        return;
    }
    moveRecognizers(split, recognizers_.size());
    cancelViewIfRecognized();
    if (!viewCancelled_) view_->touchesMoved(touch_);
}

void TouchSequence::end() {
    if (finished_) return;
    // Set first, so an action that calls end or cancel on this sequence returns at once.
    finished_ = true;
    if (dragging_) {
        auto scroll = dragging_;
        // The content offset runs against the finger: a finger moving up at -800 points per second
        // gives the scroll view +800.
        scroll->endDrag({-velocity_.x, -velocity_.y});
        return;
    }
    for (const auto& r : recognizers_) {
        if (!r->isWaitingForOthersToFail() && r->isEnabled()) r->touchEnded(touch_);
    }
    bool wasCancelled = viewCancelled_;
    cancelViewIfRecognized();
    // Reached by the view only if no recogniser claimed the touch, either earlier or with this
    // lift.
    if (!wasCancelled && !viewCancelled_) view_->touchesEnded(touch_);
    // A double tap between its taps is still Possible and stays tracked. A single tap that
    // requires it to fail therefore waits, until the timer fails the double tap and otherFailed
    // lets the single one through.
    for (const auto& r : recognizers_)
        r->tracking_ = r->state() == GestureState::Possible && !r->isWaitingForOthersToFail();
}

void TouchSequence::cancel() {
    if (finished_) return;
    finished_ = true;
    if (dragging_) {
        auto scroll = dragging_;
        // Passes no velocity, unlike end.
        scroll->endDrag();
        return;
    }
    for (const auto& r : recognizers_) {
        if (!r->isWaitingForOthersToFail() && r->isEnabled()) r->touchCancelled(touch_);
    }
    if (!viewCancelled_) view_->touchesCancelled(touch_);
    viewCancelled_ = true;
}

}  // namespace ui
