// View animations: inside an animation block every property a view changes
// takes its final value at once and is recorded (view, key, value) with the
// animation's kind, duration, delay and options; the completion runs on the
// main queue when the clock passes delay + duration (finished = false when the
// view's animations were removed before). What is drawn meanwhile moves from
// the old value to the new one with the animation's curve (the view's layer
// keeps the tween, Layer::presentation()). Nested blocks join the outer
// record. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/AnimatedValue.h"

namespace ui {

class View;

enum class AnimationOptions : std::uint32_t {
    None = 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    CurveEaseInOut = 0,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    TransitionCrossDissolve = 5 << 20,
    TransitionFlipFromLeft = 1 << 20,
    TransitionFlipFromRight = 2 << 20,
};
constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
    return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(AnimationOptions set, AnimationOptions o) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(o)) == static_cast<std::uint32_t>(o);
}

enum class AnimationKind { View, Spring, Keyframes, Transition, Layer };

struct PropertyChange {
    std::weak_ptr<View> view;
    std::string key;  // "frame", "bounds", "center", "alpha", "transform", "backgroundColor", "hidden", ...
    AnimatedValue value;
};

struct SpringParameters {
    double damping = 1;  // 0..1
    double initialVelocity = 0;
};

struct AnimationRecord {
    std::uint64_t id = 0;
    AnimationKind kind = AnimationKind::View;
    double duration = 0;
    double delay = 0;
    AnimationOptions options = AnimationOptions::None;
    SpringParameters spring;
    std::vector<PropertyChange> changes;
    std::vector<std::string> layerKeys;  // layer animations: key paths
    double startedAt = 0;                // monotonic seconds
    bool completed = false;
    bool finished = false;
};

using Completion = std::function<void(bool finished)>;

class Animator {
public:
    static void animate(double duration, std::function<void()> animations, Completion completion = nullptr);
    static void animate(double duration, double delay, AnimationOptions options,
                        std::function<void()> animations, Completion completion = nullptr);
    static void animateSpring(double duration, double delay, SpringParameters spring,
                              AnimationOptions options, std::function<void()> animations,
                              Completion completion = nullptr);
    // `addKeyframe(relativeStart, relativeDuration, changes)` inside `animations`.
    static void animateKeyframes(double duration, double delay, AnimationOptions options,
                                 std::function<void()> animations, Completion completion = nullptr);
    static void addKeyframe(double relativeStart, double relativeDuration,
                            const std::function<void()>& changes);
    static void transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                           std::function<void()> animations, Completion completion = nullptr);
    // Changes made inside are not recorded as animated (the platform's disabled actions).
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Removing a view's animations ends their completions with finished = false.
    static void cancelAnimations(const View& view);
    // Called by views when an animatable property changes.
    static void recordChange(View& view, std::string_view key, const AnimatedValue& value);
    // Called by views when a drawn property ("center", "bounds", "transform", "alpha",
    // "backgroundColor") changes from `from` to `to`: inside an animation block with a duration
    // the change is drawn over the block's time; otherwise it shows at once, ending a tween of
    // that key. Changes inside a transition block show at once, as do unchanged values.
    static void presentChange(View& view, std::string_view key, const AnimatedValue& from,
                              const AnimatedValue& to);
    static void recordLayerAnimation(View& view, const std::string& keyPath, double duration);

    // The animations since the last reset, oldest first: all of a test's, the latest ones of a
    // long run (the log is bounded, fnd::RecordLog).
    static const std::vector<AnimationRecord>& history();
    static const AnimationRecord* last();
    static void resetForTesting();
};

}  // namespace ui
