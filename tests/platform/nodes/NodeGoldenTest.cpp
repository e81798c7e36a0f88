// Geometry of record-row building blocks, built here from plain nodes and
// specs, checked against the frames the app's layouts must produce.
#include <cmath>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "graphics/TextMeasurer.h"
#include "nodes/ButtonNode.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Window.h"

namespace {

gfx::TextAttributes fontAttributes(double size) {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(size);
    return a;
}

using namespace nodes;
using gfx::AttributedString;
using gfx::Font;
using gfx::TextAttributes;

// The position matters when the box is a child of an absolute spec; in a stack the stack places
// it.
DisplayNodePtr box(double w, double h, Point position = {}) {
    auto n = DisplayNode::make();
    n->style().setPreferredSize({w, h});
    n->style().layoutPosition = position;
    return n;
}

std::shared_ptr<TextNode> text(const std::string& s, double size) {
    auto t = TextNode::make();
    TextAttributes a;
    a.font = Font::systemFont(size);
    t->setAttributedText(AttributedString(s, a));
    return t;
}

// Gives the size expected for an unwrapped text node. Both sides are rounded up because the node
// frames compared with it are whole points, while raw text measurements can be fractional.
Size measured(const std::string& s, double size) {
    auto m = gfx::TextMeasurer::shared().measure(AttributedString(s), Font::systemFont(size));
    return {std::ceil(m.size.width), std::ceil(m.size.height)};
}

class NodeGoldenTest : public harness::TestEnvironment {};

// --- the date column ---------------------------------------------------------

struct DateColumn {
    DisplayNodePtr node = DisplayNode::make();
    // Each position is relative to the absolute spec that holds the box, not to the column, so the
    // insets around that spec are added in the final frame.
    DisplayNodePtr cover = box(55, 50, {0, 0});
    DisplayNodePtr line = box(1, 85, {5, 0});
    DisplayNodePtr point = box(11, 11, {0, 24});
    DisplayNodePtr day = box(47, 30, {8, 10});
    DisplayNodePtr year = box(47, 12, {8, 35});
    // Both texts start empty; a test sets them before it lays the column out.
    std::shared_ptr<TextNode> age = text("", 15);
    std::shared_ptr<TextNode> lunar = text("", 12);

    // Subnodes are added by hand because automatic management is not switched on for this node. A
    // node newly used in the layout block must be added to this list as well.
    DateColumn() {
        for (auto& n : std::vector<DisplayNodePtr>{cover, line, point, day, year, age, lunar})
            node->addSubnode(n);
        // Makes the column as wide as the vertical stack it is placed in, instead of as wide as
        // its contents.
        node->style().alignSelf = AlignSelf::Stretch;
        // The block keeps a plain pointer to this object, so the object must stay alive and in
        // place for as long as the node may be laid out.
        node->setLayoutSpecBlock([this](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
            // The line and the point together span 11 x 85: the point sets the width and the
            // line's end sets the height.
            auto lineBox = AbsoluteLayoutSpec::make({line, point});
            // The cover is the largest of the three boxes, so this part measures 55 wide and 15 +
            // 50 + 15 = 80 high.
            auto date = InsetLayoutSpec::make({15, 0, 15, 0}, AbsoluteLayoutSpec::make({cover, day, year}));
            // The stack's height follows its two texts, so centring moves nothing here; the gap of
            // 7 stays even when a text is empty.
            auto titles = StackLayoutSpec::make(StackDirection::Vertical, 7, JustifyContent::Center,
                                                AlignItems::Start, {age, lunar});
            titles->style().flexShrink = 1;
            auto title = InsetLayoutSpec::make({19, 10, 19, 10}, titles);
            // Start alignment keeps the three parts at the top, so a tall title block leaves the
            // line and the date where they are.
            auto row = StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start,
                                             AlignItems::Start, {lineBox, date, title});
            row->style().flexShrink = 1;
            return InsetLayoutSpec::make({0, 8, 0, 8}, row);
        });
    }
};

TEST_F(NodeGoldenTest, DateColumnFramesAtBothScreenWidths) {
    for (double width : {320.0, 375.0}) {
        for (bool firstRow : {false, true}) {
            DateColumn c;
            c.age->setAttributedText(AttributedString("1岁2个月3天", fontAttributes(15)));
            c.lunar->setAttributedText(AttributedString("腊月初八", fontAttributes(12)));
            // The line starts 30 lower and is 30 shorter. Its end stays at 30 + 55 = 85, so the
            // line box and everything beside it keep their places.
            if (firstRow) {
                c.line->style().layoutPosition = {5, 30};
                c.line->style().setPreferredSize({1, 55});
            }
            // The row's vertical stack stretches the column across the row.
            auto row = DisplayNode::make();
            // The row adds the column explicitly too, as it does not manage its subnodes
            // automatically.
            row->addSubnode(c.node);
            row->setLayoutSpecBlock(
                [&](DisplayNode&, const SizeRange&) { return StackLayoutSpec::vertical({c.node}); });
            // The width is fixed and the height is open, which lets the column's height come from
            // its contents.
            row->layoutToFit({{width, 0}, {width, kInfinity}});

            SCOPED_TRACE(::testing::Message() << "width " << width << (firstRow ? " first row" : ""));
            EXPECT_EQ(c.node->frame().size.width, width);
            // 8 from the outer inset plus the line's own 5 gives x 13.
            EXPECT_EQ(c.line->frame(), firstRow ? Rect(13, 30, 1, 55) : Rect(13, 0, 1, 85));
            EXPECT_EQ(c.point->frame(), (Rect{8, 24, 11, 11}));
            // 8 for the outer inset and 11 for the line box give x 19; the date's top inset gives
            // y 15. The day and year boxes add their own positions to that, for example 19 + 8 =
            // 27 and 15 + 10 = 25.
            EXPECT_EQ(c.cover->frame(), (Rect{19, 15, 55, 50}));
            EXPECT_EQ(c.day->frame(), (Rect{27, 25, 47, 30}));
            EXPECT_EQ(c.year->frame(), (Rect{27, 50, 47, 12}));
            const Size age = measured("1岁2个月3天", 15), lunar = measured("腊月初八", 12);
            // The title block starts after 8 + 11 + 55 = 74, and its left inset of 10 brings the
            // text to 84.
            EXPECT_EQ(c.age->frame(), (Rect{{84, 19}, age}));
            EXPECT_EQ(c.lunar->frame(), (Rect{{84, 19 + age.height + 7}, lunar}));
            // At least the 85-point line box; the title block when taller.
            EXPECT_EQ(c.node->frame().size.height, std::max(85.0, 19 + age.height + 7 + lunar.height + 19));
        }
    }
}

TEST_F(NodeGoldenTest, DateColumnWithoutTextsAndWithLongTexts) {
    DateColumn empty;
    // Measures without asking for any frames, which is enough for a check on the size.
    auto l = empty.node->layoutThatFits({});
    // 8 + 11 + 55 + the title block's two 10-point insets + 8; the line box sets the height.
    EXPECT_EQ(l->size, (Size{102, 85}));

    DateColumn wide;
    const std::string longAge = "这是一段很长很长很长的年龄文字";
    wide.age->setAttributedText(AttributedString(longAge, fontAttributes(15)));
    // The default range does not squeeze the text, so the column becomes as wide as the one-line
    // text requires.
    wide.node->layoutToFit({});
    EXPECT_EQ(wide.cover->frame(), (Rect{19, 15, 55, 50}));
    EXPECT_EQ(wide.node->frame().size.width, 8 + 11 + 55 + 10 + measured(longAge, 15).width + 10 + 8);
}

// --- the tool bar -----------------------------------------------------------

struct ToolBar {
    // The constructor computes sizes from the screen width, but the node itself is laid out in
    // whatever range the caller passes, so it can end up narrower than the screen.
    DisplayNodePtr node = DisplayNode::make();
    DisplayNodePtr top, bottom, leftSpace, leftLine, rightSpace, rightLine;
    std::shared_ptr<ButtonNode> like, comm, more;

    ToolBar(double screenWidth, int type) {
        // The 2 pays for the two one-point dividers. Type 0 also keeps 33 points free at the right
        // end. At a screen width of 320, type 0 gives buttons of 95 and type 1 gives 106.
        const double w = type == 0 ? (screenWidth - 2 - 33) / 3 : (screenWidth - 2) / 3;
        top = box(screenWidth, 1);
        bottom = box(screenWidth, 1);
        leftSpace = box(1, 10);
        rightSpace = box(1, 10);
        leftLine = box(1, 22);
        rightLine = box(1, 22);
        auto icon = gfx::Image::filled(gfx::Color::red(), {20, 18});
        // Called three times so that each button is a separate node; they share just the icon.
        auto button = [&] {
            auto b = ButtonNode::make();
            b->setImage(icon);
            b->style().setPreferredSize({w, 41});
            return b;
        };
        like = button();
        comm = button();
        more = button();
        node->setAutomaticallyManagesSubnodes(true);
        // As in the date column, the block points back at this object, so the tool bar must
        // outlive every layout of its node.
        node->setLayoutSpecBlock([this](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
            // The spacer and the line stack to 10 + 22 = 32, and centring has no room to act. The
            // line thus starts 10 below the top of the button row.
            auto divider = [](const DisplayNodePtr& space, const DisplayNodePtr& line) {
                return StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Center,
                                             AlignItems::Start, {space, line});
            };
            // Each button sits in an absolute spec at the default position, so the spec takes the
            // button's size and the button keeps its preferred width and height.
            auto buttons =
                StackLayoutSpec::horizontal({AbsoluteLayoutSpec::make({like}), divider(leftSpace, leftLine),
                                             AbsoluteLayoutSpec::make({comm}), divider(rightSpace, rightLine),
                                             AbsoluteLayoutSpec::make({more})});
            return StackLayoutSpec::vertical({top, buttons, bottom});
        });
    }
};

TEST_F(NodeGoldenTest, ToolBarButtonsAndStrip) {
    for (double sw : {320.0, 375.0}) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "screen " << sw << " type " << type);
            ToolBar t(sw, type);
            t.node->layoutToFit({{0, 0}, {sw, kInfinity}});
            const double w = type == 0 ? (sw - 35) / 3 : (sw - 2) / 3;
            // One line above and one below the 41-point buttons: 1 + 41 + 1 = 43.
            EXPECT_EQ(t.node->frame().size, (Size{sw, 43}));
            EXPECT_EQ(t.top->frame(), (Rect{0, 0, sw, 1}));
            EXPECT_EQ(t.bottom->frame(), (Rect{0, 42, sw, 1}));
            EXPECT_DOUBLE_EQ(t.like->frame().size.width, w);
            EXPECT_EQ(t.like->frame(), (Rect{0, 1, w, 41}));
            EXPECT_EQ(t.leftSpace->frame(), (Rect{w, 1, 1, 10}));
            // One point of top line plus the 10-point spacer gives y 11.
            EXPECT_EQ(t.leftLine->frame(), (Rect{w, 11, 1, 22}));
            EXPECT_EQ(t.comm->frame(), (Rect{w + 1, 1, w, 41}));
            EXPECT_EQ(t.rightLine->frame(), (Rect{2 * w + 1, 11, 1, 22}));
            // Two buttons and two dividers lie to the left: 2 * w + 2.
            EXPECT_EQ(t.more->frame(), (Rect{2 * w + 2, 1, w, 41}));
            // Three buttons and two dividers add up to the full screen width for type 1, and to 33
            // less for type 0.
            EXPECT_DOUBLE_EQ(t.more->frame().maxX(), type == 0 ? sw - 33 : sw);
            // The icon sits centred in its button.
            EXPECT_EQ(t.like->imageNode()->frame(), (Rect{(w - 20) / 2, 11.5, 20, 18}));
        }
    }
}

// --- the record card ------------------------------------------------------------

// The row body: a timeline rule stretched beside a card column that may shrink;
// the tool bar's screen-wide lines make the card shrink to the row width minus 34.
TEST_F(NodeGoldenTest, RecordCardShrinksToTheRowAndLaysItsTextOutAtScreenWidthMinus54) {
    for (double sw : {320.0, 375.0}) {
        // The counts cover the grid's branches: no grid at all, one large photo, four photos in
        // rows of two, and five with an unfilled second row.
        for (int photoCount : {0, 1, 4, 5}) {
            SCOPED_TRACE(::testing::Message() << "screen " << sw << ", " << photoCount << " photos");
            auto row = DisplayNode::make();
            auto rule = box(1, 10);
            auto card = DisplayNode::make();
            card->setBackgroundColor(gfx::Color::white());
            card->setCornerRadius(5);
            auto desc = text(
                std::string(12, 'x') + "今天宝宝第一次自己走路了，奶奶说要把这一天记下来，晚上吃了半碗粥。",
                15);
            desc->style().flexShrink = 1;
            auto poster = box(200, 40);
            ToolBar toolBar(sw, 0);
            // Three photos and their two gaps take 3 * side + 4 = sw - 55, one point less than the
            // sw - 54 inside the card. At 320 the side is 87 and the row 265 of 266, so the photos
            // are not squeezed.
            const double side = (sw - 59) / 3;
            std::vector<DisplayNodePtr> photos;
            for (int i = 0; i < photoCount; ++i)
                photos.push_back(photoCount == 1 ? box(150, 120) : box(side, side));
            row->setAutomaticallyManagesSubnodes(true);
            // The block refers to locals of this loop pass, so the row may not be laid out after
            // the pass ends.
            row->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
                // Ten points on both sides turn the card width of sw - 34 into the text width of
                // sw - 54.
                auto pad = [](LayoutElementPtr e) {
                    return InsetLayoutSpec::make({0, 10, 0, 10}, std::move(e));
                };
                std::vector<LayoutElementPtr> rows{pad(desc)};
                // Without photos no row is pushed. An empty row would still bring the column's
                // spacing and move the poster line down.
                if (!photos.empty()) {
                    const std::size_t per = photos.size() == 4 ? 2 : 3;
                    std::vector<LayoutElementPtr> grid, current;
                    for (std::size_t i = 0; i < photos.size(); ++i) {
                        current.push_back(photos[i]);
                        // A row closes when it is full or when the photos run out. With five
                        // photos this happens after the third and the fifth, which keeps the last
                        // two from being lost.
                        if (current.size() == per || i + 1 == photos.size()) {
                            grid.push_back(StackLayoutSpec::horizontal(current, 2));
                            current.clear();
                        }
                    }
                    rows.push_back(pad(StackLayoutSpec::vertical(grid, 2)));
                }
                // The top inset of 10 comes on top of the column's spacing of 10, giving the 20
                // points checked below.
                rows.push_back(InsetLayoutSpec::make({10, 10, 0, 10}, poster));
                rows.push_back(toolBar.node);
                auto column = StackLayoutSpec::make(StackDirection::Vertical, 10, JustifyContent::Center,
                                                    AlignItems::Start, rows);
                // The screen-wide lines of the tool bar make the column wider than the card's
                // room, so it has to be allowed to give way.
                column->style().flexShrink = 1;
                // The background goes around the inset column, so the card covers the 10 points of
                // padding above and below the content.
                auto content =
                    BackgroundLayoutSpec::make(InsetLayoutSpec::make({10, 0, 10, 0}, column), card);
                auto outer = InsetLayoutSpec::make({0, 10, 10, 10}, content);
                // The rule with its inset takes 14. On a 320 screen the outer inset would like 320
                // + 20 = 340 but has 306 left, so it shrinks to 306 and the card to 306 - 20 =
                // 286, which is 320 - 34. Without this factor the card would run past the row's
                // right edge.
                outer->style().flexShrink = 1;
                auto line = InsetLayoutSpec::make({0, 13, 0, 0}, rule);
                // Stretching the inset makes the rule as tall as the row instead of its preferred
                // 10.
                line->style().alignSelf = AlignSelf::Stretch;
                return StackLayoutSpec::horizontal({line, outer});
            });
            row->layoutToFit({{sw, 0}, {sw, kInfinity}});

            // The 34 is made up of 13 before the rule, 1 for the rule, and 10 on each side of the
            // card.
            const double cardWidth = sw - 34;
            EXPECT_EQ(card->frame().origin, (Point{24, 0}));
            EXPECT_DOUBLE_EQ(card->frame().size.width, cardWidth);
            EXPECT_DOUBLE_EQ(card->frame().maxX(), sw - 10);
            // The text wraps at the screen width minus 54 and starts 10 inside the card.
            EXPECT_EQ(desc->frame().origin, (Point{34, 10}));
            // An upper bound, because wrapped lines may all end short of the limit.
            EXPECT_LE(desc->frame().size.width, sw - 54);
            // The string carries its own 15-point font as an attribute, whereas measured() passes
            // a bare string and gives the size through the font argument.
            auto wrapped = gfx::TextMeasurer::shared().measure(desc->attributedText(), Font::systemFont(12),
                                                               {.width = sw - 54});
            EXPECT_EQ(desc->frame().size.height, std::ceil(wrapped.size.height));
            // Guards the test's premise: if the text fitted on one line, the height check above
            // would say nothing about wrapping.
            EXPECT_GT(wrapped.lineCount, 1);
            // The rule runs the full height of the row, 13 points in.
            EXPECT_EQ(rule->frame(), (Rect{13, 0, 1, row->frame().size.height}));
            // The extra 10 is the bottom inset outside the card, which separates it from the next
            // row.
            EXPECT_EQ(row->frame().size.height, card->frame().size.height + 10);
            // Photos keep their own sizes with 2 points between them, rows of 3 (2 for four).
            double y = desc->frame().maxY() + 10;
            if (photoCount == 1) {
                EXPECT_EQ(photos[0]->frame(), (Rect{34, y, 150, 120}));
            }
            if (photoCount == 4) {
                // With two per row, index 3 is the second photo of the second row, so it is offset
                // by one side and one gap on both axes.
                EXPECT_EQ(photos[3]->frame(), (Rect{34 + side + 2, y + side + 2, side, side}));
            }
            if (photoCount == 5) {
                // With three per row, index 2 closes the first row and index 4 is second in the
                // next one.
                EXPECT_EQ(photos[2]->frame(), (Rect{34 + 2 * (side + 2), y, side, side}));
                EXPECT_EQ(photos[4]->frame(), (Rect{34 + side + 2, y + side + 2, side, side}));
            }
            // The poster line is 20 points below the row above it; the tool bar spans the card.
            const double above = photoCount == 0 ? desc->frame().maxY() : photos.back()->frame().maxY();
            EXPECT_DOUBLE_EQ(poster->frame().origin.y, above + 20);
            EXPECT_EQ(poster->frame().origin.x, 34);
            EXPECT_EQ(toolBar.node->frame().origin.x, 24);
            // The line asked for the full screen width; being cut to the card's width shows that
            // the shrinking reaches the nested tool bar node.
            EXPECT_DOUBLE_EQ(toolBar.top->frame().size.width, cardWidth);
            // The card's bottom inset leaves 10 points under the tool bar.
            EXPECT_DOUBLE_EQ(toolBar.node->frame().maxY(), card->frame().maxY() - 10);
        }
    }
}

// --- the poster line ---------------------------------------------------------

struct PosterLine {
    // Avatar on the left, with two lines of text beside it; the tests change the texts before
    // laying the node out.
    DisplayNodePtr node = DisplayNode::make();
    std::shared_ptr<NetworkImageNode> avatar = NetworkImageNode::make();
    std::shared_ptr<TextNode> name = text("(妈妈)", 13), relation = text("爸爸", 17),
                              time = text("10:24", 12), place = text("北京", 12);
    PosterLine() {
        avatar->style().setPreferredSize({40, 40});
        node->setAutomaticallyManagesSubnodes(true);
        node->setLayoutSpecBlock([this](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
            // The relation is placed before the name, the reverse of their declaration order.
            // Aligning on the last baseline lets 17-point and 13-point text sit on one line.
            auto upper = StackLayoutSpec::make(StackDirection::Horizontal, 5, JustifyContent::End,
                                               AlignItems::BaselineLast, {relation, name});
            auto lower = StackLayoutSpec::horizontal({time, place}, 25);
            auto column = StackLayoutSpec::vertical({upper, lower}, 8);
            auto outer = StackLayoutSpec::horizontal({avatar, column}, 8);
            outer->style().flexShrink = 1;
            return outer;
        });
    }
};

TEST_F(NodeGoldenTest, PosterLineAlignsNameAndRelationOnTheirLastBaselines) {
    PosterLine p;
    // The minimum is zero, so the node is free to be narrower than 375 and hug its contents.
    p.node->layoutToFit({{0, 0}, {375, kInfinity}});
    EXPECT_EQ(p.avatar->frame(), (Rect{0, 0, 40, 40}));
    // The avatar's 40 plus the spacing of 8 gives 48.
    EXPECT_EQ(p.relation->frame().origin.x, 48);
    EXPECT_EQ(p.name->frame().origin.x, p.relation->frame().maxX() + 5);
    // Each baseline is relative to its own node, so the frame's y is added before comparing.
    // Reading the optional needs a text that has been laid out and has a baseline.
    const double relationBaseline =
        p.relation->frame().origin.y + *p.relation->calculatedLayout()->lastBaseline;
    const double nameBaseline = p.name->frame().origin.y + *p.name->calculatedLayout()->lastBaseline;
    EXPECT_NEAR(relationBaseline, nameBaseline, 1e-9);
    EXPECT_GT(p.name->frame().origin.y, p.relation->frame().origin.y);  // the smaller text sits lower
    EXPECT_EQ(p.relation->frame().origin.y, 0);
    const double upperHeight = p.relation->frame().size.height;
    // The second line starts 8 below the relation text, so the smaller name, although pushed down,
    // does not make the upper line taller.
    EXPECT_EQ(p.time->frame().origin, (Point{48, upperHeight + 8}));
    EXPECT_EQ(p.place->frame().origin.x, p.time->frame().maxX() + 25);
}

TEST_F(NodeGoldenTest, PosterLineWithEmptyTexts) {
    PosterLine p;
    p.relation->setAttributedText({});
    p.node->layoutToFit({{0, 0}, {375, kInfinity}});
    // The empty relation has no width but still takes its place in the stack, so the gap of 5
    // after it remains.
    EXPECT_EQ(p.name->frame().origin.x, 48 + 5);

    PosterLine empty;
    // The list copies shared pointers and not nodes, so clearing the texts here changes the nodes
    // of the struct.
    for (auto& t : {empty.name, empty.relation, empty.time, empty.place}) t->setAttributedText({});
    empty.node->layoutToFit({{0, 0}, {375, kInfinity}});
    // With no text left, the avatar alone gives the height.
    EXPECT_EQ(empty.node->frame().size.height, 40);
    // Both lines collapse but their spacing stays: 25 after the empty time and 8 under the empty
    // upper line.
    EXPECT_EQ(empty.place->frame().origin, (Point{48 + 25, 8}));
}

// --- a comment line ------------------------------------------------------------

TEST_F(NodeGoldenTest, CommentLineHeaderStretchesAndTheTimeEndsAtTheColumnEdge) {
    const double sw = 375;
    auto block = DisplayNode::make();
    auto background = DisplayNode::make();
    background->setCornerRadius(6);
    auto avatar = box(30, 30);
    auto nick = text("小明", 14);
    nick->setMaximumNumberOfLines(1);
    // Lets a long nickname give up width, so the time beside it is not pushed out of the header.
    nick->style().flexShrink = 1;
    auto time = text("3分钟前", 10);
    time->setMaximumNumberOfLines(1);
    // The width is what remains after insets of 2 * 15 + 2 * 10, the avatar's 30 and the gap of 6:
    // 375 - 86 = 289. It holds the column open to the full width, since short texts alone would
    // leave it narrower and the time would end too early.
    auto spacer = box(sw - 50 - 30 - 6, 6);
    auto content = text("回复小红:今天天气很好", 14);
    // Gives the text the column's width instead of the width of its own words.
    content->style().alignSelf = AlignSelf::Stretch;
    auto separator = box(sw, 0.5);
    block->setAutomaticallyManagesSubnodes(true);
    block->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
        // The spacer pushes the time to the right end, but it has room to do so just because the
        // header is stretched to the column's width.
        auto header = StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start,
                                            AlignItems::End, {nick, makeSpacer(), time});
        header->style().alignSelf = AlignSelf::Stretch;
        auto column = StackLayoutSpec::vertical({header, spacer, content});
        column->style().flexShrink = 1;
        auto row = StackLayoutSpec::horizontal({avatar, column}, 6);
        auto line = StackLayoutSpec::vertical({InsetLayoutSpec::make({10, 10, 10, 10}, row), separator});
        auto ver = StackLayoutSpec::vertical({line});
        // The background takes the size of the padded content inside the side insets, so it starts
        // at 15 and is 30 narrower than the block.
        auto spec = InsetLayoutSpec::make({0, 15, 0, 15}, BackgroundLayoutSpec::make(ver, background));
        spec->style().flexShrink = 1;
        return spec;
    });
    block->layoutToFit({{sw, 0}, {sw, kInfinity}});
    const double columnX = 15 + 10 + 30 + 6;
    EXPECT_EQ(avatar->frame(), (Rect{25, 10, 30, 30}));
    EXPECT_EQ(nick->frame().origin.x, columnX);
    // 61 + 289 = 350, which is the block's width minus the right insets of 15 and 10.
    EXPECT_DOUBLE_EQ(time->frame().maxX(), columnX + (sw - 86));
    // Header children meet at the bottom.
    EXPECT_DOUBLE_EQ(time->frame().maxY(), nick->frame().maxY());
    EXPECT_EQ(content->frame().origin.x, columnX);
    EXPECT_EQ(content->frame().size.width, sw - 86);
    EXPECT_EQ(background->frame().origin.x, 15);
    EXPECT_EQ(background->frame().size.width, sw - 30);
    EXPECT_EQ(separator->frame().size.width, sw - 30);  // the block's width limits the hairline
    // The background has to come first among the subnodes, because later ones are drawn over it.
    EXPECT_EQ(block->subnodes().front(), background);
}

// --- the time line and the pop-up bar ------------------------------------------

TEST_F(NodeGoldenTest, TimeLineKeepsTheMoreButtonAtTheRightEdge) {
    auto icon = gfx::Image::filled(gfx::Color::red(), {24, 16});
    // The short text leaves room for the spacer to fill; the 60 letters overflow the line and
    // force the label to shrink.
    for (const std::string& s : {std::string("今天 10:24"), std::string(60, 'x')}) {
        auto line = DisplayNode::make();
        auto label = text(s, 12);
        label->setMaximumNumberOfLines(1);
        // The label may give up width and the button is given no such factor, so an overflow comes
        // out of the text and the icon keeps its 24 points.
        label->style().flexShrink = 1;
        auto more = ButtonNode::make();
        more->setImage(icon);
        more->style().alignSelf = AlignSelf::Stretch;
        line->setAutomaticallyManagesSubnodes(true);
        line->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
            return StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start,
                                         AlignItems::Center, {label, makeSpacer(), more});
        });
        line->layoutToFit({{300, 0}, {300, kInfinity}});
        EXPECT_EQ(more->frame().size.width, 24);
        EXPECT_DOUBLE_EQ(more->frame().maxX(), 300);
        // The button starts at 300 - 24 = 276, so ending there at the latest means the text never
        // runs under it.
        EXPECT_LE(label->frame().maxX(), 276);
        EXPECT_EQ(label->lineCount(), 1);
    }
}

TEST_F(NodeGoldenTest, PopBarButtonWidthsFollowImageTitleAndInsets) {
    auto praise = gfx::Image::filled(gfx::Color::white(), {14, 14});
    // With fixed set, the button gets a size of its own; otherwise its width must come from its
    // image, title, spacing and insets.
    auto make = [&](const std::string& title, bool fixed) {
        auto b = ButtonNode::make();
        b->setTitle(title, Font::systemFont(12), gfx::Color::white());
        b->setImage(praise);
        b->setBackgroundImage(gfx::Image::filled(gfx::Color::black(), {10, 10}));
        b->setContentSpacing(2);
        b->setContentEdgeInsets({0, 20, 0, 15});
        if (fixed) b->style().setPreferredSize({80, 37});
        // The bar centres its children, so a button without a fixed height needs this to reach the
        // full 37.
        b->style().alignSelf = AlignSelf::Stretch;
        return b;
    };
    auto like = make("赞   ", true), comm = make("评论  ", false);
    auto bar = DisplayNode::make();
    // The bar brings its own size, which lets the default range below serve for the layout.
    bar->style().setPreferredSize({270, 37});
    bar->setAutomaticallyManagesSubnodes(true);
    bar->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start, AlignItems::Center,
                                     {like, comm});
    });
    bar->layoutToFit({});
    EXPECT_EQ(bar->frame().size, (Size{270, 37}));
    EXPECT_EQ(like->frame(), (Rect{0, 0, 80, 37}));
    // The trailing blanks are measured too, and they count towards the button's width.
    const double title = measured("评论  ", 12).width;
    // From left to right: inset 20, image 14, spacing 2, the title, inset 15.
    EXPECT_EQ(comm->frame(), (Rect{80, 0, 20 + 14 + 2 + title + 15, 37}));
    // The title's frame is relative to its button, so the button's own x of 80 does not appear
    // here.
    EXPECT_EQ(comm->titleNode()->frame().origin.x, 20 + 14 + 2);
    // The background image ignores the content insets and is scaled from 10 x 10 to the whole
    // button.
    EXPECT_EQ(comm->backgroundImageNode()->frame(), (Rect{{0, 0}, comm->frame().size}));
}

TEST_F(NodeGoldenTest, HitTestSlopWidensTheMoreButtonsTouchArea) {
    auto window = ui::make<ui::Window>(Rect{0, 0, 375, 667});
    auto line = DisplayNode::make();
    auto more = ButtonNode::make();
    more->setImage(gfx::Image::filled(gfx::Color::red(), {20, 20}));
    // Negative values widen the touch area outwards: 10 above and below, 25 on both sides. For a
    // button at 280..300 by 100..120 that is 255..325 by 90..130.
    more->setHitTestSlop({-10, -25, -10, -25});
    // The line gets the same slop because points such as (324, 91) lie outside its own frame as
    // well as outside the button's.
    line->setHitTestSlop({-10, -25, -10, -25});
    int taps = 0;
    more->addAction([&](ControlNode&) { ++taps; }, ControlEvent::TouchUpInside);
    line->setAutomaticallyManagesSubnodes(true);
    line->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return StackLayoutSpec::horizontal({makeSpacer(), more});
    });
    // Sets just the origin; the layout that follows supplies the size, and y 100 then applies to
    // the line and the button in it.
    line->setFrame({0, 100, 0, 0});
    line->layoutToFit({{300, 0}, {300, kInfinity}});
    window->addSubview(line->view());
    harness::UiDriver driver(window);
    // The button covers x 280..300, y 100..120.
    for (Point p : {Point{290, 110}, Point{256, 110}, Point{324, 91}, Point{290, 129}}) {
        // Each point is the button's middle or lies one point inside the widened area: 256 and 324
        // against 255 and 325, 91 and 129 against 90 and 130.
        ASSERT_TRUE(driver.tapAt(p).ok()) << p.x << "," << p.y;
    }
    EXPECT_EQ(taps, 4);
    (void)driver.tapAt({250, 110});
    (void)driver.tapAt({290, 131});
    // The last two taps fall outside, at x 250 below 255 and y 131 above 130, so the count may not
    // move.
    EXPECT_EQ(taps, 4);
}

}  // namespace
