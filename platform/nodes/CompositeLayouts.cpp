/*
 * Turns a size range into a tree of layouts: a spec calls layoutThatFits on its children, derives
 * its own size from the answers, keeps that size within the range, and returns a Layout that lists
 * the child layouts at positions in the spec's own coordinates. A spec with nothing to lay out
 * takes the range's minimum. Text baselines are passed upward with the child's offset added, so
 * that a row further out can align on them. The order of sublayouts matters, since a later one
 * lies above an earlier one.
 */
#include "nodes/CompositeLayouts.h"

#include <algorithm>
#include <cmath>

namespace nodes {

namespace {

// The layout refers to its element weakly, so holding a layout does not keep a spec alive; an
// element not owned by a shared_ptr leaves the reference empty.
std::shared_ptr<Layout> newLayout(LayoutElement& self, Size size) {
    auto l = std::make_shared<Layout>();
    l->element = self.weak_from_this();
    l->size = size;
    return l;
}

// The first child that is there: the one a single-child spec lays out. The spec's list holds its
// children for the whole pass, so neither this nor the loops over the list copy it.
LayoutElement* firstPresent(const std::vector<LayoutElementPtr>& children) {
    for (const auto& c : children)
        if (c) return c.get();
    return nullptr;
}

// Baselines of a child placed at `pos`, moved into the parent's coordinates.
void inheritBaselines(Layout& parent, const Sublayout& child) {
    // A baseline is a distance from the child's top: 12 in a child placed at y = 10 becomes 22 in
    // the parent. A child without one leaves the parent's value untouched.
    if (child.layout->firstBaseline) parent.firstBaseline = *child.layout->firstBaseline + child.position.y;
    if (child.layout->lastBaseline) parent.lastBaseline = *child.layout->lastBaseline + child.position.y;
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

LayoutPtr LayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    // A plain spec with children wraps them; without any it is empty room.
    auto l = newLayout(*this, range.min);
    if (!firstPresent(children_)) return l;
    for (const auto& c : children_) {
        if (!c) continue;
        auto sub = c->layoutThatFits(range, range.max);
        l->size.width = std::max(l->size.width, sub->size.width);
        l->size.height = std::max(l->size.height, sub->size.height);
        l->sublayouts.push_back({sub, {}});
    }
    l->size = range.clamp(l->size);
    if (!l->sublayouts.empty()) inheritBaselines(*l, l->sublayouts.front());
    return l;
}

// With no children it takes the minimum of its range, so in a stack it gains length from the grow
// step, in proportion to flexGrow.
std::shared_ptr<LayoutSpec> makeSpacer(double flexGrow) {
    auto s = std::make_shared<LayoutSpec>();
    s->style().flexGrow = flexGrow;
    return s;
}

// ---------------------------------------------------------------------------
// Stack

LayoutPtr StackLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    // Works in main (along the stack) and cross axes so that one body serves rows and columns. The
    // steps depend on one another: measure, flex along the main axis, fix the cross size, stretch
    // to it, then justify and place. A child can be laid out up to three times; the last layout is
    // the one kept.
    const bool horizontal = direction_ == StackDirection::Horizontal;
    auto mainOf = [&](Size s) { return horizontal ? s.width : s.height; };
    auto crossOf = [&](Size s) { return horizontal ? s.height : s.width; };
    auto sizeOf = [&](double main, double cross) {
        return horizontal ? Size{main, cross} : Size{cross, main};
    };
    auto rangeOf = [&](double mainLo, double mainHi, double crossLo, double crossHi) {
        return SizeRange{sizeOf(mainLo, crossLo), sizeOf(mainHi, crossHi)};
    };
    const double mainMin = mainOf(range.min), mainMax = mainOf(range.max);
    const double crossMin = crossOf(range.min), crossMax = crossOf(range.max);

    struct Item {
        LayoutElement* element;
        LayoutPtr layout;
        AlignItems align;
    };
    std::vector<Item> items;
    items.reserve(children_.size());
    for (const auto& c : children_) {
        if (!c) continue;
        AlignItems a = align_;
        switch (c->style().alignSelf) {
            case AlignSelf::Auto:
                break;
            case AlignSelf::Start:
                a = AlignItems::Start;
                break;
            case AlignSelf::Center:
                a = AlignItems::Center;
                break;
            case AlignSelf::End:
                a = AlignItems::End;
                break;
            case AlignSelf::Stretch:
                a = AlignItems::Stretch;
                break;
        }
        items.push_back({c.get(), nullptr, a});
    }
    auto layOut = [&](Item& it, double mainLo, double mainHi) {
        const double lo = it.align == AlignItems::Stretch ? crossMin : 0;
        it.layout = it.element->layoutThatFits(rangeOf(mainLo, mainHi, lo, crossMax), range.max);
    };
    for (auto& it : items) {
        // A flex basis pins the main length to exactly that value; without one the child is
        // measured with no upper limit, so its natural length is known before any shrinking.
        if (auto basis = it.element->style().flexBasis.resolve(mainMax)) {
            layOut(it, *basis, *basis);
        } else {
            layOut(it, 0, kInfinity);
        }
    }

    auto contentMain = [&] {
        double sum = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& st = items[i].element->style();
            sum += mainOf(items[i].layout->size) + st.spacingBefore + st.spacingAfter;
            if (i + 1 < items.size()) sum += spacing_;
        }
        return sum;
    };

    // Flex: grow into the room below the minimum, shrink out of the overflow above the maximum.
    double sum = contentMain();
    // Growth fills up to the minimum, not the maximum, so flexGrow has no effect once the content
    // reaches the minimum. With a minimum of 100 and content of 70, factors 1 and 2 add 10 and 20.
    if (sum < mainMin) {
        double totalGrow = 0;
        for (auto& it : items) totalGrow += std::max(0.0, it.element->style().flexGrow);
        if (totalGrow > 0) {
            const double room = mainMin - sum;
            for (auto& it : items) {
                double g = std::max(0.0, it.element->style().flexGrow);
                if (g <= 0) continue;
                double m = mainOf(it.layout->size) + room * g / totalGrow;
                layOut(it, m, m);
            }
        }
    } else if (std::isfinite(mainMax) && sum > mainMax) {
        // Shrinking is weighted by factor times current length, so long children give up more.
        // With a maximum of 100, lengths 90 and 30 and factors of 1, the overflow of 20 is split
        // 15 and 5, giving 75 and 25.
        double weighted = 0;
        for (auto& it : items)
            weighted += std::max(0.0, it.element->style().flexShrink) * mainOf(it.layout->size);
        if (weighted > 0) {
            const double overflow = sum - mainMax;
            for (auto& it : items) {
                double s = std::max(0.0, it.element->style().flexShrink);
                double current = mainOf(it.layout->size);
                if (s <= 0 || current <= 0) continue;
                // The floor of 0 matters when spacing causes much of the overflow; what a child
                // cannot give up is not passed on to the others, so the content may still exceed
                // the maximum.
                double m = std::max(0.0, current - overflow * s * current / weighted);
                layOut(it, m, m);
            }
        }
    }

    // The cross size: the tallest child, or what the baselines need.
    auto isBaseline = [&](const Item& it) {
        // Only a row aligns baselines; in a column these alignments reach the default case below
        // and place the child at the cross start.
        return horizontal && (it.align == AlignItems::BaselineFirst || it.align == AlignItems::BaselineLast);
    };
    // A child without text has its baseline at its bottom edge.
    auto baselineOf = [&](const Item& it) {
        const auto& l = *it.layout;
        if (it.align == AlignItems::BaselineLast) return l.lastBaseline.value_or(l.size.height);
        return l.firstBaseline.value_or(l.size.height);
    };
    double maxBaseline = 0;
    for (auto& it : items)
        if (isBaseline(it)) maxBaseline = std::max(maxBaseline, baselineOf(it));
    double contentCross = 0;
    for (auto& it : items) {
        double c = crossOf(it.layout->size);
        // Children hang from the deepest baseline. With baselines at 12 and 20 the first child
        // moves down 8, and that shift counts toward the height the row needs.
        if (isBaseline(it)) c += maxBaseline - baselineOf(it);
        contentCross = std::max(contentCross, c);
    }
    // std::clamp is undefined when its upper bound is below its lower one, so the minimum wins if
    // the range is inverted.
    const double crossSize = std::clamp(contentCross, crossMin, std::max(crossMin, crossMax));

    for (auto& it : items) {
        // Stretching waits until the cross size is known. The main length is pinned to the one
        // already settled, so the flex result holds; a child that already matches is not laid out
        // again.
        if (it.align != AlignItems::Stretch || crossOf(it.layout->size) == crossSize) continue;
        const double m = mainOf(it.layout->size);
        it.layout = it.element->layoutThatFits(rangeOf(m, m, crossSize, crossSize), range.max);
    }

    // Summed again because flexing and stretching replaced layouts. The extra below is negative
    // when the content still overflows the maximum.
    sum = contentMain();
    const double mainSize = std::clamp(sum, mainMin, std::max(mainMin, mainMax));
    const double extra = mainSize - sum;
    const std::size_t n = items.size();
    double offset = 0, gap = 0;
    switch (justify_) {
        case JustifyContent::Start:
            break;
        case JustifyContent::Center:
            // With negative extra the first child moves before the start, so the overflow is split
            // evenly between both ends; End puts all of it before the start.
            offset = extra / 2;
            break;
        case JustifyContent::End:
            offset = extra;
            break;
        case JustifyContent::SpaceBetween:
            // For an extra of 30 and three children the gap is 15, added on top of the regular
            // spacing; overflow leaves the children packed from the start.
            if (n > 1 && extra > 0)
                gap = extra / static_cast<double>(n - 1);
            else if (n == 1)
                offset = 0;
            break;
        case JustifyContent::SpaceAround:
            if (n > 0 && extra > 0) {
                // Half a gap goes at each end: an extra of 30 over three children gives gaps of 10
                // and an offset of 5.
                gap = extra / static_cast<double>(n);
                offset = gap / 2;
            }
            break;
    }

    auto result = newLayout(*this, sizeOf(mainSize, crossSize));
    result->sublayouts.reserve(n);
    double p = offset;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& it = items[i];
        const auto& st = it.element->style();
        p += st.spacingBefore;
        const double childCross = crossOf(it.layout->size);
        double c = 0;
        if (isBaseline(it)) {
            c = maxBaseline - baselineOf(it);
        } else {
            switch (it.align) {
                case AlignItems::Center:
                    c = (crossSize - childCross) / 2;
                    break;
                case AlignItems::End:
                    c = crossSize - childCross;
                    break;
                default:
                    c = 0;
                    break;
            }
        }
        Point pos = horizontal ? Point{p, c} : Point{c, p};
        result->sublayouts.push_back({it.layout, pos});
        p += mainOf(it.layout->size) + st.spacingAfter;
        if (i + 1 < n) p += spacing_ + gap;
    }

    // The stack's own baselines: its first child's first, its last child's last
    // (across a row, the lowest last baseline).
    for (const auto& s : result->sublayouts) {
        if (s.layout->firstBaseline) {
            result->firstBaseline = *s.layout->firstBaseline + s.position.y;
            break;
        }
    }
    for (const auto& s : result->sublayouts) {
        if (!s.layout->lastBaseline) continue;
        double b = *s.layout->lastBaseline + s.position.y;
        result->lastBaseline = horizontal && result->lastBaseline ? std::max(*result->lastBaseline, b) : b;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Inset

LayoutPtr InsetLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    LayoutElement* child = firstPresent(children_);
    if (!child) return newLayout(*this, range.min);
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double h = finite(insets_.left) + finite(insets_.right);
    const double v = finite(insets_.top) + finite(insets_.bottom);
    auto shrink = [](double value, double by) {
        // Insets larger than the range leave the child 0 instead of a negative size; an unbounded
        // side stays unbounded.
        return std::isfinite(value) ? std::max(0.0, value - by) : value;
    };
    SizeRange inner{{shrink(range.min.width, h), shrink(range.min.height, v)},
                    {shrink(range.max.width, h), shrink(range.max.height, v)}};
    auto sub = child->layoutThatFits(inner, inner.max);
    // An infinite inset moves the child only if the range makes the spec larger than the child
    // plus its finite insets: at width 100, with a child of 30, left infinite and right 10, x
    // becomes 60.
    Size size = range.clamp({sub->size.width + h, sub->size.height + v});
    // An infinite inset pushes the child to the opposite edge.
    double x = std::isfinite(insets_.left)    ? insets_.left
               : std::isfinite(insets_.right) ? size.width - sub->size.width - insets_.right
                                              : 0;
    double y = std::isfinite(insets_.top)      ? insets_.top
               : std::isfinite(insets_.bottom) ? size.height - sub->size.height - insets_.bottom
                                               : 0;
    auto l = newLayout(*this, size);
    l->sublayouts.push_back({sub, {x, y}});
    inheritBaselines(*l, l->sublayouts.front());
    return l;
}

// ---------------------------------------------------------------------------
// Overlay and background

LayoutPtr OverlayLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    // The roles go by index, so a missing child is not replaced by the overlay; without the child
    // there is no size for the overlay to match.
    if (children_.empty() || !children_[0]) return newLayout(*this, range.min);
    auto main = children_[0]->layoutThatFits(range, range.max);
    auto l = newLayout(*this, range.clamp(main->size));
    l->sublayouts.push_back({main, {}});
    if (children_.size() > 1 && children_[1]) {
        l->sublayouts.push_back({children_[1]->layoutThatFits(SizeRange::exactly(l->size), l->size), {}});
    }
    inheritBaselines(*l, l->sublayouts.front());
    return l;
}

LayoutPtr BackgroundLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    // children_ = {background, child}: the background comes first so that it lies below.
    if (children_.size() < 2 || !children_[1]) return newLayout(*this, range.min);
    // The child is measured first although it is pushed last: the background must be given the
    // child's clamped size.
    auto main = children_[1]->layoutThatFits(range, range.max);
    auto l = newLayout(*this, range.clamp(main->size));
    if (children_[0]) {
        l->sublayouts.push_back({children_[0]->layoutThatFits(SizeRange::exactly(l->size), l->size), {}});
    }
    l->sublayouts.push_back({main, {}});
    inheritBaselines(*l, l->sublayouts.back());
    return l;
}

// ---------------------------------------------------------------------------
// Absolute

LayoutPtr AbsoluteLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    auto l = newLayout(*this, range.min);
    Size parent{finiteOr(range.max.width, kInfinity), finiteOr(range.max.height, kInfinity)};
    for (const auto& c : children_) {
        if (!c) continue;
        const Point pos = c->style().layoutPosition;
        // The child may reach from its position to the range's far edge: with a maximum width of
        // 100 and x = 30 it gets up to 70, and past the edge it gets 0.
        SizeRange childRange{
            {}, {std::max(0.0, range.max.width - pos.x), std::max(0.0, range.max.height - pos.y)}};
        auto sub = c->layoutThatFits(childRange, parent);
        l->size.width = std::max(l->size.width, pos.x + sub->size.width);
        l->size.height = std::max(l->size.height, pos.y + sub->size.height);
        l->sublayouts.push_back({sub, pos});
    }
    // No baselines are set, so an enclosing baseline row treats this spec's bottom edge as its
    // baseline.
    l->size = range.clamp(l->size);
    return l;
}

// ---------------------------------------------------------------------------
// Ratio

LayoutPtr RatioLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    LayoutElement* child = firstPresent(children_);
    if (!child || !(ratio_ > 0)) return LayoutSpec::calculateLayoutThatFits(range);
    // The largest size of the right proportion that the range allows.
    std::vector<Size> candidates;
    // Each bounded side proposes one size. For a maximum of 200 x 100 and ratio 1 the width
    // proposes 200 x 200, too tall, and the height 100 x 100, which is taken. With neither side
    // bounded, or no proposal in range, the child gets the whole range and the ratio is not
    // applied.
    if (std::isfinite(range.max.width)) candidates.push_back({range.max.width, range.max.width * ratio_});
    if (std::isfinite(range.max.height)) candidates.push_back({range.max.height / ratio_, range.max.height});
    std::optional<Size> best;
    for (const auto& s : candidates) {
        bool fits = s.width >= range.min.width && s.width <= range.max.width &&
                    s.height >= range.min.height && s.height <= range.max.height;
        if (fits && (!best || s.width * s.height > best->width * best->height)) best = s;
    }
    SizeRange childRange = best ? SizeRange::exactly(*best).within(range) : range;
    auto sub = child->layoutThatFits(childRange, range.max);
    auto l = newLayout(*this, range.clamp(sub->size));
    l->sublayouts.push_back({sub, {}});
    inheritBaselines(*l, l->sublayouts.front());
    return l;
}

// ---------------------------------------------------------------------------
// Centre

LayoutPtr CenterLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    LayoutElement* child = firstPresent(children_);
    if (!child) return newLayout(*this, range.min);
    const auto c = static_cast<unsigned>(centering_);
    const auto s = static_cast<unsigned>(sizing_);
    const bool cx = c & 1u, cy = c & 2u;
    // A centred axis lets the child be smaller than the spec's minimum.
    SizeRange childRange{{cx ? 0 : range.min.width, cy ? 0 : range.min.height}, range.max};
    auto sub = child->layoutThatFits(childRange, range.max);
    Size size = sub->size;
    // A centred axis fills a finite maximum unless its sizing bit asks for the child's size: at a
    // maximum of 100 a child 40 wide gets x = 30. With an infinite maximum only the range's
    // minimum can leave room to centre in.
    if (cx && !(s & 1u) && std::isfinite(range.max.width)) size.width = range.max.width;
    if (cy && !(s & 2u) && std::isfinite(range.max.height)) size.height = range.max.height;
    size = range.clamp(size);
    Point pos{cx ? (size.width - sub->size.width) / 2 : 0, cy ? (size.height - sub->size.height) / 2 : 0};
    auto l = newLayout(*this, size);
    l->sublayouts.push_back({sub, pos});
    inheritBaselines(*l, l->sublayouts.front());
    return l;
}

// ---------------------------------------------------------------------------
// Wrapper

LayoutPtr WrapperLayoutSpec::calculateLayoutThatFits(const SizeRange& range) {
    return LayoutSpec::calculateLayoutThatFits(range);
}

}  // namespace nodes
