// The drawing properties of a view's layer (corner radius, border, shadow,
// masking, shapes), the layer animations added to it by key, and what it shows
// at the clock's current time while animations run (its presentation). Owned
// by its view. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Path.h"
#include "ui/AnimatedValue.h"
#include "ui/TimingCurve.h"

namespace ui {

class View;

// A basic layer animation of one key path ("transform.rotation.z",
// "opacity", "position", ...). The model value does not change: the layer
// shows the animation until it ends or is removed.
struct LayerAnimation {
    std::string keyPath;
    std::optional<AnimatedValue> fromValue;
    std::optional<AnimatedValue> toValue;
    double duration = 0.25;
    double beginTimeOffset = 0;
    double repeatCount = 0;  // HUGE_VAL or infinity: for ever
    bool autoreverses = false;
    bool removedOnCompletion = true;
    // Runs with true when the animation ran to its end, false when removed before.
    std::function<void(bool finished)> onStop;
};

// A path drawn as data, like the platform's shape layers: filled, then
// stroked, in the view's bounds coordinates. A colour of none skips that step.
struct ShapeLayer {
    gfx::Path path;
    std::optional<gfx::Color> fillColor = gfx::Color::black();
    std::optional<gfx::Color> strokeColor;
    double lineWidth = 1;
    gfx::LineCap lineCap = gfx::LineCap::Butt;
    gfx::LineJoin lineJoin = gfx::LineJoin::Miter;
    friend bool operator==(const ShapeLayer&, const ShapeLayer&) = default;
};

// A drawn property an animation block changed, as the layer shows it while the block runs:
// from the value shown when the block began to the model value, over [begin, begin + duration]
// on the monotonic clock (the from-value during a delay), then the model value again.
struct PropertyTween {
    std::string key;  // "center", "bounds", "transform", "alpha", "backgroundColor"
    AnimatedValue from;
    AnimatedValue to;
    double begin = 0;
    double duration = 0;
    TimingCurve curve;
};

// The drawn properties of a view at one moment: the model values where nothing animates them.
struct Presentation {
    gfx::Point center;
    gfx::Rect bounds;
    gfx::AffineTransform transform;
    double alpha = 1;
    std::optional<gfx::Color> backgroundColor;
};

class Layer {
public:
    double cornerRadius = 0;
    double borderWidth = 0;
    std::optional<gfx::Color> borderColor;
    std::optional<gfx::Color> shadowColor;
    double shadowOpacity = 0;
    gfx::Size shadowOffset{0, -3};
    double shadowRadius = 3;
    // The outline the shadow follows, in the view's bounds coordinates; none:
    // the shadow follows the view's content.
    std::optional<gfx::Path> shadowPath;
    bool masksToBounds = false;
    bool shouldRasterize = false;
    // Lets the text below this layer draw the highlight of a touched link (off by default).
    bool allowsHighlightDrawing = false;
    // Drawn in order over the view's own content and under its subviews (hearts,
    // chart segments, rings). Call the view's setNeedsDisplay() after changing them.
    std::vector<ShapeLayer> shapeLayers;

    // Replaces an animation of the same key. The stop callback runs on the
    // clock after duration * max(1, repeatCount) (twice that when autoreversing).
    void addAnimation(LayerAnimation animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // Starts showing `tween`, replacing one of the same key; when that one is still running,
    // the new one starts from what it shows now, so the drawing never jumps.
    void addTween(PropertyTween tween);
    // The key shows its model value again at once (it was set without animation).
    void endTween(std::string_view key);
    // What the view shows now: its model values moved by the tweens and by the layer
    // animations ("opacity", "position", "transform.rotation.z") that run at this time.
    Presentation presentation() const;

    explicit Layer(View& owner) : owner_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

private:
    struct Entry {
        LayerAnimation animation;
        std::uint64_t id;
        double startedAt;  // monotonic seconds
    };
    void finish(const std::string& key, std::uint64_t id);
    View& owner_;
    std::map<std::string, Entry> animations_;
    std::uint64_t nextId_ = 1;
    // One per key at most; a finished one stays until replaced, and shows nothing.
    std::vector<PropertyTween> tweens_;
};

}  // namespace ui
