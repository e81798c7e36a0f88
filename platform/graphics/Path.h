// An outline made of lines, curves and arcs, in the coordinates of whoever
// draws it (a view's bounds for a shape layer), plus the stroke styles that go
// with one. Plain values, usable from any thread. Angles are in radians from
// the x axis; y grows downwards, so "clockwise" is clockwise on the screen.
#pragma once

#include <vector>

#include "graphics/Geometry.h"

namespace gfx {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class Path {
public:
    enum class Kind { Move, Line, QuadCurve, Curve, Arc, Close };
    struct Element {
        Kind kind = Kind::Move;
        // Move, Line: the point. QuadCurve: end, control. Curve: end, control 1, control 2.
        // Arc: the centre.
        Point points[3] = {};
        double radius = 0;
        double startAngle = 0;
        double endAngle = 0;
        bool clockwise = true;
        friend bool operator==(const Element& a, const Element& b) {
            return a.kind == b.kind && a.points[0] == b.points[0] && a.points[1] == b.points[1] &&
                   a.points[2] == b.points[2] && a.radius == b.radius && a.startAngle == b.startAngle &&
                   a.endAngle == b.endAngle && a.clockwise == b.clockwise;
        }
    };

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& quadCurveTo(Point end, Point control);
    Path& curveTo(Point end, Point control1, Point control2);
    // Joins the current point (if any) to the arc's start with a line, as the platform's paths do.
    Path& addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    Path& close();
    // A closed rounded rectangle; the radius is capped at half the shorter side.
    [[nodiscard]] static Path roundedRect(Rect rect, double radius);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<Element> elements_;
};

}  // namespace gfx
