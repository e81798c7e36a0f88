/*
 * Runs animation blocks, logs what they change and calls their completions later on the main
 * queue. run() opens a record and calls the block straight away; the views' setters then reach
 * recordChange(), which adds to the open record, and presentChange(), which gives the layer a
 * tween with that record's timing. Completions wait in a pending list and are taken out by id,
 * either when their time is up or after cancelAnimations(). All of this shares one State, and a
 * reset raises its generation so that work queued earlier is dropped.
 */
#include "ui/Animation.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/RecordLog.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "ui/View.h"

namespace ui {
namespace {

struct State {
    fnd::RecordLog<AnimationRecord> history;
    std::vector<std::uint64_t> open;  // record numbers (in history) of the blocks being run
    // A depth rather than a flag, so that performWithoutAnimation() can be nested.
    int disabled = 0;
    bool enabled = true;
    std::uint64_t nextId = 1;
    std::uint64_t generation = 1;  // bumped by resets so stale completions do nothing
    // Kept apart from the queued task, which carries only the id, so that a cancellation can claim
    // the completion before its time is up.
    struct Pending {
        std::uint64_t id;
        Completion completion;
    };
    std::vector<Pending> pending;
};

State& state() {
    static State* s = [] {
        auto* created = new State;
        fnd::registerTestingReset("ui.Animator", [] { Animator::resetForTesting(); });
        return created;
    }();
    return *s;
}

// Looks up by AnimationRecord::id, which is not the number that append() returns and find() takes.
// Do not hold the pointer across an append, which can move the records.
AnimationRecord* recordById(std::uint64_t id) {
    // Records are appended with growing ids.
    auto& records = state().history.records();
    auto it = std::lower_bound(records.begin(), records.end(), id,
                               [](const AnimationRecord& r, std::uint64_t wanted) { return r.id < wanted; });
    return it != records.end() && it->id == id ? &*it : nullptr;
}

void complete(std::uint64_t id, bool finished) {
    auto& s = state();
    auto it =
        std::find_if(s.pending.begin(), s.pending.end(), [&](const State::Pending& p) { return p.id == id; });
    // The timer and a cancellation may both arrive for one id. The first removes the entry and the
    // other stops here, so a completion runs at most once.
    if (it == s.pending.end()) return;
    // Taken out and erased before the call, because the completion may start another animation and
    // so change the pending list.
    Completion completion = std::move(it->completion);
    s.pending.erase(it);
    if (AnimationRecord* r = recordById(id)) {
        r->completed = true;
        r->finished = finished;
    }
    if (completion) completion(finished);
}

void run(AnimationKind kind, double duration, double delay, AnimationOptions options, SpringParameters spring,
         const std::function<void()>& animations, Completion completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto& s = state();
    // The nested block's changes are drawn with the outer record's timing; its own duration and
    // delay only set when its completion runs.
    if (!s.open.empty()) {
        // A nested block joins the record that is open; its completion still runs on time.
        if (animations) animations();
    } else {
        AnimationRecord r;
        r.id = s.nextId++;
        r.kind = kind;
        // With animations turned off the block is still recorded, but with no duration, so
        // presentChange() shows its changes at once.
        r.duration = s.enabled ? duration : 0;
        r.delay = s.enabled ? delay : 0;
        r.options = options;
        r.spring = spring;
        r.startedAt = fnd::Clock::current().monotonicNow();
        // The record is open only while the block runs. A property set after that is neither
        // recorded nor tweened.
        s.open.push_back(s.history.append(std::move(r)));
        if (animations) animations();
        s.open.pop_back();
    }
    std::uint64_t id = s.nextId++;
    // Added even when the completion is empty, since cancelAnimations() finds animations through
    // this list.
    s.pending.push_back({id, std::move(completion)});
    // A delay of 0.1 and a duration of 0.3 give 0.4 seconds; negative values count as 0. With
    // animations off it is 0, yet the completion still goes through the main queue.
    double total = s.enabled ? std::max(0.0, delay) + std::max(0.0, duration) : 0;
    std::uint64_t generation = s.generation;
    std::uint64_t recordId = s.history.empty() ? 0 : s.history.records().back().id;
    dispatch::main().after(total, [id, generation, recordId] {
        if (state().generation != generation) return;
        if (AnimationRecord* r = recordById(recordId)) {
            if (!r->completed) {
                r->completed = true;
                r->finished = true;
            }
        }
        complete(id, true);
    });
}

}  // namespace

void Animator::animate(double duration, std::function<void()> animations, Completion completion) {
    run(AnimationKind::View, duration, 0, AnimationOptions::None, {}, animations, std::move(completion));
}

void Animator::animate(double duration, double delay, AnimationOptions options,
                       std::function<void()> animations, Completion completion) {
    run(AnimationKind::View, duration, delay, options, {}, animations, std::move(completion));
}

void Animator::animateSpring(double duration, double delay, SpringParameters spring, AnimationOptions options,
                             std::function<void()> animations, Completion completion) {
    run(AnimationKind::Spring, duration, delay, options, spring, animations, std::move(completion));
}

void Animator::animateKeyframes(double duration, double delay, AnimationOptions options,
                                std::function<void()> animations, Completion completion) {
    run(AnimationKind::Keyframes, duration, delay, options, {}, animations, std::move(completion));
}

// Runs the changes immediately and ignores the two timing arguments, so they join the record of
// the enclosing animateKeyframes() block.
void Animator::addKeyframe(double, double, const std::function<void()>& changes) {
    // The last keyframe's values are the final ones; all are recorded in order.
    if (changes) changes();
}

void Animator::transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                          std::function<void()> animations, Completion completion) {
    // Capturing by reference works because run() calls the block before it returns.
    run(
        AnimationKind::Transition, duration, 0, options, {},
        [&] {
            // Lists the view in the record even if the block changes none of its properties, so
            // that cancelAnimations() can find the transition.
            if (view) recordChange(*view, "transition", AnimatedValue(true));
            if (animations) animations();
        },
        std::move(completion));
}

void Animator::performWithoutAnimation(const std::function<void()>& changes) {
    auto& s = state();
    // Two nested calls count 1, 2, 1, 0, so changes made after the inner call ends are still left
    // out.
    ++s.disabled;
    if (changes) changes();
    --s.disabled;
}

bool Animator::areAnimationsEnabled() {
    return state().enabled;
}
void Animator::setAnimationsEnabled(bool enabled) {
    // Read when a block starts, so a block already recorded keeps its duration. Unlike
    // performWithoutAnimation(), turning this off does not stop changes from being recorded.
    state().enabled = enabled;
}

void Animator::cancelAnimations(const View& view) {
    auto& s = state();
    std::vector<std::uint64_t> toCancel;
    // A pending completion belongs to the record made just before it.
    for (const auto& p : s.pending) {
        const AnimationRecord* r = recordById(p.id - 1);
        // A completed record is skipped, so cancelling twice does not queue the completion twice.
        if (!r || r->completed) continue;
        // One matching change is enough: the whole record ends as unfinished, even if the block
        // also changed other views. A view that has since died locks to null and never matches.
        bool touches = std::any_of(r->changes.begin(), r->changes.end(),
                                   [&](const PropertyChange& c) { return c.view.lock().get() == &view; });
        if (touches) toCancel.push_back(p.id);
    }
    for (std::uint64_t id : toCancel) {
        if (AnimationRecord* r = recordById(id - 1)) {
            // The record is marked at once, before the completion has run.
            r->completed = true;
            r->finished = false;
        }
        // The completion still runs on the main queue, never inside the caller.
        std::uint64_t generation = s.generation;
        dispatch::main().async([id, generation] {
            if (state().generation == generation) complete(id, false);
        });
    }
}

void Animator::recordChange(View& view, std::string_view key, const AnimatedValue& value) {
    auto& s = state();
    if (s.open.empty() || s.disabled > 0) return;
    // The record holds the view weakly, so the log does not keep views alive.
    if (auto* r = s.history.find(s.open.back()))
        r->changes.push_back({view.weak_from_this(), std::string(key), value});
}

void Animator::presentChange(View& view, std::string_view key, const AnimatedValue& from,
                             const AnimatedValue& to) {
    // Setting the same value again returns before endTween(), so a tween already running for that
    // key carries on.
    if (from == to) return;
    auto& s = state();
    const AnimationRecord* r = s.open.empty() || s.disabled > 0 ? nullptr : s.history.find(s.open.back());
    if (!r || r->duration <= 0 || r->kind == AnimationKind::Transition) {
        view.layer().endTween(key);
        return;
    }
    TimingCurve curve;
    if (r->kind == AnimationKind::Spring) {
        curve = {TimingCurve::Kind::Spring, r->spring.damping, r->spring.initialVelocity};
    } else {
        // The curve is a number in bits 16 to 19, not separate flags. CurveLinear with Repeat is
        // 0x30008, which gives 3; the mask keeps out the transition bits from 20 up.
        switch ((static_cast<std::uint32_t>(r->options) >> 16) & 0xF) {
            case 1:
                curve.kind = TimingCurve::Kind::EaseIn;
                break;
            case 2:
                curve.kind = TimingCurve::Kind::EaseOut;
                break;
            case 3:
                curve.kind = TimingCurve::Kind::Linear;
                break;
            default:
                curve.kind = TimingCurve::Kind::EaseInOut;
                break;
        }
    }
    // Timed from the record's start rather than from now, so all changes of one block move
    // together.
    view.layer().addTween(
        {std::string(key), from, to, r->startedAt + std::max(0.0, r->delay), r->duration, curve});
}

// Appends a finished entry without opening it, so later property changes do not join it. It takes
// two ids, as a block without nested ones does: after a block using 1 and 2, this record is 3, 4
// is skipped and the next block starts at 5.
void Animator::recordLayerAnimation(View& view, const std::string& keyPath, double duration) {
    auto& s = state();
    AnimationRecord r;
    r.id = s.nextId++;
    r.kind = AnimationKind::Layer;
    r.duration = duration;
    r.layerKeys.push_back(keyPath);
    r.changes.push_back({view.weak_from_this(), keyPath, AnimatedValue(true)});
    r.startedAt = fnd::Clock::current().monotonicNow();
    s.history.append(std::move(r));
    ++s.nextId;  // keep ids of records and completions paired
}

const std::vector<AnimationRecord>& Animator::history() {
    return state().history.records();
}

const AnimationRecord* Animator::last() {
    // Null when the log is empty. The pointer is good only until the next append or reset.
    return state().history.empty() ? nullptr : &state().history.records().back();
}

// Drops pending completions without calling them. nextId keeps counting, so ids are not reused. Do
// not call this inside an animation block, because run() still has to pop its entry from open.
void Animator::resetForTesting() {
    auto& s = state();
    s.history.clear();
    s.open.clear();
    s.pending.clear();
    s.disabled = 0;
    s.enabled = true;
    ++s.generation;
}

}  // namespace ui
