/*
 * Drives a comment line with hand-made touches and checks that a tap on the linked name and a tap
 * on the rest of the line stay apart. The fixture puts one node in a key window and records both
 * outlets: link values through the delegate, and the node's touchLink flag each time its line
 * action fires. The tests send began, moved, ended or cancelled straight to the node and then
 * compare the highlight, the flag and both records. A last test, without the fixture, covers
 * detaching nodes from a layout spec tree.
 */
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/CommentNode.h"
#include "Reusable/Base/ToolUntil.h"
#include "nodes/CompositeLayouts.h"
#include "ui/Window.h"

namespace {

struct LinkRecorder : nodes::TextNodeDelegate {
    std::vector<nlohmann::json> taps;
    void tappedLink(nodes::TextNode&, const nlohmann::json& value, const std::string&, nodes::Point,
                    gfx::Range) override {
        taps.push_back(value);
    }
};

class CommentLine : public BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        window = ui::make<ui::Window>(gfx::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        node = CommentNode::make();
        gfx::TextAttributes font;
        font.font = gfx::Font::systemFont(14);
        gfx::AttributedString text("张三: 好可爱\xF0\x9F\x98\x80", font);
        // The link covers only the first two characters, the name; the colon and the words after
        // it are plain text. "12" is the value the delegate should receive.
        text.addCustomAttribute({0, 2}, gfx::kLinkAttributeName, "12");
        node->setAttributedText(text);
        node->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
        node->setName("comment_0");
        node->setDelegate(links);
        // Samples touchLink at the moment the action fires, so a test can tell what a real line
        // action would have seen.
        node->addAction([this](auto&) { lineTaps.push_back(node->touchLink); },
                        ui::ControlEvent::TouchUpInside);
        node->setFrame(gfx::Rect{0, 100, 300, 20});
        node->layoutIfNeeded();
        window->addSubview(node->view());
    }

    // Points are in the window's coordinates: the node spans y 100 to 120, so the default 110 is
    // its middle.
    ui::Touch touchAt(double x, double y = 110) { return ui::Touch{{x, y}, 1, node->view()}; }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CommentNode> node;
    std::shared_ptr<LinkRecorder> links = std::make_shared<LinkRecorder>();
    std::vector<bool> lineTaps;
};

}  // namespace

TEST_F(CommentLine, ANameTapIsALinkTap) {
    EXPECT_FALSE(node->touchLink) << "a new node";
    node->touchesBegan(touchAt(6));
    EXPECT_FALSE(node->highlightRange()) << "the text node highlights the name itself";
    node->touchesEnded(touchAt(6));
    EXPECT_TRUE(node->touchLink);
    EXPECT_EQ(links->taps, std::vector<nlohmann::json>{"12"});
    EXPECT_TRUE(lineTaps.empty() || lineTaps.back()) << "a line action sees touchLink and ignores the tap";
}

TEST_F(CommentLine, ALineTapHighlightsTheWholeLine) {
    node->touchesBegan(touchAt(60));
    ASSERT_TRUE(node->highlightRange());
    // Lengths count UTF-16 units: 7 + 2 = 9. A range counted in characters would end at 8 and
    // split the emoji.
    EXPECT_EQ(*node->highlightRange(), (gfx::Range{0, node->attributedText().length()}))
        << "to the end of the surrogate pair";
    EXPECT_EQ(node->attributedText().length(), 9u) << "seven characters and a surrogate pair";
    node->touchesEnded(touchAt(60));
    EXPECT_FALSE(node->touchLink);
    EXPECT_FALSE(node->highlightRange());
    EXPECT_EQ(lineTaps, std::vector<bool>{false});
    EXPECT_TRUE(links->taps.empty());
}

TEST_F(CommentLine, SlidingOutOrCancellingClearsTheHighlight) {
    node->touchesBegan(touchAt(60));
    node->touchesMoved(touchAt(60, 112));
    EXPECT_TRUE(node->highlightRange());
    // y 300 is far below the node's bottom edge at 120, while the earlier move to 112 was still
    // inside.
    node->touchesMoved(touchAt(60, 300));
    EXPECT_FALSE(node->highlightRange());

    // A name tap first sets touchLink to true; otherwise the check after the cancel could not tell
    // an untouched flag from one reset to false.
    node->touchesBegan(touchAt(6));
    node->touchesEnded(touchAt(6));
    ASSERT_TRUE(node->touchLink);
    node->touchesBegan(touchAt(60));
    node->touchesCancelled(touchAt(60));
    EXPECT_FALSE(node->highlightRange());
    EXPECT_TRUE(node->touchLink) << "a cancelled touch leaves touchLink as it was";
}

TEST(RemoveAllSubnodes, DetachesNodesOfNestedSpecs) {
    auto parent = nodes::DisplayNode::make();
    auto a = nodes::DisplayNode::make();
    auto b = nodes::DisplayNode::make();
    auto inner = nodes::DisplayNode::make();
    auto kept = nodes::DisplayNode::make();
    parent->addSubnode(a);
    parent->addSubnode(b);
    parent->addSubnode(kept);
    b->addSubnode(inner);
    // b sits two specs deep, so the removal has to descend through the inset and the inner stack;
    // kept shares the parent but is in no spec.
    auto spec = nodes::StackLayoutSpec::vertical(
        {a, nodes::InsetLayoutSpec::make({1, 1, 1, 1}, nodes::StackLayoutSpec::horizontal({b}))});
    ToolUntil::removeAllSubnodes(spec);
    EXPECT_FALSE(a->supernode());
    EXPECT_FALSE(b->supernode());
    EXPECT_EQ(inner->supernode(), b) << "a node's own children go with it";
    EXPECT_EQ(kept->supernode(), parent);
}
