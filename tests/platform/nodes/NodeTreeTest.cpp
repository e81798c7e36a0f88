/*
 * Checks how nodes form a tree, measure and cache their layout, and create, update and drop the
 * views behind them, with text, image, network image and button nodes as subjects. Most tests
 * build a small tree of fixed-size boxes, lay it out in a given range and compare frames with
 * values worked out from insets and sizes. Two counters, layout calculations and pending run loop
 * work, show whether something was reused or done again. Image loads go through a scripted loader
 * that answers when told to, so each stage of a load can be looked at.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "nodes/ButtonNode.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"
#include "testing/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

using namespace nodes;

// The preferred size makes the expected frames easy to work out, and the name lets a test compare
// the order of subnodes as plain strings.
DisplayNodePtr box(double w, double h, std::string name = {}) {
    auto n = DisplayNode::make();
    n->style().setPreferredSize({w, h});
    n->setName(std::move(name));
    return n;
}

// Lists the subnodes from the lowest in z-order to the topmost, the same order their views take. A
// node without a name shows up as an empty string.
std::vector<std::string> names(const DisplayNodePtr& node) {
    std::vector<std::string> out;
    for (auto& s : node->subnodes()) out.push_back(s->name());
    return out;
}

class NodeTreeTest : public harness::TestEnvironment {};

TEST_F(NodeTreeTest, LayoutManagedSubnodesFollowTheSpecAsItChanges) {
    auto a = box(10, 10, "a"), b = box(10, 10, "b"), c = box(10, 10, "c");
    bool withB = true, withC = false;
    auto root = DisplayNode::make();
    root->setAutomaticallyManagesSubnodes(true);
    root->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
        std::vector<LayoutElementPtr> inner = {a};
        // `b` sits inside an inset within a nested stack, so the nodes have to be found at any
        // depth of the spec, not just at its top level.
        if (withB) inner.push_back(InsetLayoutSpec::make({1, 1, 1, 1}, b));
        auto spec = StackLayoutSpec::vertical({StackLayoutSpec::horizontal(inner)});
        if (withC) return BackgroundLayoutSpec::make(spec, c);
        return spec;
    });
    root->layoutToFit({});
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->supernode(), root);

    withB = false;
    withC = true;
    // The block reads flags the node knows nothing about. Without this call the layout cached for
    // the same range would be used again and the block would not run.
    root->setNeedsLayout();
    root->layoutToFit({});
    // The background goes below what it backs, so `c` comes first although the spec names it
    // second.
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(b->supernode());

    // Views follow the subnodes, in order.
    auto view = root->view();
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0], c->view());
    EXPECT_EQ(view->subviews()[1], a->view());
    // The view exists by now, so this layout has to add `b` to the supernode's view as well as to
    // the subnodes.
    withB = true;
    root->setNeedsLayout();
    root->layoutToFit({});
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(view->subviews()[2], b->view());
    EXPECT_EQ(b->view()->frame(), b->frame());
}

TEST_F(NodeTreeTest, AHiddenSubnodeGetsItsViewsWhenItShowsInItsPlace) {
    auto root = DisplayNode::make();
    auto a = box(1, 1, "a"), hidden = box(1, 1, "hidden"), c = box(1, 1, "c");
    auto inner = box(1, 1, "inner");
    hidden->addSubnode(inner);
    hidden->setHidden(true);
    for (auto& n : {a, hidden, c}) root->addSubnode(n);
    auto view = root->view();
    // Making the root's view skips a hidden subnode and with it everything below, so hidden parts
    // cost no views.
    EXPECT_FALSE(hidden->isNodeLoaded());
    EXPECT_FALSE(inner->isNodeLoaded());
    ASSERT_EQ(view->subviews().size(), 2u);

    // Shown, it takes its z-order place between its siblings, its own subnodes with it.
    hidden->setHidden(false);
    // Nothing is drained in between: the view is made and inserted as part of showing the node.
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->subviews()[1], hidden->view());
    EXPECT_TRUE(inner->view()->isDescendantOf(view.get()));
    hidden->setHidden(true);
    EXPECT_EQ(view->subviews().size(), 3u);  // a made view stays, hidden

    // A hidden node's view asked for by name joins its supernode's view all the same.
    auto late = box(1, 1, "late");
    late->setHidden(true);
    root->insertSubnode(late, 0);
    EXPECT_FALSE(late->isNodeLoaded());
    // Asking for the view makes it despite the hidden state. It must land at index 0 to match the
    // node's place among the subnodes, and be hidden itself.
    EXPECT_EQ(late->view()->superview(), view);
    EXPECT_EQ(view->subviews()[0], late->view());
    EXPECT_TRUE(late->view()->isHidden());
}

TEST_F(NodeTreeTest, AddAndRemoveSubnodesThroughASpecTree) {
    auto root = DisplayNode::make();
    auto a = box(1, 1, "a"), b = box(1, 1, "b"), c = box(1, 1, "c");
    auto inner = DisplayNode::make();
    auto grandchild = box(1, 1, "inner child");
    inner->addSubnode(grandchild);
    auto line =
        StackLayoutSpec::vertical({InsetLayoutSpec::make({}, StackLayoutSpec::horizontal({a, b})), c, inner});
    root->addSubnodes(line);
    // The two wrapped nodes, `c` and the unnamed `inner` are added in the order the spec holds
    // them.
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "b", "c", ""}));
    // Nodes are not walked into: their subnodes stay theirs.
    EXPECT_EQ(grandchild->supernode(), inner);
    // No parent is named in this static call: each node found in the spec is taken out of its own
    // supernode.
    DisplayNode::removeSubnodes(StackLayoutSpec::horizontal({a, b}));
    EXPECT_EQ(names(root), (std::vector<std::string>{"c", ""}));

    // Re-adding moves a node to the top; a node cannot become its own descendant.
    root->addSubnode(a);
    // From "c", "" the first call gives "c", "", "a". Adding `c` again moves it to the end rather
    // than listing it twice.
    root->addSubnode(c);
    EXPECT_EQ(names(root), (std::vector<std::string>{"", "a", "c"}));
    // `inner` is already below `root`, so this would close a loop and is ignored. Adding a node to
    // itself is ignored too, which leaves `inner` with its one grandchild.
    inner->addSubnode(root);
    EXPECT_FALSE(root->supernode());
    inner->addSubnode(inner);
    EXPECT_EQ(inner->subnodes().size(), 1u);
    root->insertSubnode(b, 0);
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "", "a", "c"}));
}

TEST_F(NodeTreeTest, LayoutIsCachedPerRangeUntilInvalidatedUpTheTree) {
    auto leaf = TextNode::make();
    leaf->setAttributedText(gfx::AttributedString("一段文字"));
    auto middle = DisplayNode::make();
    // The nodes here do not manage their subnodes, so each is added by hand and the spec just
    // places it.
    middle->addSubnode(leaf);
    middle->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return InsetLayoutSpec::make({5, 5, 5, 5}, leaf);
    });
    auto root = DisplayNode::make();
    root->addSubnode(middle);
    int specBuilds = 0;
    root->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        ++specBuilds;
        return StackLayoutSpec::vertical({middle});
    });
    int invalidations = 0;
    root->setOnLayoutInvalidated([&](DisplayNode&) { ++invalidations; });

    // The height is open and the width at most 200, so the text decides the height.
    const SizeRange range{{0, 0}, {200, kInfinity}};
    auto first = root->layoutThatFits(range);
    auto again = root->layoutThatFits(range);
    // The pointers are compared: the second call hands back the same layout object, not an equal
    // copy.
    EXPECT_EQ(first, again);
    EXPECT_EQ(specBuilds, 1);
    EXPECT_EQ(leaf->layoutCalculationCountForTesting(), 1u);
    root->layoutThatFits({{0, 0}, {100, kInfinity}});
    EXPECT_EQ(specBuilds, 2);
    root->layoutThatFits(range);  // still cached
    EXPECT_EQ(specBuilds, 2);

    // Placing the tree at the measured size reuses the measurement.
    root->layoutToFit(range);
    EXPECT_EQ(specBuilds, 2);
    // The leaf was measured once for each of the two widths. Placing it added nothing.
    EXPECT_EQ(leaf->layoutCalculationCountForTesting(), 2u);

    const double before = root->frame().size.height;
    leaf->setMaximumNumberOfLines(1);
    // Three lines of text under a limit of one keep the height, but the change still has to mark
    // the leaf, `middle` and `root`, or the root would go on using its stale layout.
    leaf->setAttributedText(gfx::AttributedString("一段文字\n第二行\n第三行"));
    EXPECT_GE(invalidations, 1);
    EXPECT_TRUE(root->needsLayout());
    EXPECT_TRUE(middle->needsLayout());
    root->layoutToFit(range);
    // Two setters were called, yet the spec is built once more, not twice, because building waits
    // for the next layout.
    EXPECT_EQ(specBuilds, 3);
    EXPECT_EQ(root->frame().size.height, before);  // one line still
    leaf->setMaximumNumberOfLines(0);
    root->layoutToFit(range);
    EXPECT_GT(root->frame().size.height, before);
    EXPECT_EQ(leaf->frame().origin, (Point{5, 5}));
}

TEST_F(NodeTreeTest, ANodeKeepsItsFourLatestRangesAndForgetsTheLeastRecentlyUsed) {
    auto node = DisplayNode::make();
    auto range = [](double width) { return SizeRange{{0, 0}, {width, kInfinity}}; };
    // Lays out each width in turn and returns the running total of calculations. A cached range
    // leaves the total as it was, and a miss adds one.
    auto layOut = [&](std::initializer_list<double> widths) {
        for (double w : widths) (void)node->layoutThatFits(range(w));
        return node->layoutCalculationCountForTesting();
    };
    // Four new widths fill the cache with four calculations.
    EXPECT_EQ(layOut({10, 20, 30, 40}), 4u);
    EXPECT_EQ(layOut({10}), 4u);              // 10 is the latest now, 20 the least recent
    EXPECT_EQ(layOut({50}), 5u);              // 20 gives way
    EXPECT_EQ(layOut({10, 30, 40, 50}), 5u);  // all kept
    EXPECT_EQ(layOut({20}), 6u);
    // Width 20 was measured just before, so the extra calculation shows that invalidating drops
    // even the latest entry.
    node->setNeedsLayout();
    EXPECT_EQ(layOut({20}), 7u);
}

TEST_F(NodeTreeTest, BackingViewMirrorsTheNodeAndLoadsOnce) {
    // Counts the load hook, to prove that asking for the view twice makes it once.
    struct Loading : DisplayNode {
        int loads = 0;
        void didLoad() override { ++loads; }
    };
    auto node = ui::make<Loading>();
    // All of this is set while there is no view, so the node has to remember it and pass it on
    // when the view is made.
    node->setName("card");
    node->setBackgroundColor(gfx::Color::white());
    node->setCornerRadius(5);
    node->setClipsToBounds(true);
    node->setAlpha(0.5);
    node->setFrame({3, 4, 50, 60});
    auto child = box(10, 10);
    node->addSubnode(child);
    EXPECT_FALSE(node->isNodeLoaded());
    auto view = node->view();
    EXPECT_EQ(node->view(), view);
    EXPECT_EQ(node->loads, 1);
    EXPECT_TRUE(child->isNodeLoaded());
    EXPECT_EQ(view->frame(), (Rect{3, 4, 50, 60}));
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_EQ(view->backgroundColor(), gfx::Color::white());
    EXPECT_EQ(view->layer().cornerRadius, 5);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->accessibilityIdentifier(), "card");

    // A subnode that asks for layout is placed again when the view lays out.
    node->setLayoutSpecBlock([child](DisplayNode&, const SizeRange&) {
        return CenterLayoutSpec::make(CenteringOptions::XY, CenterSizingOptions::Default, child);
    });
    drain();
    // Centred in 50 by 60, a 10-point box starts at (50 - 10) / 2 = 20 and (60 - 10) / 2 = 25.
    EXPECT_EQ(child->frame(), (Rect{20, 25, 10, 10}));
    child->style().setPreferredSize({20, 20});
    child->setNeedsLayout();
    drain();
    // The same sum for a 20-point box gives 15 and 20. The view is checked this time, so the new
    // frame must have reached it as well as the node.
    EXPECT_EQ(child->view()->frame(), (Rect{15, 20, 20, 20}));

    node->setHidden(true);
    EXPECT_TRUE(view->isHidden());
    // Removing the node takes its view out of the supernode's view too.
    child->removeFromSupernode();
    EXPECT_TRUE(view->subviews().empty());
}

// A row's views are made in place: each joins its supernode's view before it is sized and filled,
// so a whole tree asks for one layout pass, its content view stays below its subnodes' views and
// every view starts at its node's frame.
TEST_F(NodeTreeTest, ATreesViewsAreMadeInPlaceAndAskForOneLayoutPass) {
    auto title = TextNode::make();
    title->setAttributedText(gfx::AttributedString("title"));
    auto badge = box(8, 8, "badge");
    // The badge is a subnode of a text node and appears in no spec, so its frame is set by hand
    // further down. It shows how a label and a subnode's view share one parent.
    title->addSubnode(badge);
    auto picture = ImageNode::make();
    picture->setImage(gfx::Image::filled(gfx::Color::red(), {20, 20}));
    auto inner = TextNode::make();
    inner->setAttributedText(gfx::AttributedString("inner"));
    auto group = DisplayNode::make();
    group->setLayoutSpecBlock([inner](DisplayNode&, const SizeRange&) {
        return InsetLayoutSpec::make({2, 2, 2, 2}, inner);
    });
    group->addSubnode(inner);
    auto root = DisplayNode::make();
    root->setLayoutSpecBlock([=](DisplayNode&, const SizeRange&) {
        return StackLayoutSpec::vertical({title, picture, group}, 4);
    });
    for (const auto& n : std::vector<DisplayNodePtr>{title, picture, group}) root->addSubnode(n);
    // Minimum and maximum width are both 100, which fixes the width and leaves the height to the
    // content.
    root->layoutToFit({{100, 0}, {100, kInfinity}});
    badge->setFrame({1, 1, 8, 8});
    // Work queued by the setup must be gone before the pending count is taken, or it could not be
    // told from the work queued by making the views.
    drain();

    const auto pending = fnd::RunLoop::main().pendingCount();
    auto view = root->view();
    EXPECT_EQ(fnd::RunLoop::main().pendingCount(), pending + 1) << "one pass for the tree, none per node";
    for (const auto& n : std::vector<DisplayNodePtr>{title, badge, picture, group, inner})
        EXPECT_EQ(n->view()->frame(), n->frame()) << n->className();
    auto titleViews = title->view()->subviews();
    ASSERT_EQ(titleViews.size(), 2u);
    auto label = std::dynamic_pointer_cast<ui::Label>(titleViews[0]);
    ASSERT_TRUE(label) << "the label sits below the subnode's view";
    EXPECT_EQ(label->frame(), title->bounds());
    ASSERT_TRUE(label->attributedText());
    EXPECT_EQ(label->attributedText()->string(), "title");
    EXPECT_EQ(titleViews[1], badge->view());
    ASSERT_FALSE(picture->view()->subviews().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(picture->view()->subviews()[0]));

    // Views made again after they were let go come back the same way.
    root->unloadView();
    drain();
    const auto again = fnd::RunLoop::main().pendingCount();
    view = root->view();
    EXPECT_EQ(fnd::RunLoop::main().pendingCount(), again + 1);
    ASSERT_EQ(title->view()->subviews().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Label>(title->view()->subviews()[0]));
    EXPECT_EQ(inner->view()->frame(), inner->frame());
}

// Holds each request until the test answers it, so a load can be watched while under way. Tokens
// count up from 1, which is why the tests can name the first three requests by number.
class ScriptedLoader : public ImageLoading {
public:
    std::map<Token, std::pair<std::string, Completion>> pending;
    std::vector<Token> cancelled;
    Token next = 1;
    Token loadImage(const std::string& url, Completion completion) override {
        pending[next] = {url, std::move(completion)};
        return next++;
    }
    void cancel(Token t) override {
        cancelled.push_back(t);
        pending.erase(t);
    }
    void answer(Token t, fnd::Result<gfx::ImagePtr> r) {
        // The completion is moved out and its entry erased before it runs, because it may start or
        // cancel a load and so change the map. The token must still be pending, as `at` throws for
        // an unknown one.
        auto c = std::move(pending.at(t).second);
        pending.erase(t);
        c(std::move(r));
    }
};

TEST_F(NodeTreeTest, NetworkImageNodeLoadsThroughTheLoader) {
    auto loader = std::make_shared<ScriptedLoader>();
    auto node = NetworkImageNode::make();
    node->setImageLoader(loader);
    node->style().setPreferredSize({40, 40});
    auto fallback = gfx::Image::filled(gfx::Color::black(), {4, 4});
    node->setDefaultImage(fallback);
    auto square = gfx::Image::filled(gfx::Color::white(), {8, 8});
    // The block changes what is shown, not what was loaded: `image()` goes on giving the photo
    // while `displayedImage()` gives the square.
    node->setImageModificationBlock([&](const gfx::ImagePtr&) { return square; });
    int loaded = 0, failed = 0;
    node->onImageLoaded = [&](NetworkImageNode&, const gfx::ImagePtr&) { ++loaded; };
    node->onLoadFailed = [&](NetworkImageNode&, const fnd::Error&) { ++failed; };
    EXPECT_EQ(node->image(), fallback);

    node->setURL("https://example.org/a.jpg");
    node->setURL("https://example.org/b.jpg");  // the first load is cancelled
    ASSERT_EQ(loader->cancelled, (std::vector<ImageLoading::Token>{1}));
    auto photo = gfx::Image::filled(gfx::Color::red(), {100, 50});
    // The second address got token 2, and its answer is the one that counts.
    loader->answer(2, photo);
    EXPECT_EQ(node->image(), photo);
    EXPECT_EQ(node->displayedImage(), square);
    EXPECT_EQ(loaded, 1);

    // A failed load keeps the default image and says so.
    node->setURL("https://example.org/c.jpg");
    // A new address drops the old photo at once, so a picture from the previous address is not
    // shown while the new one loads.
    EXPECT_EQ(node->image(), fallback);
    loader->answer(3, fnd::makeError("web", 404, "not found"));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(node->image(), fallback);

    // Addresses that are not web addresses load nothing.
    node->setURL("");
    // Neither a request nor a loading state may result, even though a loader is set.
    node->setURL("javascript:alert(1)");
    EXPECT_TRUE(loader->pending.empty());
    EXPECT_FALSE(node->isLoading());

    // The placeholder shows while there is no image.
    auto bare = NetworkImageNode::make();
    bare->setFrame({0, 0, 40, 40});
    auto views = ui::descendantsOfType<ui::ImageView>(bare->view());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->backgroundColor(), kDefaultPlaceholderColor);
    EXPECT_EQ(views[0]->frame(), (Rect{0, 0, 40, 40}));
    // The default loader loads nothing and never answers.
    bare->setURL("https://example.org/d.jpg");
    EXPECT_FALSE(bare->isLoading());
}

TEST_F(NodeTreeTest, ANetworkImageLetGoWithItsViewComesBackFromTheLoaderWhenShownAgain) {
    auto loader = std::make_shared<ScriptedLoader>();
    auto node = NetworkImageNode::make();  // sized by its image
    node->setImageLoader(loader);
    auto fallback = gfx::Image::filled(gfx::Color::black(), {4, 4});
    node->setDefaultImage(fallback);
    node->setURL("https://example.org/a.jpg");
    auto photo = gfx::Image::filled(gfx::Color::red(), {100, 50});
    loader->answer(1, photo);
    // With no limit on either side and no preferred size, the node takes the size of its photo.
    const auto measured = node->layoutThatFits({{0, 0}, {kInfinity, kInfinity}});
    ASSERT_EQ(measured->size, (Size{100, 50}));
    (void)node->view();
    const auto calculations = node->layoutCalculationCountForTesting();

    node->unloadView();
    EXPECT_EQ(node->image(), fallback) << "the default image stands in";
    // The default image is 4 by 4, yet the node still measures 100 by 50. Its size outlives the
    // dropped photo, so a row does not shrink while it is out of sight.
    EXPECT_EQ(node->layoutThatFits({{0, 0}, {kInfinity, kInfinity}})->size, (Size{100, 50}));
    EXPECT_EQ(node->layoutCalculationCountForTesting(), calculations) << "the row is not measured anew";
    EXPECT_TRUE(loader->pending.empty()) << "nothing is asked for while out of sight";
    node->setURL("https://example.org/a.jpg");  // the same address: still waits to be shown
    EXPECT_TRUE(loader->pending.empty());

    // Making the view again is what sends the request, and the default image fills the view until
    // the answer comes.
    auto views = ui::descendantsOfType<ui::ImageView>(node->view());
    ASSERT_EQ(loader->pending.size(), 1u);
    EXPECT_EQ(loader->pending.begin()->second.first, "https://example.org/a.jpg");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->image(), fallback);
    loader->answer(loader->pending.begin()->first, photo);
    EXPECT_EQ(node->image(), photo);
    EXPECT_EQ(views[0]->image(), photo);
    (void)node->layoutThatFits({{0, 0}, {kInfinity, kInfinity}});
    // The same picture coming back leaves the cached measurement valid.
    EXPECT_EQ(node->layoutCalculationCountForTesting(), calculations);

    // A load still on its way when the view goes is stopped and asked again on the way back.
    auto slow = NetworkImageNode::make();
    slow->setImageLoader(loader);
    slow->setURL("https://example.org/b.jpg");
    // The earlier request has been answered and erased, so the one entry left belongs to `slow`.
    const auto asked = loader->pending.begin()->first;
    (void)slow->view();
    // There is no photo to drop yet, so the pending request is cancelled instead. Making the view
    // again sends a new one.
    slow->unloadView();
    EXPECT_EQ(loader->cancelled.back(), asked);
    EXPECT_TRUE(loader->pending.empty());
    (void)slow->view();
    ASSERT_EQ(loader->pending.size(), 1u);
    loader->answer(loader->pending.begin()->first, photo);
    EXPECT_EQ(slow->image(), photo);
}

TEST_F(NodeTreeTest, ButtonStatesAndTargets) {
    auto normal = gfx::Image::filled(gfx::Color::black(), {10, 10});
    // Two points wider than the normal image, so a change of state can be seen in the measured
    // width.
    auto selected = gfx::Image::filled(gfx::Color::red(), {12, 10});
    auto button = ButtonNode::make();
    button->setImage(normal);
    button->setImage(selected, ControlState::Selected);
    button->setTitle("赞", gfx::Font::systemFont(12), gfx::Color::white());
    EXPECT_EQ(button->currentImage(), normal);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), selected);
    EXPECT_EQ(button->currentTitle(), "赞");  // falls back to the normal title
    button->setHighlighted(true);
    // No image was given for the highlighted state, so the selected one stays while both states
    // are on. With highlighted alone, the button falls back to the normal image.
    EXPECT_EQ(button->currentImage(), selected);
    button->setSelected(false);
    EXPECT_EQ(button->currentImage(), normal);
    button->setHighlighted(false);

    // An image change re-measures the button.
    const double before = button->layoutThatFits({})->size.width;
    button->setSelected(true);
    // `setNeedsLayout` is not called here: changing the state has to invalidate the cached layout
    // itself, or the old width would come back.
    EXPECT_EQ(button->layoutThatFits({})->size.width, before + 2);

    int runs = 0;
    auto target = std::make_shared<int>(0);
    button->addTarget(
        target, [&](ControlNode&) { ++runs; }, ControlEvent::TouchUpInside);
    // One action adds 1 and the other 10, so the total tells which of them ran. Both together give
    // 11.
    button->addAction([&](ControlNode&) { runs += 10; }, ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(runs, 11);
    target.reset();  // a gone target's action is skipped
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(runs, 21);
    // The action of the gone target is skipped but still counted.
    EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 2u);
    button->setEnabled(false);
    auto view = button->view();
    ui::Touch t{{1, 1}, 1, view};
    // The touch goes in through the view while the button is disabled, so the total stays at 21.
    view->touchesBegan(t);
    view->touchesEnded(t);
    EXPECT_EQ(runs, 21);
    button->setEnabled(true);
    button->addAction({}, ControlEvent::TouchUpInside);  // an empty action is skipped, not called
    // The action without a target is the one that still runs, taking the total from 21 to 31.
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(runs, 31);
}

// Subnodes that the layout leaves out and that are hidden (or sit in a hidden one) are laid out
// once they show; until then their views' passes leave them be.
TEST_F(NodeTreeTest, AHiddenSubnodeOutsideTheLayoutIsLaidOutWhenItShows) {
    auto shown = box(50, 20, "shown");
    auto spare = DisplayNode::make();
    spare->setName("spare");
    auto inner = box(30, 10, "inner");
    spare->addSubnode(inner);
    // The insets add 6 to the width and 4 to the height, so a 30 by 10 box needs a frame of 36 by
    // 14, the size set by hand below.
    spare->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return InsetLayoutSpec::make({2, 3, 2, 3}, inner);
    });
    spare->setHidden(true);
    auto root = DisplayNode::make();
    root->addSubnode(shown);
    root->addSubnode(spare);
    // `spare` is a subnode but missing from this spec, so the root's layout gives it no frame.
    root->setLayoutSpecBlock(
        [&](DisplayNode&, const SizeRange&) { return StackLayoutSpec::vertical({shown}); });
    root->layoutToFit({{0, 0}, {200, kInfinity}});

    auto view = root->view();
    view->layoutIfNeeded();
    // Zero calculations, even though the view's layout pass has run over the whole tree.
    EXPECT_EQ(spare->layoutCalculationCountForTesting(), 0u);
    EXPECT_EQ(inner->layoutCalculationCountForTesting(), 0u);
    EXPECT_EQ(inner->frame(), Rect());

    // Shown where it stands, it is laid out at its frame by the next pass, as a shown one is.
    spare->setFrame({0, 40, 36, 14});
    spare->setHidden(false);
    view->layoutIfNeeded();
    // The origin is the left inset of 3 and the top inset of 2.
    EXPECT_EQ(inner->frame(), (Rect{3, 2, 30, 10}));
    EXPECT_EQ(inner->view()->frame(), (Rect{3, 2, 30, 10}));

    // Placed by the layout, it is laid out there, hidden or not.
    auto other = DisplayNode::make();
    auto otherInner = box(10, 10, "otherInner");
    other->addSubnode(otherInner);
    other->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return InsetLayoutSpec::make({1, 1, 1, 1}, otherInner);
    });
    other->setHidden(true);
    root->addSubnode(other);
    // The range below is the same as before and `setNeedsLayout` is not called, so the new subnode
    // or the new spec must itself drop the root's cached layout.
    root->setLayoutSpecBlock([&](DisplayNode&, const SizeRange&) {
        return StackLayoutSpec::vertical({shown, other});
    });
    root->layoutToFit({{0, 0}, {200, kInfinity}});
    view->layoutIfNeeded();
    // `other` is still hidden here. Being placed by the layout is enough for its own subnodes to
    // get their frames.
    EXPECT_EQ(otherInner->frame(), (Rect{1, 1, 10, 10}));
}

}  // namespace
