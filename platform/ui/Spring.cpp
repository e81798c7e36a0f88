/*
 * Runs springs by setting a view's model values at once and letting layer tweens draw the way
 * there. add() writes a history record and a running entry, applies the start value, then applies
 * the end value now or after the delay; a second timer ends the spring. Timers are not cancelled:
 * each carries the spring's id and the engine's generation, and does nothing once either is out of
 * date. All of this shares a single State.
 */
#include "ui/Spring.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "ui/View.h"

namespace ui {
namespace {

// A spring not yet ended. The identity pointer is only compared, never followed, since the view
// may be gone. The record is an index into the history, because a pointer would dangle when the
// vector grows.
struct Running {
    std::uint64_t id = 0;
    std::weak_ptr<View> view;
    const View* identity = nullptr;
    std::string key;
    std::size_t record = 0;
    std::function<void(bool)> completion;
};

struct State {
    std::vector<SpringRecord> history;
    std::vector<Running> running;
    std::uint64_t nextId = 1;
    std::uint64_t generation = 1;
};

// Created on first use and never deleted, so it stays valid while other statics are destroyed at
// exit.
State& state() {
    static State* s = [] {
        auto* created = new State;
        fnd::registerTestingReset("ui.SpringEngine", [] { SpringEngine::resetForTesting(); });
        return created;
    }();
    return *s;
}

// The end value is the model's at once; the drawing springs there from where the view stood
// over the settling time (livelier springs are less damped).
void applyEnd(View& view, const SpringAnimation& a, double duration) {
    // The old values must be read before the setters below overwrite them, as the tweens start
    // from them.
    const Point center = view.center();
    const Rect bounds = view.bounds();
    const AffineTransform transform = view.transform();
    const double now = fnd::Clock::current().monotonicNow();
    // Bounciness 4 gives 1 - 4 / 25 = 0.84, and 20 gives 0.2, the lowest allowed.
    const TimingCurve curve{TimingCurve::Kind::Spring, std::clamp(1 - a.bounciness / 25, 0.2, 1.0), 0};
    if (a.property == SpringProperty::Frame) {
        view.setFrame(a.toFrame);
        view.layer().addTween({"center", center, view.center(), now, duration, curve});
        view.layer().addTween({"bounds", bounds, view.bounds(), now, duration, curve});
    } else {
        view.setTransform(gfx::AffineTransform::makeScale(a.toScale, a.toScale));
        view.layer().addTween({"transform", transform, view.transform(), now, duration, curve});
    }
}

void applyStart(View& view, const SpringAnimation& a) {
    if (a.property == SpringProperty::Frame) {
        view.setFrame(a.fromFrame);
    } else if (a.fromScale) {
        view.setTransform(gfx::AffineTransform::makeScale(*a.fromScale, *a.fromScale));
    }
}

// Ends the spring with this id; the completion runs outside the engine's state.
void finish(std::uint64_t id, bool finished) {
    auto& s = state();
    auto it = std::find_if(s.running.begin(), s.running.end(), [&](const Running& r) { return r.id == id; });
    // The normal case for the timer of a spring that was stopped or replaced earlier.
    if (it == s.running.end()) return;
    auto completion = std::move(it->completion);
    if (it->record < s.history.size()) {
        // Set for a stopped spring too; only the finished flag tells the two endings apart.
        s.history[it->record].completed = true;
        s.history[it->record].finished = finished;
    }
    // The entry goes before the completion runs, so the completion sees the spring as ended and
    // may add or remove others without upsetting the iterator.
    s.running.erase(it);
    if (completion) completion(finished);
}

// How much of a full movement the spring makes, 0 to 1: from its start value (for a scale
// spring without one, the scale shown now) to its end value.
double shareOfFullMovement(const View& view, const SpringAnimation& a) {
    if (a.property == SpringProperty::Scale) {
        const double start = a.fromScale ? *a.fromScale : view.layer().presentation().transform.a;
        return std::min(1.0, std::abs(a.toScale - start) / SpringEngine::kFullScaleChange);
    }
    const Rect& from = a.fromFrame;
    const Rect& to = a.toFrame;
    const double change =
        std::max({std::abs(to.origin.x - from.origin.x), std::abs(to.origin.y - from.origin.y),
                  std::abs(to.size.width - from.size.width), std::abs(to.size.height - from.size.height)});
    return std::min(1.0, change / SpringEngine::kFullFrameChange);
}

}  // namespace

double SpringEngine::settlingTime(double bounciness, double speed) {
    const double b = std::clamp(bounciness, 0.0, 20.0);
    const double v = std::clamp(speed, 0.0, 20.0);
    // The default bounciness 4 and speed 12 give 0.45 + 0.1 - 0.18 = 0.37 seconds.
    return std::clamp(0.45 + 0.025 * b - 0.015 * v, 0.15, 1.2);
}

void SpringEngine::add(const std::shared_ptr<View>& view, const std::string& key, SpringAnimation animation) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!view) return;
    // An older spring under this key ends here, and its completion runs before the new one is
    // recorded.
    remove(*view, key);
    auto& s = state();
    const double duration =
        settlingTime(animation.bounciness, animation.speed) * shareOfFullMovement(*view, animation);
    const double delay = std::max(0.0, animation.delay);
    SpringRecord record;
    record.view = view;
    record.key = key;
    record.animation = animation;
    // The history outlives the spring, so it must not hold on to what the completion captured.
    record.animation.completion = nullptr;
    record.addedAt = fnd::Clock::current().monotonicNow();
    record.duration = duration;
    s.history.push_back(std::move(record));

    Running running;
    running.id = s.nextId++;
    running.view = view;
    running.identity = view.get();
    running.key = key;
    running.record = s.history.size() - 1;
    running.completion = std::move(animation.completion);
    const std::uint64_t id = running.id;
    s.running.push_back(std::move(running));

    // With a delay the view waits at this value; a scale spring without a start value is left as
    // it stands.
    applyStart(*view, animation);
    const std::uint64_t generation = s.generation;
    std::weak_ptr<View> weakView = view;
    auto end = animation;
    end.completion = nullptr;
    // Does nothing after a reset, after the spring was stopped during its delay, or when the view
    // has gone.
    auto reachEnd = [id, generation, weakView, end, duration] {
        auto& st = state();
        if (st.generation != generation) return;
        const bool live =
            std::any_of(st.running.begin(), st.running.end(), [&](const Running& r) { return r.id == id; });
        if (!live) return;
        if (auto v = weakView.lock()) applyEnd(*v, end, duration);
    };
    if (delay <= 0) {
        // Without a delay the model already holds the end value when add() returns.
        reachEnd();
    } else {
        dispatch::main().after(delay, reachEnd);
    }
    // Does not look at the view, so the completion runs with true even if the view has been
    // destroyed meanwhile.
    dispatch::main().after(delay + duration, [id, generation] {
        if (state().generation == generation) finish(id, true);
    });
}

// Only the bookkeeping ends: the view keeps its present model value, and a tween already added is
// left alone.
void SpringEngine::remove(View& view, const std::string& key) {
    auto& s = state();
    auto it = std::find_if(s.running.begin(), s.running.end(),
                           [&](const Running& r) { return r.identity == &view && r.key == key; });
    if (it != s.running.end()) finish(it->id, false);
}

bool SpringEngine::isRunning(const View& view, const std::string& key) {
    const auto& s = state();
    return std::any_of(s.running.begin(), s.running.end(),
                       [&](const Running& r) { return r.identity == &view && r.key == key; });
}

// A later add() may move the elements, so don't keep references to them across one.
const std::vector<SpringRecord>& SpringEngine::history() {
    return state().history;
}

// Completions are dropped without being run. The new generation silences timers still queued.
void SpringEngine::resetForTesting() {
    auto& s = state();
    s.history.clear();
    s.running.clear();
    ++s.generation;
}

}  // namespace ui
