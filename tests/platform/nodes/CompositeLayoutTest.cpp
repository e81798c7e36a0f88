/*
 * Lays small trees of fixed-size boxes and texts out through the composite specs and compares the
 * resulting frames with hand-computed ones. Most tests build children, wrap them in a spec and
 * pass it to a helper that hosts the spec in a root node and runs the layout in a given size
 * range. Frames are then read from the children or from the root's subnodes, in the root's
 * coordinates. A few tests skip the root and measure a spec directly when just its size matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace nodes;

// A leaf with a preferred size and no content, so its frame can be predicted by arithmetic alone.
DisplayNodePtr box(double w, double h) {
    auto n = DisplayNode::make();
    n->style().setPreferredSize({w, h});
    return n;
}

// Lays `spec` out as the content of a root node in `range` and returns the root.
DisplayNodePtr layOut(const LayoutElementPtr& spec, SizeRange range) {
    auto root = DisplayNode::make();
    root->setAutomaticallyManagesSubnodes(true);
    // The block holds the spec by value, which keeps it alive as long as the root. Automatic
    // management makes the spec's nodes subnodes of the root, so callers need not add them.
    root->setLayoutSpecBlock([spec](DisplayNode&, const SizeRange&) { return spec; });
    root->layoutToFit(range);
    return root;
}

class CompositeLayoutTest : public harness::TestEnvironment {};

// One row of the table: frames are listed in child order, as x, y, width, height.
struct StackCase {
    const char* name;
    StackDirection direction;
    JustifyContent justify;
    AlignItems align;
    std::vector<Rect> frames;
};

// Children 10x10, 20x20, 30x5 with spacing 5 in a stack of exactly 100 x 40 (40 x 100 when vertical).
TEST_F(CompositeLayoutTest, StackJustifiesAndAlignsChildren) {
    using D = StackDirection;
    using J = JustifyContent;
    using A = AlignItems;
    // Along a horizontal stack the children and gaps use 10 + 20 + 30 + 2 * 5 = 70 of 100, leaving
    // 30. Center starts at 15 and End at 30. SpaceBetween adds 15 to each of the two gaps, giving
    // x 0, 30, 70. SpaceAround gives each child 10, half on either side: the first starts at 5 and
    // the second at 5 + 10 + 5 + 5 + 5 = 30. Vertically 45 of 100 is used, so End starts at 55.
    const std::vector<StackCase> cases = {
        {"start/start", D::Horizontal, J::Start, A::Start, {{0, 0, 10, 10}, {15, 0, 20, 20}, {40, 0, 30, 5}}},
        {"center", D::Horizontal, J::Center, A::Start, {{15, 0, 10, 10}, {30, 0, 20, 20}, {55, 0, 30, 5}}},
        {"end", D::Horizontal, J::End, A::Start, {{30, 0, 10, 10}, {45, 0, 20, 20}, {70, 0, 30, 5}}},
        {"space between",
         D::Horizontal,
         J::SpaceBetween,
         A::Start,
         {{0, 0, 10, 10}, {30, 0, 20, 20}, {70, 0, 30, 5}}},
        {"space around",
         D::Horizontal,
         J::SpaceAround,
         A::Start,
         {{5, 0, 10, 10}, {30, 0, 20, 20}, {65, 0, 30, 5}}},
        {"align center",
         D::Horizontal,
         J::Start,
         A::Center,
         {{0, 15, 10, 10}, {15, 10, 20, 20}, {40, 17.5, 30, 5}}},
        {"align end", D::Horizontal, J::Start, A::End, {{0, 30, 10, 10}, {15, 20, 20, 20}, {40, 35, 30, 5}}},
        {"stretch", D::Horizontal, J::Start, A::Stretch, {{0, 0, 10, 40}, {15, 0, 20, 40}, {40, 0, 30, 40}}},
        {"vertical start",
         D::Vertical,
         J::Start,
         A::Start,
         {{0, 0, 10, 10}, {0, 15, 20, 20}, {0, 40, 30, 5}}},
        {"vertical end/center",
         D::Vertical,
         J::End,
         A::Center,
         {{15, 55, 10, 10}, {10, 70, 20, 20}, {5, 95, 30, 5}}},
    };
    for (const auto& c : cases) {
        std::vector<LayoutElementPtr> kids = {box(10, 10), box(20, 20), box(30, 5)};
        auto stack = StackLayoutSpec::make(c.direction, 5, c.justify, c.align, kids);
        Size size = c.direction == D::Horizontal ? Size{100, 40} : Size{40, 100};
        auto root = layOut(stack, SizeRange::exactly(size));
        // A fatal check, because the loop below indexes three subnodes and would run past the end
        // if one were missing.
        ASSERT_EQ(root->subnodes().size(), 3u) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(root->subnodes()[i]->frame(), c.frames[i]) << c.name << " #" << i;
    }
}

std::shared_ptr<TextNode> text(const std::string& s, double size) {
    auto t = TextNode::make();
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(size);
    t->setAttributedText(gfx::AttributedString(s, a));
    return t;
}

TEST_F(CompositeLayoutTest, StackAlignsTextsOnFirstOrLastBaselines) {
    struct Case {
        const char* name;
        AlignItems align;
        bool lastLine;
    };
    for (const auto& c : std::vector<Case>{{"first", AlignItems::BaselineFirst, false},
                                           {"last", AlignItems::BaselineLast, true}}) {
        // A two-line small text, a large one-line text and a box (its baseline is its bottom).
        auto small = text("第一行\n第二行", 12), large = text("大字", 28);
        auto square = box(10, 10);
        auto stack = StackLayoutSpec::make(StackDirection::Horizontal, 4, JustifyContent::Start, c.align,
                                           {small, large, square});
        auto root = layOut(stack, {});
        // Turns a child's baseline into root coordinates by adding its frame's y. A box reports no
        // baseline, so its full height is used, which puts the baseline on its bottom edge.
        auto baseline = [&](const DisplayNodePtr& n) {
            const auto& l = *n->calculatedLayout();
            double b =
                c.lastLine ? l.lastBaseline.value_or(l.size.height) : l.firstBaseline.value_or(l.size.height);
            return n->frame().origin.y + b;
        };
        const double common = baseline(large);
        EXPECT_NEAR(baseline(small), common, 1e-9) << c.name;
        EXPECT_NEAR(baseline(square), common, 1e-9) << c.name;
        // The seeds lie beyond any real edge here, so the first subnode replaces both.
        double lowest = 0, highest = 1e9;
        for (auto& n : root->subnodes()) {
            lowest = std::max(lowest, n->frame().maxY());
            highest = std::min(highest, n->frame().origin.y);
        }
        // The topmost child must touch the stack's top: aligning baselines pushes children down
        // but leaves no empty strip above them.
        EXPECT_EQ(highest, 0) << c.name;
        // The stack's height includes the shifts, so it reaches the lowest child edge and not just
        // the tallest child's height.
        EXPECT_EQ(root->frame().size.height, lowest) << c.name;
        EXPECT_EQ(small->frame().origin.x, 0);
        EXPECT_EQ(large->frame().origin.x, small->frame().size.width + 4);
    }
    // On last baselines a tall three-line text pushes the one-line text down to its last line.
    auto small = text("第一行\n第二行\n第三行", 10), large = text("大字", 28);
    // The returned root is dropped; the frames stay readable on the text nodes, which the test
    // still holds.
    layOut(StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start,
                                 AlignItems::BaselineLast, {small, large}),
           {});
    EXPECT_EQ(small->frame().origin.y, 0);
    EXPECT_GT(large->frame().origin.y, 0);
}

TEST_F(CompositeLayoutTest, StackSizesToContentInsideItsRange) {
    // Width is 10 + 4 + 20 = 34 and height is the taller child's 30.
    auto stack = StackLayoutSpec::horizontal({box(10, 10), box(20, 30)}, 4);
    auto l = stack->layoutThatFits({{0, 0}, {kInfinity, kInfinity}});
    EXPECT_EQ(l->size, (Size{34, 30}));
    // The minimum wins over smaller content.
    l = stack->layoutThatFits({{50, 40}, {kInfinity, kInfinity}});
    EXPECT_EQ(l->size, (Size{50, 40}));
}

TEST_F(CompositeLayoutTest, FlexGrowShrinkBasisAndPerChildSpacing) {
    struct Case {
        const char* name;
        double width;
        std::vector<double> widths, grow, shrink;
        std::vector<double> expectX, expectW;
    };
    // Growing shares the free room by factor: 100 - 30 = 70 split 1:3 gives 17.5 and 52.5, so
    // widths 27.5 and 72.5. Shrinking weighs the factor by the child's size: 30 and 90 in a width
    // of 90 overflow by 30, which splits 7.5 to 22.5 and leaves 22.5 and 67.5. With no factors
    // set, spare room stays empty and an overflow is kept, so the second child ends at 120 in a
    // width of 100.
    const std::vector<Case> cases = {
        {"grow 1:3", 100, {10, 20}, {1, 3}, {0, 0}, {0, 27.5}, {27.5, 72.5}},
        {"grow one", 100, {10, 20}, {0, 1}, {0, 0}, {0, 10}, {10, 90}},
        {"no grow leaves room", 100, {10, 20}, {0, 0}, {0, 0}, {0, 10}, {10, 20}},
        {"shrink evenly", 100, {60, 60}, {0, 0}, {1, 1}, {0, 50}, {50, 50}},
        {"shrink by size", 90, {30, 90}, {0, 0}, {1, 1}, {0, 22.5}, {22.5, 67.5}},
        {"shrink one", 100, {60, 60}, {0, 0}, {1, 0}, {0, 40}, {40, 60}},
        {"no shrink overflows", 100, {60, 60}, {0, 0}, {0, 0}, {0, 60}, {60, 60}},
    };
    for (const auto& c : cases) {
        std::vector<LayoutElementPtr> kids;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            auto b = box(c.widths[i], 10);
            b->style().flexGrow = c.grow[i];
            b->style().flexShrink = c.shrink[i];
            kids.push_back(b);
        }
        // Minimum and maximum width are equal, so the stack must resolve its free or missing room,
        // while the height stays open.
        auto root = layOut(StackLayoutSpec::horizontal(kids), {{c.width, 0}, {c.width, kInfinity}});
        for (std::size_t i = 0; i < kids.size(); ++i) {
            EXPECT_DOUBLE_EQ(root->subnodes()[i]->frame().origin.x, c.expectX[i]) << c.name << " #" << i;
            EXPECT_DOUBLE_EQ(root->subnodes()[i]->frame().size.width, c.expectW[i]) << c.name << " #" << i;
        }
    }

    // Basis, spacing before/after and align self.
    auto a = box(10, 10), b = box(10, 10), c = DisplayNode::make();
    // The basis replaces the preferred width of 10 as the size along the stack; the height of 10
    // is unaffected.
    a->style().flexBasis = Dimension::points(30);
    b->style().spacingBefore = 7;
    b->style().spacingAfter = 3;
    b->style().alignSelf = AlignSelf::End;
    // The fraction is taken of the stack's width: 0.25 * 100 = 25.
    c->style().width = Dimension::fraction(0.25);
    c->style().height = Dimension::points(4);
    auto root = layOut(StackLayoutSpec::horizontal({a, b, c}, 2), SizeRange::exactly({100, 20}));
    EXPECT_EQ(a->frame(), (Rect{0, 0, 30, 10}));
    // The stack's spacing adds to the child's own: 30 + 2 + 7 = 39. End alignment puts it at 20 -
    // 10 = 10 from the top.
    EXPECT_EQ(b->frame(), (Rect{39, 10, 10, 10}));
    // The previous child ends at 49, then 3 after it and 2 of stack spacing give 54.
    EXPECT_EQ(c->frame(), (Rect{54, 0, 25, 4}));
}

TEST_F(CompositeLayoutTest, StretchedChildIgnoresItsPreferredCrossSize) {
    // A 1-point rule inset 13 on the leading side, stretched to the height of a 200-point column.
    auto rule = box(1, 10);
    // The stretch is set on the inset, since that is the stack's direct child; the inset hands the
    // height on to the rule, whose preferred 10 gives way to 200.
    auto inset = InsetLayoutSpec::make({0, 13, 0, 0}, rule);
    inset->style().alignSelf = AlignSelf::Stretch;
    auto column = box(300, 200);
    auto root = layOut(StackLayoutSpec::horizontal({inset, column}), {{375, 0}, {375, kInfinity}});
    EXPECT_EQ(rule->frame(), (Rect{13, 0, 1, 200}));
    EXPECT_EQ(column->frame(), (Rect{14, 0, 300, 200}));
    // The children end at 314, but the exact width of the range holds the root at 375.
    EXPECT_EQ(root->frame().size, (Size{375, 200}));
}

TEST_F(CompositeLayoutTest, InsetOverlayBackgroundCenterRatioWrapper) {
    {
        auto child = box(20, 10);
        // Insets run top, left, bottom, right. The child therefore starts at x 2, y 1, and the
        // size is 2 + 20 + 4 by 1 + 10 + 3.
        auto root = layOut(InsetLayoutSpec::make({1, 2, 3, 4}, child), {});
        EXPECT_EQ(child->frame(), (Rect{2, 1, 20, 10}));
        EXPECT_EQ(root->frame().size, (Size{26, 14}));
    }
    {
        // Inside an exact range the child gets what the insets leave.
        auto child = DisplayNode::make();
        child->style().flexGrow = 1;
        auto root = layOut(InsetLayoutSpec::make({10, 10, 10, 10}, child), SizeRange::exactly({100, 50}));
        EXPECT_EQ(child->frame(), (Rect{10, 10, 80, 30}));
    }
    {
        auto child = box(30, 20), over = DisplayNode::make(), under = DisplayNode::make();
        // The wrapped child alone sets the size. The overlay and background have no size of their
        // own and take its 30 x 20.
        auto spec = BackgroundLayoutSpec::make(OverlayLayoutSpec::make(child, over), under);
        auto root = layOut(spec, {});
        EXPECT_EQ(over->frame(), (Rect{0, 0, 30, 20}));
        EXPECT_EQ(under->frame(), (Rect{0, 0, 30, 20}));
        // Z-order: background below, overlay on top.
        ASSERT_EQ(root->subnodes().size(), 3u);
        EXPECT_EQ(root->subnodes()[0], under);
        EXPECT_EQ(root->subnodes()[2], over);
    }
    {
        auto child = box(10, 10);
        // Half the free room on each axis: (100 - 10) / 2 = 45 and (50 - 10) / 2 = 20.
        layOut(CenterLayoutSpec::make(CenteringOptions::XY, CenterSizingOptions::Default, child),
               SizeRange::exactly({100, 50}));
        EXPECT_EQ(child->frame(), (Rect{45, 20, 10, 10}));
        auto minimum = box(10, 10);
        auto root =
            layOut(CenterLayoutSpec::make(CenteringOptions::X, CenterSizingOptions::MinimumXY, minimum),
                   {{0, 0}, {100, 50}});
        // MinimumXY shrinks the spec to its child, so there is no free room to centre in and the
        // 100 x 50 maximum is not filled.
        EXPECT_EQ(root->frame().size, (Size{10, 10}));
    }
    {
        auto child = DisplayNode::make();
        // The ratio is height divided by width: 100 wide gives 50 high.
        auto root = layOut(RatioLayoutSpec::make(0.5, child), {{0, 0}, {100, kInfinity}});
        EXPECT_EQ(child->frame(), (Rect{0, 0, 100, 50}));
        auto tall = DisplayNode::make();
        // A width of 100 would need a height of 200. The limit of 120 wins, and the width follows
        // as 120 / 2 = 60, which keeps the ratio.
        layOut(RatioLayoutSpec::make(2, tall), {{0, 0}, {100, 120}});
        EXPECT_EQ(tall->frame(), (Rect{0, 0, 60, 120}));
    }
    {
        auto a = box(10, 30), b = box(20, 5);
        // Both children sit at the origin, and the size is the larger value on each axis, taken
        // separately: width from one, height from the other.
        auto root = layOut(WrapperLayoutSpec::make({a, b}), {});
        EXPECT_EQ(root->frame().size, (Size{20, 30}));
        EXPECT_EQ(b->frame(), (Rect{0, 0, 20, 5}));
    }
}

TEST_F(CompositeLayoutTest, AbsoluteSpecReachesTheFarthestChildEdge) {
    struct Case {
        Point linePos;
        double lineLength;
        Size expected;
    };
    // A 1-point line and an 11-point point: moving the line down and shortening it keeps the box.
    for (const auto& c :
         std::vector<Case>{{{5, 0}, 85, {11, 85}}, {{5, 30}, 55, {11, 85}}, {{5, 30}, 70, {11, 100}}}) {
        // The point ends at x 11 and the line at x 6, so the width is 11 throughout. The height
        // comes from the line's end, 0 + 85, 30 + 55 or 30 + 70, as the point stops at 24 + 11 =
        // 35.
        auto line = box(1, c.lineLength), point = box(11, 11);
        line->style().layoutPosition = c.linePos;
        point->style().layoutPosition = {0, 24};
        auto spec = AbsoluteLayoutSpec::make({line, point});
        auto root = layOut(spec, {});
        EXPECT_EQ(root->frame().size, c.expected);
        EXPECT_EQ(line->frame(), (Rect{c.linePos, {1, c.lineLength}}));
        EXPECT_EQ(point->frame(), (Rect{0, 24, 11, 11}));
    }
}

TEST_F(CompositeLayoutTest, SpacerTakesTheFreeRoomAndEmptySpecIsZero) {
    auto left = box(30, 10), right = box(20, 10);
    // The spacer absorbs 200 - 30 - 20 = 150, which moves the right box to 30 + 150 = 180.
    layOut(StackLayoutSpec::horizontal({left, makeSpacer(), right}), {{200, 0}, {200, kInfinity}});
    EXPECT_EQ(right->frame(), (Rect{180, 0, 20, 10}));
    auto empty = std::make_shared<LayoutSpec>();
    EXPECT_EQ(empty->layoutThatFits({})->size, (Size{0, 0}));
    // Null children are skipped.
    auto only = box(5, 5);
    // Null entries bring no spacing either: the gap of 10 would otherwise show up in the height of
    // 5.
    auto l = StackLayoutSpec::vertical({nullptr, only, nullptr}, 10)->layoutThatFits({});
    EXPECT_EQ(l->size, (Size{5, 5}));
}

TEST_F(CompositeLayoutTest, SizeRangeIntersectionLetsTheConstraintWin) {
    SizeRange wish = SizeRange::exactly({500, 10});
    SizeRange limit{{0, 20}, {300, 40}};
    // Each bound is clamped into the limit. 500 falls to 300 and 10 rises to 20, so an exact wish
    // stays exact.
    auto r = wish.within(limit);
    EXPECT_EQ(r.min, (Size{300, 20}));
    EXPECT_EQ(r.max, (Size{300, 20}));
    // The minimum rises to 10 x 10. The maximum keeps its width of 50, already inside 10 to 100,
    // while its height drops to 30.
    EXPECT_EQ((SizeRange{{0, 0}, {50, 50}}.within({{10, 10}, {100, 30}})), (SizeRange{{10, 10}, {50, 30}}));
}

}  // namespace
