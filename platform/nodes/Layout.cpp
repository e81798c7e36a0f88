/*
 * Turns an element's style and its parent's size into the size range the element is laid out in.
 * LayoutElement::layoutThatFits drives the path: LayoutStyle::resolve reads each Dimension into a
 * minimum and a maximum, SizeRange::within fits that to the caller's constraint, and the element's
 * own calculateLayoutThatFits receives the result. Nothing here keeps state between calls.
 */
#include "nodes/Layout.h"

#include <algorithm>

namespace nodes {

namespace {

void intersect(double aMin, double aMax, double bMin, double bMax, double& outMin, double& outMax) {
    outMin = std::max(aMin, bMin);
    outMax = std::min(aMax, bMax);
    if (outMin <= outMax) return;
    // No overlap: the constraint's edge nearest the wish.
    outMin = outMax = aMin > bMax ? bMax : bMin;
}

}  // namespace

// std::clamp is undefined when its upper bound is below its lower one, so the upper bound is
// raised to min first: with min 50 and max 30, every length becomes 50.
Size SizeRange::clamp(Size s) const {
    return {std::clamp(s.width, min.width, std::max(min.width, max.width)),
            std::clamp(s.height, min.height, std::max(min.height, max.height))};
}

SizeRange SizeRange::within(const SizeRange& other) const {
    SizeRange r;
    intersect(min.width, max.width, other.min.width, other.max.width, r.min.width, r.max.width);
    intersect(min.height, max.height, other.min.height, other.max.height, r.min.height, r.max.height);
    return r;
}

std::optional<double> Dimension::resolve(double parent) const {
    switch (unit) {
        case Unit::Auto:
            return std::nullopt;
        case Unit::Points:
            return value;
        case Unit::Fraction:
            if (!std::isfinite(parent)) return std::nullopt;
            return value * parent;
    }
    return std::nullopt;
}

std::optional<Size> LayoutStyle::preferredSize() const {
    if (width.unit != Dimension::Unit::Points || height.unit != Dimension::Unit::Points) return std::nullopt;
    return Size{width.value, height.value};
}

SizeRange LayoutStyle::resolve(Size parent) const {
    auto axis = [](const Dimension& exact, const Dimension& lo, const Dimension& hi, double p, double& outMin,
                   double& outMax) {
        // The minimum beats the maximum, and both beat the exact length: minWidth 50, maxWidth 30
        // and width 20 give 50 to 50.
        outMin = std::max(0.0, lo.resolve(p).value_or(0));
        outMax = std::max(outMin, hi.resolve(p).value_or(kInfinity));
        if (auto v = exact.resolve(p)) outMin = outMax = std::clamp(*v, outMin, outMax);
    };
    SizeRange r;
    axis(width, minWidth, maxWidth, parent.width, r.min.width, r.max.width);
    axis(height, minHeight, maxHeight, parent.height, r.min.height, r.max.height);
    return r;
}

LayoutPtr LayoutElement::layoutThatFits(const SizeRange& constrained, Size parentSize) {
    return calculateLayoutThatFits(style_.resolve(parentSize).within(constrained));
}

}  // namespace nodes
