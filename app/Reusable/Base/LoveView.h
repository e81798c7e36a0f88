// The floating heart of a story like: a small heart in a random colour that
// blooms in, turns a little and floats up a random curve while fading, then
// removes itself after 5 seconds. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Path.h"
#include "ui/View.h"

// The heart outline for a rectangle, as the drawing builds it: start at the tip,
// a quadratic curve to the left, two arcs over the top, a quadratic curve back.
struct HeartPath {
    gfx::Point tip;
    gfx::Point leftEnd;
    gfx::Point leftControl;
    gfx::Point leftArcCentre;
    gfx::Point rightArcCentre;
    double radius = 0;
    gfx::Point rightControl;
    // The outline as a path to draw.
    gfx::Path path() const;
};

// One cubic curve of the heart's travel, in the container's coordinates.
struct TravelPath {
    gfx::Point start;
    gfx::Point control1;
    gfx::Point control2;
    gfx::Point end;
    double duration = 0;
};

class LoveView : public ui::View {
public:
    // The layer's anchor moves to the bottom middle after the frame is applied.
    explicit LoveView(ui::Rect frame = {});
    static std::shared_ptr<LoveView> initWithFrame(ui::Rect frame);
    std::string className() const override { return "LoveView"; }

    static HeartPath heartPath(ui::Rect rect);
    // Picks the colour (a new one at every draw) and the outline for `rect`, and
    // draws it: filled in that colour, outlined in white (the layer's shape).
    void drawRect(ui::Rect rect);
    const std::optional<gfx::Color>& fillColor() const { return fillColor_; }
    const std::optional<HeartPath>& drawnPath() const { return drawnPath_; }

    // Runs the show on a heart that is already a subview of `container`.
    void showAnimationWith(const std::shared_ptr<ui::View>& container);
    const std::optional<TravelPath>& travelPath() const { return travel_; }
    double turnAngle() const { return turn_; }

private:
    std::optional<gfx::Color> fillColor_;
    std::optional<HeartPath> drawnPath_;
    std::optional<TravelPath> travel_;
    double turn_ = 0;
};
