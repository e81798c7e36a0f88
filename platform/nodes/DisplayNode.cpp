/*
 * Measures a tree of nodes, places it and mirrors its state onto views that may come much later.
 * Measuring flattens a spec tree into a Layout that lists the nearest nodes below, keeps it per
 * range and, with automatic management on, makes the subnode list match. Applying goes top down: a
 * subnode gets its frame, then its own part of the layout. Appearance setters write their field
 * before touching the view, so values set early are picked up when loadView() runs. Views follow
 * subnode order, with gaps for subnodes that have none yet.
 */
#include "nodes/DisplayNode.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <unordered_set>

#include "foundation/RunLoop.h"
#include "log/Log.h"
#include "nodes/detail/NodeViews.h"

namespace nodes {

namespace {

// Positions add up through the specs: a spec at (10, 20) holding a node at (5, 5) gives that node
// (15, 25). The walk stops at a node, whose own sublayouts stay in its Layout until applyLayout()
// reaches it.
void flatten(const Layout& layout, Point origin, std::vector<Sublayout>& out) {
    for (const auto& sub : layout.sublayouts) {
        Point p{origin.x + sub.position.x, origin.y + sub.position.y};
        auto element = sub.layout->element.lock();
        if (element && element->asNode()) {
            // The pointer shares ownership with the element while pointing at its DisplayNode, so
            // it keeps the node alive and compares equal to the entry in subnodes_.
            out.push_back({sub.layout, p, std::shared_ptr<DisplayNode>(element, element->asNode())});
        } else {
            flatten(*sub.layout, p, out);
        }
    }
}

void collectNodes(const LayoutElementPtr& element, std::vector<DisplayNodePtr>& out) {
    if (!element) return;
    if (auto* n = element->asNode()) {
        out.push_back(std::shared_ptr<DisplayNode>(element, n));
        return;
    }
    for (const auto& c : element->layoutChildren()) collectNodes(c, out);
}

}  // namespace

DisplayNode::DisplayNode() = default;

void DisplayNode::assertMade() const {
#ifndef NDEBUG
    if (madeThroughMake_) return;
    // Printed first because assert() aborts and would not name the class.
    std::fprintf(stderr, "a %s was not made with ui::make, so its setUp() never ran\n", className().c_str());
    assert(madeThroughMake_ && "display nodes are made with ui::make<T>(...)");
#endif
}

DisplayNode::~DisplayNode() {
    // A node gone with its view left in a view tree must not be reached through it.
    if (view_) view_->removeFromSuperview();
}

void DisplayNode::setFrame(const Rect& frame) {
    // Compared before frame_ is overwritten. A mere move leaves the bounds alone, so the state
    // need not be mirrored again.
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (!view_) return;
    view_->setFrame(frame);
    if (resized) applyToView(*view_);  // content views follow the bounds
}

Rect DisplayNode::frameIn(const DisplayNode* ancestor) const {
    Rect r = frame_;
    // The ancestor's own origin is left out. With null the walk runs past the root and adds the
    // root's origin too.
    for (auto s = supernode(); s && s.get() != ancestor; s = s->supernode()) {
        r = r.offsetBy(s->frame_.origin.x, s->frame_.origin.y);
    }
    return r;
}

void DisplayNode::setName(std::string name) {
    name_ = std::move(name);
    refreshView();
}
void DisplayNode::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    refreshView();
}
void DisplayNode::setHidden(bool hidden) {
    // Read before hidden_ changes: the steps below are for a change from hidden to shown, not for
    // a repeated setHidden(false).
    const bool shown = hidden_ && !hidden;
    hidden_ = hidden;
    refreshView();
    if (!shown) return;
    // A part hidden since its supernode's view was made has none yet: it gets it now.
    if (auto s = supernode(); s && s->view_ && !view_) view();
    resumeSkippedLayouts();
}

void DisplayNode::resumeSkippedLayouts() {
    // Views that skipped their node's layout while it was hidden, or inside a hidden node, take
    // it up at the next pass.
    if (view_ && needsLayout_ && !calculated_) view_->setNeedsLayout();
    // Hidden subnodes are passed over with all that is below them; their own setHidden(false)
    // starts this walk again from there.
    for (const auto& s : subnodes_)
        if (!s->hidden_) s->resumeSkippedLayouts();
}
void DisplayNode::setBackgroundColor(std::optional<Color> color) {
    backgroundColor_ = color;
    refreshView();
}
void DisplayNode::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    refreshView();
}
void DisplayNode::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    refreshView();
}
void DisplayNode::setUserInteractionEnabled(bool enabled) {
    userInteractionEnabled_ = enabled;
    refreshView();
}

void DisplayNode::touchesBegan(const ui::Touch& t) {
    // The cast gives null both without a view and for a view that lacks the bridge; the touch then
    // ends here.
    if (auto* b = dynamic_cast<detail::NodeViewBridge*>(view_.get())) b->baseTouchesBegan(t);
}
void DisplayNode::touchesEnded(const ui::Touch& t) {
    if (auto* b = dynamic_cast<detail::NodeViewBridge*>(view_.get())) b->baseTouchesEnded(t);
}
void DisplayNode::touchesCancelled(const ui::Touch& t) {
    if (auto* b = dynamic_cast<detail::NodeViewBridge*>(view_.get())) b->baseTouchesCancelled(t);
}

// --- hierarchy ---------------------------------------------------------------

bool DisplayNode::isDescendantOf(const DisplayNode* ancestor) const {
    for (auto s = supernode(); s; s = s->supernode())
        if (s.get() == ancestor) return true;
    return false;
}

void DisplayNode::addSubnode(const DisplayNodePtr& node) {
    // insertSubnode() takes a present subnode out before it inserts, so the end is one lower: with
    // three subnodes, moving one of them on top means index 2.
    insertSubnode(node, subnodes_.size() - (node && node->supernode().get() == this ? 1 : 0));
}

void DisplayNode::insertSubnode(const DisplayNodePtr& node, std::size_t index) {
    if (!node) return;
    assertMade();
    node->assertMade();
    // Subnodes are owned, so a loop would keep its nodes alive forever and send the walks up the
    // supernodes round without end.
    if (node.get() == this || isDescendantOf(node.get())) {
        VLOG_WARN("a node cannot become a subnode of itself or of its descendants");
        return;
    }
    auto keep = node;
    if (auto old = node->supernode()) {
        auto& list = old->subnodes_;
        list.erase(std::remove(list.begin(), list.end(), node), list.end());
        // A view moving to another supernode must leave the old tree here, since this node may
        // have no view to attach it to. Within the same supernode attachView() inserts it again at
        // its new place.
        if (old.get() != this && node->view_) node->view_->removeFromSuperview();
    }
    // The index counts places after the removal above; one past the end means on top.
    index = std::min(index, subnodes_.size());
    subnodes_.insert(subnodes_.begin() + static_cast<std::ptrdiff_t>(index), node);
    node->supernode_ = sharedFrom(this);
    if (view_) attachView(node, index);
}

void DisplayNode::attachView(const DisplayNodePtr& child, std::size_t index) {
    // A hidden subnode draws nothing and takes no touches: its views wait until it shows, so rows
    // with parts hidden most of the time do not pay for them.
    if (child->hidden_ && !child->view_) return;
    const std::size_t at = viewIndexFor(index);
    if (child->view_)
        view_->insertSubview(child->view_, at);
    else
        child->loadView(view_.get(), at);
}

// Subnode indexes and subview indexes differ. With one content view, a shown first subnode and a
// hidden second one without a view, the subnode at index 2 goes to subview 1 + 1 = 2.
std::size_t DisplayNode::viewIndexFor(std::size_t index) const {
    std::size_t at = contentViewCount();
    for (std::size_t i = 0; i < index && i < subnodes_.size(); ++i)
        if (subnodes_[i]->view_ && subnodes_[i]->view_->superview() == view_) ++at;
    return at;
}

// Neither adding nor removing a subnode drops cached layouts; that takes setNeedsLayout().
void DisplayNode::removeFromSupernode() {
    auto s = supernode();
    if (!s) return;
    // The supernode's list may hold the last reference, and erasing it would destroy this node in
    // the middle of the method.
    auto keep = shared_from_this();
    auto& list = s->subnodes_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    supernode_.reset();
    if (view_) view_->removeFromSuperview();
}

std::vector<DisplayNodePtr> DisplayNode::nodesIn(const LayoutElementPtr& element) {
    std::vector<DisplayNodePtr> out;
    collectNodes(element, out);
    return out;
}

void DisplayNode::addSubnodes(const LayoutElementPtr& element) {
    // addSubnode() puts each node on top in turn, so the z-order ends up as the spec order. The
    // spec may contain this node itself, which is skipped.
    for (auto& n : nodesIn(element))
        if (n.get() != this) addSubnode(n);
}

void DisplayNode::removeSubnodes(const LayoutElementPtr& element) {
    for (auto& n : nodesIn(element)) n->removeFromSupernode();
}

// --- layout ------------------------------------------------------------------

LayoutElementPtr DisplayNode::layoutSpecThatFits(const SizeRange& range) {
    return layoutSpecBlock_ ? layoutSpecBlock_(*this, range) : nullptr;
}

void DisplayNode::setLayoutSpecBlock(LayoutSpecBlock block) {
    layoutSpecBlock_ = std::move(block);
    // Cached layouts came from the earlier block and would still be returned for their ranges.
    setNeedsLayout();
}

Size DisplayNode::calculateSizeThatFits(Size) {
    return {};
}

LayoutPtr DisplayNode::calculateLeafLayout(const SizeRange& range) {
    auto l = std::make_shared<Layout>();
    l->element = weak_from_this();
    // The clamp also raises: the default zero size under a minimum of 50 by 20 becomes 50 by 20.
    l->size = range.clamp(calculateSizeThatFits(range.max));
    return l;
}

LayoutPtr DisplayNode::calculateLayoutThatFits(const SizeRange& range) {
    for (auto& entry : cache_) {
        // A hit leaves calculated_ and the subnodes as they are; applyLayout() brings both in line
        // if this layout is the one used.
        if (entry.range == range) return cache_.moveToFront(&entry).layout;
    }
    ++calculations_;
    LayoutPtr result;
    // A spec that is this node would call back into this method without end, so it counts as no
    // spec.
    if (auto spec = layoutSpecThatFits(range); spec && spec.get() != this) {
        auto specLayout = spec->layoutThatFits(range, range.max);
        auto l = std::make_shared<Layout>();
        l->element = weak_from_this();
        l->size = range.clamp(specLayout->size);
        l->firstBaseline = specLayout->firstBaseline;
        l->lastBaseline = specLayout->lastBaseline;
        if (auto* n = spec->asNode()) {
            // A node returned as the spec becomes the one sublayout. Flattening would look past it
            // and list its subnodes instead.
            l->sublayouts.push_back({specLayout, {}, std::shared_ptr<DisplayNode>(spec, n)});
        } else {
            l->sublayouts.reserve(specLayout->sublayouts.size());  // at least as many
            flatten(*specLayout, {}, l->sublayouts);
        }
        result = std::move(l);
    } else {
        result = calculateLeafLayout(range);
    }
    // Managed subnodes join as soon as they are measured, so that their layout
    // requests reach this node before anything is shown.
    if (autoManages_) syncSubnodes(result->sublayouts);
    cache_.pushFront({range, result});
    calculated_ = result;
    return result;
}

void DisplayNode::setNeedsLayout() {
    // calculated_ stays, so the last layout can still be read; needsLayout_ is what marks it
    // stale.
    cache_.clear();
    needsLayout_ = true;
    if (view_) view_->setNeedsLayout();
    if (auto s = supernode()) {
        s->setNeedsLayout();
    } else if (onLayoutInvalidated_) {
        auto fn = onLayoutInvalidated_;  // the hook may replace itself
        fn(*this);
    }
}

void DisplayNode::layoutIfNeeded() {
    LayoutPtr l = calculated_;
    // A layout measured at 320 by 50 does not serve a frame of 320 by 60: the node is then
    // measured at exactly the frame's size.
    if (!l || needsLayout_ || l->size != frame_.size)
        l = calculateLayoutThatFits(SizeRange::exactly(frame_.size));
    applyLayout(l);
}

Size DisplayNode::layoutToFit(const SizeRange& range) {
    auto l = layoutThatFits(range, range.max);
    setFrame({frame_.origin, l->size});
    applyLayout(l);
    return l->size;
}

void DisplayNode::syncSubnodes(const std::vector<Sublayout>& placed) {
    // Laid out again as it was, a node keeps its subnodes as they stand.
    if (std::equal(subnodes_.begin(), subnodes_.end(), placed.begin(), placed.end(),
                   [](const DisplayNodePtr& n, const Sublayout& s) { return n == s.node; }))
        return;
    if (!subnodes_.empty()) {
        std::unordered_set<const DisplayNode*> wanted;
        for (const auto& s : placed) wanted.insert(s.node.get());
        // A copy, because removeFromSupernode() erases from subnodes_ during the loop.
        auto current = subnodes_;
        for (auto& n : current)
            if (!wanted.count(n.get())) n->removeFromSupernode();
    }
    subnodes_.reserve(placed.size());
    // Places before i already match. Going from A, B, C to C, A, B takes one move: C goes to 0,
    // and A and B are then found in place.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& n = placed[i].node;
        if (i < subnodes_.size() && subnodes_[i] == n) continue;
        insertSubnode(n, i);
    }
}

void DisplayNode::applyLayout(const LayoutPtr& layout) {
    if (!layout) return;
    calculated_ = layout;
    needsLayout_ = false;
    // The layout may come from the cache or from another range than the last one measured, with
    // other nodes in it.
    if (autoManages_) syncSubnodes(layout->sublayouts);
    for (const auto& s : layout->sublayouts) {
        if (!s.node) continue;
        s.node->setFrame({s.position, s.layout->size});
        // The subnode's layout was made during this node's measuring, so nothing is measured again
        // on the way down.
        s.node->applyLayout(s.layout);
    }
    // Runs after the subnodes' own layoutDidFinish(), with their frames set.
    layoutDidFinish();
}

// --- view --------------------------------------------------------------------

std::shared_ptr<ui::View> DisplayNode::makeView() {
    return ui::make<detail::NodeBackedView<ui::View>>(sharedFrom(this), "NodeView");
}

std::shared_ptr<ui::View> DisplayNode::view() {
    VELMOR_ASSERT_MAIN_THREAD();
    if (view_) return view_;
    // Asked for while hidden below a loaded supernode: it joins that view as it would have.
    if (auto s = supernode(); s && s->view_) {
        const auto it = std::find(s->subnodes_.begin(), s->subnodes_.end(), shared_from_this());
        if (it != s->subnodes_.end()) {
            loadView(s->view_.get(), s->viewIndexFor(static_cast<std::size_t>(it - s->subnodes_.begin())));
            return view_;
        }
    }
    // The view stands alone for now; attachView() joins it when the supernode's view is made.
    loadView();
    return view_;
}

const std::shared_ptr<ui::View>& DisplayNode::loadView(ui::View* parent, std::size_t index) {
    if (view_) return view_;
    // Stored before the hooks below run, so that a view() call from one of them returns this view
    // instead of making a second.
    view_ = makeView();
    // Joined before it is sized and filled: a view sized while it stands alone is a root of its
    // own and schedules a layout pass of its own, one per node of a row that shows.
    if (parent) parent->insertSubview(view_, index);
    // Must precede applyToView(), which in subclasses fills these views, and the subnodes, whose
    // view indexes start after them.
    addContentViews(*view_);
    view_->setFrame(frame_);
    applyToView(*view_);
    for (std::size_t i = 0; i < subnodes_.size(); ++i) attachView(subnodes_[i], i);
    didLoad();
    return view_;
}

void DisplayNode::unloadView() {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!view_) return;
    for (const auto& s : subnodes_) s->unloadView();
    view_->removeFromSuperview();
    view_.reset();
    // view_ is already null here, so loadedView() gives null in overrides.
    didUnload();
}

void DisplayNode::releaseContents() {
    VELMOR_ASSERT_MAIN_THREAD();
    for (const auto& s : subnodes_) s->releaseContents();
    // Decided node by node: a loaded node keeps its contents while a hidden subnode without a view
    // lets go of its own.
    if (!view_) didReleaseContents();
}

void DisplayNode::refreshView() {
    if (view_) applyToView(*view_);
}

void DisplayNode::applyToView(ui::View& v) {
    v.setAlpha(alpha_);
    v.setHidden(hidden_);
    v.setBackgroundColor(backgroundColor_);
    v.layer().cornerRadius = cornerRadius_;
    v.setClipsToBounds(clipsToBounds_);
    v.setUserInteractionEnabled(userInteractionEnabled_);
    v.setAccessibilityIdentifier(name_);
}

// Kept on the layer and not in the node, so a view made again after unloadView() needs it set
// again.
void DisplayNode::setAllowsHighlightDrawing(bool allows) {
    if (view_) view_->layer().allowsHighlightDrawing = allows;
}

bool DisplayNode::highlightDrawingAllowed() const {
    for (const DisplayNode* n = this; n;) {
        // A node without a view does not end the search; it goes on to the supernode.
        if (n->view_ && n->view_->layer().allowsHighlightDrawing) return true;
        auto parent = n->supernode_.lock();
        n = parent.get();
        if (!parent) break;
    }
    return false;
}

}  // namespace nodes
