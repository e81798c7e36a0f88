/*
 * Records an outline as a list of tagged elements: each call appends one and returns the same
 * path, so calls chain. Points, radii and angles are stored exactly as given, and roundedRect
 * builds its shape through the same calls.
 */
#include "graphics/Path.h"

#include <algorithm>

namespace gfx {

Path& Path::moveTo(Point p) {
    elements_.push_back(Element{Kind::Move, {p}});
    return *this;
}

Path& Path::lineTo(Point p) {
    elements_.push_back(Element{Kind::Line, {p}});
    return *this;
}

Path& Path::quadCurveTo(Point end, Point control) {
    // The end point goes first, so points[0] is where the segment finishes for lines and both
    // curves.
    elements_.push_back(Element{Kind::QuadCurve, {end, control}});
    return *this;
}

Path& Path::curveTo(Point end, Point control1, Point control2) {
    elements_.push_back(Element{Kind::Curve, {end, control1, control2}});
    return *this;
}

Path& Path::addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    Element e{Kind::Arc, {centre}};
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    e.clockwise = clockwise;
    elements_.push_back(e);
    return *this;
}

Path& Path::close() {
    elements_.push_back(Element{Kind::Close});
    return *this;
}

Path Path::roundedRect(Rect rect, double radius) {
    // A 100 by 40 rect with radius 30 gets r = min(30, 20) = 20; a negative radius or side gives
    // 0, hence square corners.
    const double r = std::max(0.0, std::min(radius, std::min(rect.size.width, rect.size.height) / 2));
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    constexpr double kPi = 3.14159265358979323846;
    Path path;
    path.moveTo({x + r, y});
    path.lineTo({x + w - r, y});
    // From the top (-kPi / 2) to the right (0) of the corner's circle. Each arc starts where the
    // line before it ended, so no extra joining line shows.
    path.addArc({x + w - r, y + r}, r, -kPi / 2, 0, true);
    path.lineTo({x + w, y + h - r});
    path.addArc({x + w - r, y + h - r}, r, 0, kPi / 2, true);
    path.lineTo({x + r, y + h});
    path.addArc({x + r, y + h - r}, r, kPi / 2, kPi, true);
    path.lineTo({x, y + r});
    path.addArc({x + r, y + r}, r, kPi, 3 * kPi / 2, true);
    path.close();
    return path;
}

}  // namespace gfx
