/*
 * Animates a view's drawing without touching its model values. Tweens and keyed layer animations
 * are stored only as start times and end values; presentation() works out what shows from the
 * clock when asked, tweens first and layer animations over them. addAnimation also sets a timer on
 * the main queue that leads to finish(), and the entry's id ties each timer to the animation it
 * was set for.
 */
#include "ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace ui {

namespace {

// Repeats meant as "for ever" come as huge counts (1e11, 2^63): a run longer than this never
// stops by itself, rather than overflowing the clock's time and stopping at once.
constexpr double kForeverSeconds = 1e9;

// A repeat count below 1 still plays once. An offset of 1, a duration of 0.5, 3 repeats and
// autoreversing give 1 + 0.5 * 3 * 2 = 4 seconds.
double totalDuration(const LayerAnimation& animation) {
    const double cycles = std::max(1.0, animation.repeatCount);
    return animation.beginTimeOffset + animation.duration * cycles * (animation.autoreverses ? 2 : 1);
}

bool runsForever(const LayerAnimation& animation) {
    const double total = totalDuration(animation);
    // The finite check also catches NaN, which a zero duration times an infinite count gives.
    return !std::isfinite(total) || total > kForeverSeconds;
}

}  // namespace

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
    // The replaced animation's stop callback runs with false in here, before the new entry is
    // stored.
    removeAnimation(key);
    std::uint64_t id = nextId_++;
    const double total = totalDuration(animation);
    Animator::recordLayerAnimation(owner_, animation.keyPath, total);
    // Worked out before the animation is moved into the map on the next line.
    const bool forever = runsForever(animation);
    animations_[key] = Entry{std::move(animation), id, fnd::Clock::current().monotonicNow()};
    if (forever) return;
    // The timer holds the view weakly, so a pending animation does not keep it alive.
    dispatch::main().after(total, [weak = owner_.weak_from_this(), key, id] {
        if (auto v = weak.lock()) v->layer().finish(key, id);
    });
}

void Layer::finish(const std::string& key, std::uint64_t id) {
    auto it = animations_.find(key);
    // The key may have been removed or reused since the timer was set; a different id means this
    // timer belongs to an earlier animation and must not end the new one.
    if (it == animations_.end() || it->second.id != id) return;
    // Copied before the erase destroys the entry, and called last, so the callback may add an
    // animation under the same key.
    auto onStop = it->second.animation.onStop;
    if (it->second.animation.removedOnCompletion) animations_.erase(it);
    if (onStop) onStop(true);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto onStop = std::move(it->second.animation.onStop);
    animations_.erase(it);
    if (onStop) onStop(false);
}

void Layer::removeAllAnimations() {
    // The callbacks run over a map moved out of the layer, so one that adds or removes an
    // animation cannot disturb this loop.
    auto all = std::move(animations_);
    animations_.clear();
    tweens_.clear();
    for (auto& [key, e] : all) {
        if (e.animation.onStop) e.animation.onStop(false);
    }
    Animator::cancelAnimations(owner_);
}

// The pointer leads into the map: it is good only until the key's entry is removed or replaced.
const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : &it->second.animation;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, e] : animations_) keys.push_back(k);
    return keys;
}

namespace {

bool runs(const PropertyTween& tween, double now) {
    // Only the end is checked, so a tween still waiting out its delay counts as running.
    return now < tween.begin + tween.duration;
}

AnimatedValue shownBy(const PropertyTween& tween, double now) {
    return interpolate(tween.from, tween.to, tween.curve.progress(now - tween.begin, tween.duration));
}

// How far through its change a layer animation is at `elapsed` seconds after it was added; none
// before it begins and after it ends. Layer animations run linearly, cycle by cycle.
std::optional<double> layerProgress(const LayerAnimation& animation, double elapsed) {
    const double local = elapsed - animation.beginTimeOffset;
    if (local < 0 || animation.duration <= 0) return std::nullopt;
    const double cycle = animation.duration * (animation.autoreverses ? 2 : 1);
    if (!runsForever(animation) && elapsed >= totalDuration(animation)) return std::nullopt;
    // When autoreversing, the second half of a cycle counts back: duration 2 and local time 3 give
    // 1.5, so progress is 0.5.
    const double within = std::fmod(local, cycle) / animation.duration;
    return within > 1 ? 2 - within : within;
}

}  // namespace

void Layer::addTween(PropertyTween tween) {
    const double now = fnd::Clock::current().monotonicNow();
    auto same = std::find_if(tweens_.begin(), tweens_.end(),
                             [&](const PropertyTween& t) { return t.key == tween.key; });
    if (same == tweens_.end()) {
        tweens_.push_back(std::move(tween));
        return;
    }
    // A tween to alpha 0 that interrupts a fade now showing 0.5 starts at 0.5. If the old one has
    // ended, the caller's from-value stands.
    if (runs(*same, now)) tween.from = shownBy(*same, now);
    *same = std::move(tween);
}

void Layer::endTween(std::string_view key) {
    std::erase_if(tweens_, [&](const PropertyTween& t) { return t.key == key; });
}

Presentation Layer::presentation() const {
    Presentation shown{owner_.center(), owner_.bounds(), owner_.transform(), owner_.alpha(),
                       owner_.backgroundColor()};
    if (tweens_.empty() && animations_.empty()) return shown;
    const double now = fnd::Clock::current().monotonicNow();
    for (const auto& tween : tweens_) {
        if (!runs(tween, now)) continue;
        const AnimatedValue value = shownBy(tween, now);
        if (tween.key == "center") {
            // A value of another type is ignored and the model value stays.
            if (const auto* p = value.as<gfx::Point>()) shown.center = *p;
        } else if (tween.key == "bounds") {
            if (const auto* r = value.as<gfx::Rect>()) shown.bounds = *r;
        } else if (tween.key == "transform") {
            if (const auto* t = value.as<gfx::AffineTransform>()) shown.transform = *t;
        } else if (tween.key == "alpha") {
            if (const auto* a = value.as<double>()) shown.alpha = std::clamp(*a, 0.0, 1.0);
        } else if (tween.key == "backgroundColor") {
            if (const auto* c = value.as<gfx::Color>()) shown.backgroundColor = *c;
        }
    }
    // Goes in key order, each animation building on what the tweens and earlier keys left in
    // `shown`.
    for (const auto& [key, entry] : animations_) {
        const LayerAnimation& a = entry.animation;
        const auto progress = layerProgress(a, now - entry.startedAt);
        if (!progress) continue;
        if (a.keyPath == "opacity") {
            // A missing end is taken from the alpha shown so far: with only a to-value of 0, alpha
            // 1 and progress 0.25 give 0.75.
            const double from =
                a.fromValue && a.fromValue->as<double>() ? *a.fromValue->as<double>() : shown.alpha;
            const double to = a.toValue && a.toValue->as<double>() ? *a.toValue->as<double>() : shown.alpha;
            shown.alpha = std::clamp(from + (to - from) * *progress, 0.0, 1.0);
        } else if (a.keyPath == "position") {
            const gfx::Point* fromPoint = a.fromValue ? a.fromValue->as<gfx::Point>() : nullptr;
            const gfx::Point* toPoint = a.toValue ? a.toValue->as<gfx::Point>() : nullptr;
            const gfx::Point from = fromPoint ? *fromPoint : shown.center;
            const gfx::Point to = toPoint ? *toPoint : shown.center;
            shown.center = {from.x + (to.x - from.x) * *progress, from.y + (to.y - from.y) * *progress};
        } else if (a.keyPath == "transform.rotation.z") {
            const double from = a.fromValue && a.fromValue->as<double>() ? *a.fromValue->as<double>() : 0;
            const double to = a.toValue && a.toValue->as<double>() ? *a.toValue->as<double>() : 0;
            // The angle is added to the shown transform, so a missing end means no extra rotation,
            // not the view's own angle.
            shown.transform = shown.transform.rotated(from + (to - from) * *progress);
        }
    }
    return shown;
}

}  // namespace ui
