// The layout model shared by nodes and layout specs: size ranges, the style an
// element carries into its parent's layout (size, flex, alignment, absolute
// position), the element interface and the computed layout tree. Layout is
// synchronous and deterministic; a tree is laid out on one thread at a time.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/Geometry.h"

namespace nodes {

using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The sizes an element may take: at least `min`, at most `max` (either may be infinite).
struct SizeRange {
    Size min;
    Size max{kInfinity, kInfinity};

    static SizeRange exactly(Size s) { return {s, s}; }
    static SizeRange unconstrained() { return {}; }
    Size clamp(Size s) const;
    // The part of this range inside `other`; where they do not meet, `other`'s
    // nearest edge wins (a parent's constraint beats a child's wish).
    SizeRange within(const SizeRange& other) const;
    friend bool operator==(const SizeRange&, const SizeRange&) = default;
};

// A length in a style: unset (auto), points, or a fraction of the parent's size.
struct Dimension {
    enum class Unit { Auto, Points, Fraction };
    Unit unit = Unit::Auto;
    double value = 0;

    static Dimension points(double v) { return {Unit::Points, v}; }
    static Dimension fraction(double f) { return {Unit::Fraction, f}; }
    bool isAuto() const { return unit == Unit::Auto; }
    // Nothing for auto, and for a fraction of an undefined (infinite) parent length.
    std::optional<double> resolve(double parent) const;
    friend bool operator==(const Dimension&, const Dimension&) = default;
};

enum class StackDirection { Horizontal, Vertical };
enum class JustifyContent { Start, Center, End, SpaceBetween, SpaceAround };
enum class AlignItems { Start, Center, End, Stretch, BaselineFirst, BaselineLast };
enum class AlignSelf { Auto, Start, Center, End, Stretch };

// What an element brings into the layout of its parent.
struct LayoutStyle {
    Dimension width, height;
    Dimension minWidth, minHeight, maxWidth, maxHeight;
    // Stack children.
    double spacingBefore = 0;
    double spacingAfter = 0;
    double flexGrow = 0;
    double flexShrink = 0;
    Dimension flexBasis;
    AlignSelf alignSelf = AlignSelf::Auto;
    // Absolute-layout children: the top-left corner inside the spec.
    Point layoutPosition;

    void setPreferredSize(Size s) {
        width = Dimension::points(s.width);
        height = Dimension::points(s.height);
    }
    std::optional<Size> preferredSize() const;
    // The range these size settings allow inside a parent of `parentSize`.
    SizeRange resolve(Size parentSize) const;
};

class LayoutElement;
class DisplayNode;
struct Layout;
using LayoutPtr = std::shared_ptr<const Layout>;
using LayoutElementPtr = std::shared_ptr<LayoutElement>;

struct Sublayout {
    Sublayout(LayoutPtr l, Point p, std::shared_ptr<DisplayNode> n = nullptr)
        : layout(std::move(l)), position(p), node(std::move(n)) {}
    LayoutPtr layout;
    Point position;  // in the parent layout's coordinates
    // Set in a node's flattened list: the node this sublayout belongs to.
    std::shared_ptr<DisplayNode> node;
};

// A computed layout: an element's size and where its children go. A node's
// layout lists the nodes below it (through any specs), flattened to positions
// relative to the node.
struct Layout {
    std::weak_ptr<LayoutElement> element;
    Size size;
    std::vector<Sublayout> sublayouts;
    // Distances from the top to the first and last text baselines, when there is text.
    std::optional<double> firstBaseline;
    std::optional<double> lastBaseline;
};

class LayoutElement : public std::enable_shared_from_this<LayoutElement> {
public:
    LayoutElement() = default;
    virtual ~LayoutElement() = default;
    LayoutElement(const LayoutElement&) = delete;
    LayoutElement& operator=(const LayoutElement&) = delete;

    LayoutStyle& style() { return style_; }
    const LayoutStyle& style() const { return style_; }

    // Resolves this element's own size settings against `parentSize`, keeps the
    // result inside `constrained` and lays the element out in that range.
    LayoutPtr layoutThatFits(const SizeRange& constrained, Size parentSize = {kInfinity, kInfinity});
    // The layout in a range already resolved.
    virtual LayoutPtr calculateLayoutThatFits(const SizeRange& range) = 0;

    virtual DisplayNode* asNode() { return nullptr; }
    // The elements this one lays out (specs); nodes answer none (their subnodes are their own).
    virtual std::vector<LayoutElementPtr> layoutChildren() const { return {}; }

private:
    LayoutStyle style_;
};

}  // namespace nodes
