#include "graphics/Path.h"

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

}  // namespace gfx
