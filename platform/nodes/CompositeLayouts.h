// Layout specs: elements that place other elements without drawing anything
// (stack, inset, overlay, background, absolute, ratio, centre, wrapper and
// the empty spacer). A spec is built anew by its node's layout pass and
// lives only as long as that pass needs it; its children are nodes or specs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nodes/Layout.h"

namespace nodes {

// The base of every spec; with no children it is an empty element that takes
// the smallest size its range allows (a spacer once it has a flex grow).
class LayoutSpec : public LayoutElement {
public:
    LayoutSpec() = default;
    explicit LayoutSpec(std::vector<LayoutElementPtr> children) : children_(std::move(children)) {}

    const std::vector<LayoutElementPtr>& children() const { return children_; }
    // Null children are skipped by every spec.
    void setChildren(std::vector<LayoutElementPtr> children) { children_ = std::move(children); }
    std::vector<LayoutElementPtr> layoutChildren() const override { return children_; }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;

protected:
    std::vector<LayoutElementPtr> children_;
};

// An empty element that grows (flexGrow) to take the free room of its stack.
std::shared_ptr<LayoutSpec> makeSpacer(double flexGrow = 1);

// Lays children out one after the other along `direction`, the way a
// flexbox container does: spacing, justification, cross-axis alignment
// (stretch and first/last baseline included), flex grow/shrink/basis,
// align self and per-child spacing before/after.
class StackLayoutSpec : public LayoutSpec {
public:
    StackLayoutSpec(StackDirection direction, double spacing, JustifyContent justify, AlignItems align,
                    std::vector<LayoutElementPtr> children)
        : LayoutSpec(std::move(children)),
          direction_(direction),
          spacing_(spacing),
          justify_(justify),
          align_(align) {}
    static std::shared_ptr<StackLayoutSpec> make(StackDirection direction, double spacing,
                                                 JustifyContent justify, AlignItems align,
                                                 std::vector<LayoutElementPtr> children) {
        return std::make_shared<StackLayoutSpec>(direction, spacing, justify, align, std::move(children));
    }
    static std::shared_ptr<StackLayoutSpec> vertical(std::vector<LayoutElementPtr> children,
                                                     double spacing = 0) {
        return make(StackDirection::Vertical, spacing, JustifyContent::Start, AlignItems::Start,
                    std::move(children));
    }
    static std::shared_ptr<StackLayoutSpec> horizontal(std::vector<LayoutElementPtr> children,
                                                       double spacing = 0) {
        return make(StackDirection::Horizontal, spacing, JustifyContent::Start, AlignItems::Start,
                    std::move(children));
    }

    StackDirection direction() const { return direction_; }
    void setDirection(StackDirection d) { direction_ = d; }
    double spacing() const { return spacing_; }
    void setSpacing(double s) { spacing_ = s; }
    JustifyContent justifyContent() const { return justify_; }
    void setJustifyContent(JustifyContent j) { justify_ = j; }
    AlignItems alignItems() const { return align_; }
    void setAlignItems(AlignItems a) { align_ = a; }

    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;

private:
    StackDirection direction_;
    double spacing_;
    JustifyContent justify_;
    AlignItems align_;
};

// Its child inside insets; an infinite inset puts the child at that edge's opposite side.
class InsetLayoutSpec : public LayoutSpec {
public:
    InsetLayoutSpec(EdgeInsets insets, LayoutElementPtr child)
        : LayoutSpec({std::move(child)}), insets_(insets) {}
    static std::shared_ptr<InsetLayoutSpec> make(EdgeInsets insets, LayoutElementPtr child) {
        return std::make_shared<InsetLayoutSpec>(insets, std::move(child));
    }
    const EdgeInsets& insets() const { return insets_; }
    void setInsets(EdgeInsets e) { insets_ = e; }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;

private:
    EdgeInsets insets_;
};

// The child's size; the overlay is laid out at exactly that size, above it.
class OverlayLayoutSpec : public LayoutSpec {
public:
    OverlayLayoutSpec(LayoutElementPtr child, LayoutElementPtr overlay)
        : LayoutSpec({std::move(child), std::move(overlay)}) {}
    static std::shared_ptr<OverlayLayoutSpec> make(LayoutElementPtr child, LayoutElementPtr overlay) {
        return std::make_shared<OverlayLayoutSpec>(std::move(child), std::move(overlay));
    }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;
};

// The child's size; the background is laid out at exactly that size, below it.
class BackgroundLayoutSpec : public LayoutSpec {
public:
    BackgroundLayoutSpec(LayoutElementPtr child, LayoutElementPtr background)
        : LayoutSpec({std::move(background), std::move(child)}) {}
    static std::shared_ptr<BackgroundLayoutSpec> make(LayoutElementPtr child, LayoutElementPtr background) {
        return std::make_shared<BackgroundLayoutSpec>(std::move(child), std::move(background));
    }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;
};

// Each child at its style's layoutPosition and its own size; the spec reaches
// from (0, 0) to the farthest child edge (at least the range's minimum).
class AbsoluteLayoutSpec : public LayoutSpec {
public:
    using LayoutSpec::LayoutSpec;
    static std::shared_ptr<AbsoluteLayoutSpec> make(std::vector<LayoutElementPtr> children) {
        return std::make_shared<AbsoluteLayoutSpec>(std::move(children));
    }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;
};

// Its child at height = ratio x width, as large as the range allows.
class RatioLayoutSpec : public LayoutSpec {
public:
    RatioLayoutSpec(double ratio, LayoutElementPtr child) : LayoutSpec({std::move(child)}), ratio_(ratio) {}
    static std::shared_ptr<RatioLayoutSpec> make(double ratio, LayoutElementPtr child) {
        return std::make_shared<RatioLayoutSpec>(ratio, std::move(child));
    }
    double ratio() const { return ratio_; }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;

private:
    double ratio_;
};

enum class CenteringOptions : std::uint8_t { None = 0, X = 1, Y = 2, XY = 3 };
enum class CenterSizingOptions : std::uint8_t { Default = 0, MinimumX = 1, MinimumY = 2, MinimumXY = 3 };

// Its child centred on the chosen axes; on an axis with a finite maximum the
// spec takes that maximum unless told to stay at its child's size.
class CenterLayoutSpec : public LayoutSpec {
public:
    CenterLayoutSpec(CenteringOptions centering, CenterSizingOptions sizing, LayoutElementPtr child)
        : LayoutSpec({std::move(child)}), centering_(centering), sizing_(sizing) {}
    static std::shared_ptr<CenterLayoutSpec> make(CenteringOptions centering, CenterSizingOptions sizing,
                                                  LayoutElementPtr child) {
        return std::make_shared<CenterLayoutSpec>(centering, sizing, std::move(child));
    }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;

private:
    CenteringOptions centering_;
    CenterSizingOptions sizing_;
};

// Each child in the spec's own range at (0, 0); the spec is as large as the largest.
class WrapperLayoutSpec : public LayoutSpec {
public:
    using LayoutSpec::LayoutSpec;
    static std::shared_ptr<WrapperLayoutSpec> make(std::vector<LayoutElementPtr> children) {
        return std::make_shared<WrapperLayoutSpec>(std::move(children));
    }
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;
};

// Sets style fields in one expression: `styled(spec, [](LayoutStyle& s) { s.flexShrink = 1; })`.
template <typename T, typename F>
std::shared_ptr<T> styled(std::shared_ptr<T> element, F&& configure) {
    configure(element->style());
    return element;
}

}  // namespace nodes
