#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <pango/pango.h>

#include "graphics/PangoText.h"
#include "graphics/TextMeasurer.h"
#include "nodes/TextNode.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

gfx::TextAttributes fontAttributes(double size) {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(size);
    return a;
}

gfx::TextAttributes colorAttributes(gfx::Color c) {
    gfx::TextAttributes a;
    a.foregroundColor = c;
    return a;
}

using namespace nodes;
using gfx::AttributedString;
using gfx::Font;
using gfx::Range;

const std::string kLink(gfx::kLinkAttributeName);

struct Tap {
    nlohmann::json value;
    std::string name;
    Range range;
};

class RecordingDelegate : public TextNodeDelegate {
public:
    bool highlight = true;
    std::vector<Tap> taps;
    bool shouldHighlightLink(TextNode&, const std::string&, const nlohmann::json&, Point) override {
        return highlight;
    }
    void tappedLink(TextNode&, const nlohmann::json& value, const std::string& name, Point,
                    Range range) override {
        taps.push_back({value, name, range});
    }
};

class TextNodeTest : public harness::TestEnvironment {};

// "张三评论了李四的照片王五" at 14 points wrapped at 120 points: two lines, links on both.
AttributedString commentText() {
    AttributedString s("张三评论了李四的照片王五", fontAttributes(14));
    s.addCustomAttribute({0, 2}, kLink, "User_1");
    s.addCustomAttribute({5, 2}, kLink, "User_2");
    s.addCustomAttribute({10, 2}, kLink, "User_3");
    s.addAttributes({10, 1}, colorAttributes(gfx::Color::red()));  // the link spans two runs
    return s;
}

// Where Pango puts the character at `index` (UTF-16 = code points here) when laid out the node's way.
Rect glyphRect(const AttributedString& s, std::size_t index, double width) {
    PangoContext* ctx = gfx::newMeasuringPangoContext();
    PangoLayout* layout = pango_layout_new(ctx);
    gfx::configurePangoLayout(layout, s, Font::systemFont(12), {.width = width});
    PangoRectangle r;
    const std::string head = s.substring({0, index});
    pango_layout_index_to_pos(layout, static_cast<int>(head.size()), &r);
    g_object_unref(layout);
    g_object_unref(ctx);
    return {r.x / double(PANGO_SCALE), r.y / double(PANGO_SCALE), r.width / double(PANGO_SCALE),
            r.height / double(PANGO_SCALE)};
}

TEST_F(TextNodeTest, LinkTapsOnATwoLineChineseTextHitTheRightLinkAndMissOutside) {
    auto window = ui::make<ui::Window>(Rect{0, 0, 375, 667});
    auto node = TextNode::make();
    node->setAttributedText(commentText());
    node->setLinkAttributeNames({kLink});
    node->setUserInteractionEnabled(true);
    auto delegate = std::make_shared<RecordingDelegate>();
    node->setDelegate(delegate);
    int plainTaps = 0;
    node->addAction([&](ControlNode&) { ++plainTaps; }, ControlEvent::TouchUpInside);
    node->setFrame({10, 50, 0, 0});
    node->layoutToFit({{0, 0}, {120, kInfinity}});
    ASSERT_EQ(node->lineCount(), 2);
    window->addSubview(node->view());
    harness::UiDriver driver(window);

    const Rect wang = glyphRect(node->attributedText(), 10, node->frame().size.width);
    const Rect li = glyphRect(node->attributedText(), 6, node->frame().size.width);
    const Rect pian = glyphRect(node->attributedText(), 9, node->frame().size.width);
    ASSERT_GT(wang.origin.y, 0) << "王 should be on the second line";
    ASSERT_EQ(li.origin.y, 0);
    auto windowPoint = [&](const Rect& glyph) { return Point{10 + glyph.midX(), 50 + glyph.midY()}; };

    ASSERT_TRUE(driver.tapAt(windowPoint(wang)).ok());
    ASSERT_TRUE(driver.tapAt(windowPoint(li)).ok());
    ASSERT_EQ(delegate->taps.size(), 2u);
    EXPECT_EQ(delegate->taps[0].value, "User_3");
    EXPECT_EQ(delegate->taps[0].name, kLink);
    EXPECT_EQ(delegate->taps[0].range, (Range{10, 2}));
    EXPECT_EQ(delegate->taps[1].value, "User_2");
    EXPECT_EQ(delegate->taps[1].range, (Range{5, 2}));
    EXPECT_EQ(plainTaps, 0);

    // On the text but not on a link: a plain tap of the node.
    ASSERT_TRUE(driver.tapAt(windowPoint(pian)).ok());
    // Right of the short second line, inside the node: no link either.
    const double pastEndX = node->frame().size.width - 2;
    ASSERT_GT(pastEndX, glyphRect(node->attributedText(), 11, node->frame().size.width).maxX());
    ASSERT_TRUE(driver.tapAt({10 + pastEndX, 50 + wang.midY()}).ok());
    EXPECT_FALSE(node->linkAtPoint({pastEndX, wang.midY()}));
    EXPECT_EQ(delegate->taps.size(), 2u);
    EXPECT_EQ(plainTaps, 2);
    // Below the node: it is not touched at all.
    (void)driver.tapAt({10 + wang.midX(), 50 + node->frame().size.height + 5});
    EXPECT_EQ(delegate->taps.size(), 2u);
    EXPECT_EQ(plainTaps, 2);
}

// The driver aims a tap at a link's words inside a longer text as a finger would: at the centre
// of the link's run, through hit testing and the node's own link hit test.
TEST_F(TextNodeTest, DriverTapsALinkInsideATextAtTheCentreOfItsRun) {
    auto window = ui::make<ui::Window>(Rect{0, 0, 375, 667});
    auto node = TextNode::make();
    node->setAttributedText(commentText());
    node->setLinkAttributeNames({kLink});
    node->setUserInteractionEnabled(true);
    auto delegate = std::make_shared<RecordingDelegate>();
    node->setDelegate(delegate);
    int plainTaps = 0;
    node->addAction([&](ControlNode&) { ++plainTaps; }, ControlEvent::TouchUpInside);
    node->setFrame({10, 50, 0, 0});
    node->layoutToFit({{0, 0}, {120, kInfinity}});
    window->addSubview(node->view());
    harness::UiDriver driver(window);
    const double width = node->frame().size.width;

    // 李四 stands in the middle of the first line: the point lies between its glyphs' edges.
    auto point = driver.linkPoint(node->view(), "李四");
    ASSERT_TRUE(point.ok()) << point.error().message;
    const Rect li = glyphRect(node->attributedText(), 5, width);
    const Rect si = glyphRect(node->attributedText(), 6, width);
    EXPECT_GT(point.value().x, 10 + li.minX());
    EXPECT_LT(point.value().x, 10 + si.maxX());
    EXPECT_NEAR(point.value().y, 50 + li.midY(), li.size.height / 2);

    // Whole words, on either line, with or without the spaces around a link's words.
    const struct {
        const char* words;
        const char* value;
        Range range;
    } cases[] = {{"李四", "User_2", {5, 2}}, {" 王五 ", "User_3", {10, 2}}, {"张三", "User_1", {0, 2}}};
    for (const auto& c : cases) {
        delegate->taps.clear();
        EXPECT_TRUE(harness::succeeded(driver.tapText(c.words))) << c.words;
        ASSERT_EQ(delegate->taps.size(), 1u) << c.words;
        EXPECT_EQ(delegate->taps[0].value, c.value);
        EXPECT_EQ(delegate->taps[0].range, c.range);
    }
    EXPECT_EQ(plainTaps, 0);
    // Words of the text that are no link, and part of a link, are not found as links.
    EXPECT_FALSE(harness::UiDriver::showsLink(*node->view(), "评论了"));
    EXPECT_FALSE(harness::UiDriver::showsLink(*node->view(), "李"));

    // A view lying over the first line takes the touch: the link is out of reach and not tapped.
    delegate->taps.clear();
    auto cover = ui::make<ui::View>(Rect{10, 50, width, li.maxY()});
    window->addSubview(cover);
    const auto covered = driver.tapText("李四");
    EXPECT_FALSE(covered.ok());
    EXPECT_TRUE(delegate->taps.empty());
    EXPECT_TRUE(harness::succeeded(driver.tapText("王五")));
    EXPECT_EQ(delegate->taps.size(), 1u);
}

TEST_F(TextNodeTest, RefusedHighlightAndLinkNamesDecideWhatALinkIs) {
    auto node = TextNode::make();
    node->setAttributedText(commentText());
    node->layoutToFit({{0, 0}, {120, kInfinity}});
    const Rect zhang = glyphRect(node->attributedText(), 0, node->frame().size.width);
    // Without link attribute names nothing is a link.
    EXPECT_FALSE(node->linkAtPoint(zhang.center()));
    node->setLinkAttributeNames({"other", kLink});
    auto link = node->linkAtPoint(zhang.center());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->value, "User_1");
    EXPECT_EQ(link->range, (Range{0, 2}));

    // A delegate that refuses the highlight gets no link tap; the touch is a plain tap.
    node->setUserInteractionEnabled(true);
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->highlight = false;
    node->setDelegate(delegate);
    int plainTaps = 0;
    node->addAction([&](ControlNode&) { ++plainTaps; }, ControlEvent::TouchUpInside);
    auto view = node->view();
    ui::Touch touch{view->convertPointToView(zhang.center(), nullptr), 1, view};
    view->touchesBegan(touch);
    view->touchesEnded(touch);
    EXPECT_TRUE(delegate->taps.empty());
    EXPECT_EQ(plainTaps, 1);
}

TEST_F(TextNodeTest, LinkRangeCoversCharactersOutsideTheBasicPlane) {
    AttributedString s("回复小😀红:好", fontAttributes(14));
    // "小😀红" is 4 UTF-16 units from index 2.
    s.addCustomAttribute({2, 4}, kLink, "User_7");
    auto node = TextNode::make();
    node->setAttributedText(s);
    node->setLinkAttributeNames({kLink});
    node->layoutToFit({});
    for (std::size_t i : {2u, 3u, 5u}) {
        auto link = node->linkAtPoint(glyphRect(s, i, 0).center());
        ASSERT_TRUE(link) << i;
        EXPECT_EQ(link->range, (Range{2, 4}));
    }
    EXPECT_FALSE(node->linkAtPoint(glyphRect(s, 0, 0).center()));
}

TEST_F(TextNodeTest, SizeComesFromTheMeasurerAndTruncatesWithItsToken) {
    const std::string body(40, 'a');
    AttributedString s(body + " " + body + " " + body, fontAttributes(15));
    auto node = TextNode::make();
    node->setAttributedText(s);
    auto l = node->layoutThatFits({{0, 0}, {200, kInfinity}});
    auto m = gfx::TextMeasurer::shared().measure(s, Font::systemFont(12), {.width = 200});
    EXPECT_EQ(l->size, (Size{std::ceil(m.size.width), std::ceil(m.size.height)}));
    EXPECT_EQ(node->lineCount(), m.lineCount);
    EXPECT_FALSE(node->isTruncated());
    ASSERT_TRUE(l->firstBaseline);
    EXPECT_DOUBLE_EQ(*l->firstBaseline, m.firstBaseline);

    node->setMaximumNumberOfLines(1);
    node->setTruncationAttributedText(AttributedString("...全文", fontAttributes(15)));
    l = node->layoutThatFits({{0, 0}, {200, kInfinity}});
    EXPECT_TRUE(node->isTruncated());
    EXPECT_EQ(node->lineCount(), 1);
    auto shown = node->displayedText(200);
    EXPECT_TRUE(shown.string().ends_with("...全文"));
    EXPECT_EQ(gfx::TextMeasurer::shared().measure(shown, Font::systemFont(12), {.width = 200}).totalLineCount,
              1);
    EXPECT_LT(l->size.height, 2 * Font::systemFont(15).lineHeight());

    // The view draws what was measured.
    node->layoutToFit({{0, 0}, {200, kInfinity}});
    auto labels = ui::descendantsOfType<ui::Label>(node->view());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(*labels[0]->attributedText(), shown);
    EXPECT_EQ(labels[0]->frame(), node->bounds());
    EXPECT_EQ(labels[0]->numberOfLines(), 1);
}

TEST_F(TextNodeTest, ATextGivenItsSizeIsPlacedUnmeasuredAndMeasuredWhenItsLinesAreAskedFor) {
    const AttributedString s(std::string(40, 'a') + " " + std::string(40, 'b'), fontAttributes(15));
    auto node = TextNode::make();
    node->setAttributedText(s);
    auto& measurer = gfx::TextMeasurer::shared();
    const auto before = measurer.layoutsForTesting();
    auto l = node->layoutThatFits(SizeRange::exactly({200, 21}));
    EXPECT_EQ(l->size, (Size{200, 21}));
    EXPECT_FALSE(l->firstBaseline);  // placed by its bottom edge in a baseline-aligned stack
    EXPECT_EQ(measurer.layoutsForTesting(), before);

    const auto m = measurer.measure(s, Font::systemFont(12), {.width = 200});
    const auto asked = measurer.layoutsForTesting();
    EXPECT_EQ(node->lineCount(), m.lineCount);
    EXPECT_EQ(node->isTruncated(), m.truncated);
    EXPECT_EQ(measurer.layoutsForTesting(), asked + 1);

    // Where the size is open, the text is measured for its layout as before.
    l = node->layoutThatFits({{0, 0}, {200, kInfinity}});
    EXPECT_EQ(l->size, (Size{std::ceil(m.size.width), std::ceil(m.size.height)}));
    EXPECT_EQ(measurer.layoutsForTesting(), asked + 1);  // the width was measured already
    ASSERT_TRUE(l->firstBaseline);
    EXPECT_DOUBLE_EQ(*l->firstBaseline, m.firstBaseline);
}

// A node's metrics at a width, measured by a node that measured nothing before.
gfx::TextMetrics freshMetrics(const AttributedString& s, int maxLines, const AttributedString* token,
                              double width) {
    auto node = TextNode::make();
    node->setAttributedText(s);
    node->setMaximumNumberOfLines(maxLines);
    if (token) node->setTruncationAttributedText(*token);
    return node->metricsForWidth(width);
}

TEST_F(TextNodeTest, MeasurementsKeptAcrossWidthsAndLineLimitsMatchFreshOnes) {
    const AttributedString token("...全文", fontAttributes(15));
    struct Case {
        const char* what;
        AttributedString text;
    };
    const std::vector<Case> cases = {
        {"one short line", AttributedString("小雨今天自己穿好了鞋子。", fontAttributes(15))},
        {"three short paragraphs", AttributedString("第一行\n第二行\n第三行", fontAttributes(15))},
        {"a line just over 200 points",
         AttributedString("一家人去公园野餐，小雨追着鸽子跑", fontAttributes(15))},
        {"a long text that wraps",
         AttributedString(std::string(60, 'a') + " " + std::string(60, 'b') + " 小树在草地上爬来爬去",
                          fontAttributes(15))},
    };
    // Natural size first, then the room a stack gives (wider, narrower and about as wide as the
    // text), then other line limits.
    const std::vector<double> widths = {kInfinity, 400, 200, 120};
    for (const auto& c : cases) {
        for (const AttributedString* t : {static_cast<const AttributedString*>(nullptr), &token}) {
            SCOPED_TRACE(std::string(c.what) + (t ? ", custom token" : ""));
            auto node = TextNode::make();
            node->setAttributedText(c.text);
            if (t) node->setTruncationAttributedText(*t);
            for (int limit : {0, 2, 1, 0, 3}) {
                node->setMaximumNumberOfLines(limit);
                for (double w : widths) {
                    EXPECT_EQ(node->metricsForWidth(w), freshMetrics(c.text, limit, t, w))
                        << "limit " << limit << ", width " << w;
                    (void)node->layoutThatFits({{0, 0}, {w, kInfinity}});
                    EXPECT_EQ(node->lineCount(), freshMetrics(c.text, limit, t, w).lineCount);
                    EXPECT_EQ(node->isTruncated(), freshMetrics(c.text, limit, t, w).truncated);
                }
            }
        }
    }
}

}  // namespace

TEST_F(TextNodeTest, ATouchedLinkIsDrawnHighlightedOnlyWhereAnAncestorAllowsIt) {
    for (const bool allowed : {false, true}) {
        auto holder = DisplayNode::make();
        auto node = TextNode::make();
        node->setAttributedText(commentText());
        node->setLinkAttributeNames({kLink});
        node->setUserInteractionEnabled(true);
        holder->addSubnode(node);
        node->layoutToFit({{0, 0}, {120, kInfinity}});
        const Rect zhang = glyphRect(node->attributedText(), 0, node->frame().size.width);
        auto view = node->view();
        // The switch lives on the loaded layer: set before the view exists it is ignored.
        (void)holder->view();
        holder->setAllowsHighlightDrawing(allowed);
        ui::Touch touch{view->convertPointToView(zhang.center(), nullptr), 1, view};
        view->touchesBegan(touch);
        EXPECT_EQ(node->highlightedLinkRange().has_value(), allowed);
        auto* label = dynamic_cast<ui::Label*>(view->subviews().front().get());
        ASSERT_TRUE(label && label->attributedText());
        const auto& drawn = label->attributedText()->attributesAt(0).backgroundColor;
        EXPECT_EQ(drawn.has_value(), allowed);
        if (allowed) {
            EXPECT_EQ(node->highlightedLinkRange(), (Range{0, 2}));
            EXPECT_EQ(*drawn, TextNode::linkHighlightColor());
            EXPECT_FALSE(label->attributedText()->attributesAt(3).backgroundColor);
        }
        // Lifting the finger takes the highlight away.
        view->touchesEnded(touch);
        EXPECT_FALSE(node->highlightedLinkRange());
        EXPECT_FALSE(label->attributedText()->attributesAt(0).backgroundColor);
    }
}
