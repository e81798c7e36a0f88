// The display node: a drawable element that measures and lays itself out
// (through a layout spec or its own size), keeps its visual properties as
// state and creates its backing ui::View only when asked (for hit testing and
// drawing), mirroring those properties onto it. A node owns its subnodes (in
// z-order, last on top); the supernode is held weakly. Layouts are cached per
// constrained size until setNeedsLayout(), which also invalidates every
// ancestor. Properties and layout: one thread at a time; the view: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "nodes/Layout.h"
#include "nodes/detail/RecentList.h"
#include "ui/View.h"

namespace nodes {

using fnd::sharedFrom;
using fnd::weakAction;
using fnd::weakFrom;
using gfx::Color;

class DisplayNode;
using DisplayNodePtr = std::shared_ptr<DisplayNode>;

class DisplayNode : public LayoutElement {
public:
    using LayoutSpecBlock = std::function<LayoutElementPtr(DisplayNode& node, const SizeRange& range)>;

    // Made with ui::make<T>(...) (ui/Make.h), which runs setUp() once the node is owned.
    DisplayNode();
    ~DisplayNode() override;
    static DisplayNodePtr make() { return ui::make<DisplayNode>(); }
    virtual std::string className() const { return "DisplayNode"; }
    DisplayNode* asNode() override { return this; }

    // --- identity ------------------------------------------------------------
    const std::string& name() const { return name_; }
    // Also the backing view's accessibility identifier, so tests find nodes by name.
    void setName(std::string name);

    // --- geometry ------------------------------------------------------------
    // In the supernode's coordinates; set by the supernode's layout (or by hand for a root).
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return {{}, frame_.size}; }
    // The frame in the coordinates of `ancestor` (null: the root of the node tree).
    Rect frameIn(const DisplayNode* ancestor) const;

    // --- appearance ----------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);

    // --- touches -------------------------------------------------------------
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled);
    // Insets of the touchable area from the bounds: negative values reach beyond them.
    const EdgeInsets& hitTestSlop() const { return hitTestSlop_; }
    void setHitTestSlop(EdgeInsets slop) { hitTestSlop_ = slop; }
    bool pointInside(Point p) const { return bounds().inset(hitTestSlop_).contains(p); }
    // Touches that reach the backing view. By default they go where the view
    // would send them (a control tracks them; a plain view passes them up).
    virtual void touchesBegan(const ui::Touch& touch);
    virtual void touchesEnded(const ui::Touch& touch);
    virtual void touchesCancelled(const ui::Touch& touch);
    // The links a finger can aim at inside what the node shows, in its bounds (the backing
    // view reports them as its own).
    virtual std::vector<ui::TextLinkArea> linkAreas() const { return {}; }

    // --- hierarchy -----------------------------------------------------------
    DisplayNodePtr supernode() const { return supernode_.lock(); }
    const std::vector<DisplayNodePtr>& subnodes() const { return subnodes_; }
    // Adding a node that has another supernode moves it; a node cannot become
    // its own descendant (refused, logged). Adding a present subnode moves it on top.
    void addSubnode(const DisplayNodePtr& node);
    void insertSubnode(const DisplayNodePtr& node, std::size_t index);
    void removeFromSupernode();
    // Every node found in the spec tree below `element` (through specs, not into nodes).
    void addSubnodes(const LayoutElementPtr& element);
    static void removeSubnodes(const LayoutElementPtr& element);
    static std::vector<DisplayNodePtr> nodesIn(const LayoutElementPtr& element);
    bool isDescendantOf(const DisplayNode* ancestor) const;
    // With this on, each calculated or applied layout makes the subnodes exactly
    // the nodes of the layout, in layout order: new ones are added, missing ones removed.
    bool automaticallyManagesSubnodes() const { return autoManages_; }
    void setAutomaticallyManagesSubnodes(bool on) { autoManages_ = on; }

    // --- layout --------------------------------------------------------------
    // The spec that lays out the subnodes; none: the node is a leaf sized by
    // calculateSizeThatFits(). A block, when set, is used instead.
    virtual LayoutElementPtr layoutSpecThatFits(const SizeRange& range);
    void setLayoutSpecBlock(LayoutSpecBlock block);
    // A leaf's size for the largest size allowed (clamped to the range afterwards).
    virtual Size calculateSizeThatFits(Size constrainedSize);
    // Cached per range until setNeedsLayout().
    LayoutPtr calculateLayoutThatFits(const SizeRange& range) override;
    // The layout last calculated or applied.
    const LayoutPtr& calculatedLayout() const { return calculated_; }
    // Drops the cached layouts of this node and its ancestors; the root's
    // onLayoutInvalidated runs (a table row re-measures there).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void setOnLayoutInvalidated(std::function<void(DisplayNode&)> fn) {
        onLayoutInvalidated_ = std::move(fn);
    }
    // Lays the node out at its frame's size and places its subnodes (recursively).
    void layoutIfNeeded();
    // Measures in `range`, sizes the frame (keeping its origin) and places the tree.
    Size layoutToFit(const SizeRange& range);
    // Places subnodes from `layout` (a layout of this node) and then theirs.
    void applyLayout(const LayoutPtr& layout);
    std::uint64_t layoutCalculationCountForTesting() const { return calculations_; }

    // --- view ----------------------------------------------------------------
    bool isNodeLoaded() const { return view_ != nullptr; }
    // Creates the backing view (and those of the shown subnodes; a hidden one's when it shows)
    // on first use. Main thread only.
    std::shared_ptr<ui::View> view();
    // Drops the views of this node and of its subnodes, keeping the node's state and layout;
    // the next view() makes them again (and runs didLoad() again). Main thread only.
    void unloadView();
    // Lets go of what this node and its subnodes can fetch again (a network image's picture)
    // while they have no view; state and layout stay. For rows the list passed by unshown.
    void releaseContents();
    // After the view was created.
    virtual void didLoad() {}
    // The layer setting that lets touched links of the text nodes below draw their highlight;
    // set once the view exists (a did-load hook), ignored before.
    void setAllowsHighlightDrawing(bool allows);
    // True when this node's layer or an ancestor's allows highlight drawing.
    bool highlightDrawingAllowed() const;

protected:
    // Runs once, right after ui::make constructed the node: subnodes and weak
    // self-captures go here. Overrides call their base's setUp() first.
    virtual void setUp() {}
    virtual std::shared_ptr<ui::View> makeView();
    // Mirrors the node's state onto its loaded view; subclasses add their content.
    virtual void applyToView(ui::View& view);
    // Views a node keeps below its subnodes' views (a text node's label), added to its view
    // once that view has joined its supernode's, before the node's state is mirrored onto it.
    virtual void addContentViews(ui::View& /*view*/) {}
    virtual std::size_t contentViewCount() const { return 0; }
    // After unloadView() let the view go: drop what points into it.
    virtual void didUnload() {}
    // releaseContents() on a node without a view.
    virtual void didReleaseContents() {}
    // After a layout was applied.
    virtual void layoutDidFinish() {}
    // A leaf's layout; by default the size from calculateSizeThatFits().
    virtual LayoutPtr calculateLeafLayout(const SizeRange& range);
    void refreshView();
    ui::View* loadedView() const { return view_.get(); }

private:
    void resumeSkippedLayouts();
    friend void finishMake(const ui::MakeKey& /*key*/, DisplayNode& node) {
        node.madeThroughMake_ = true;
        node.setUp();
    }
    // Debug builds: a node that missed its set-up fails loudly when it joins a tree.
    void assertMade() const;
    void attachView(const DisplayNodePtr& child, std::size_t index);
    // Where the view of the subnode at `index` goes among this node's subviews.
    std::size_t viewIndexFor(std::size_t index) const;
    // Makes the view (in `parent` at `index`, when given) and those of the shown subnodes.
    const std::shared_ptr<ui::View>& loadView(ui::View* parent = nullptr, std::size_t index = 0);
    void syncSubnodes(const std::vector<Sublayout>& placed);

    std::string name_;
    Rect frame_;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    EdgeInsets hitTestSlop_;

    std::weak_ptr<DisplayNode> supernode_;
    std::vector<DisplayNodePtr> subnodes_;
    bool autoManages_ = false;

    LayoutSpecBlock layoutSpecBlock_;
    struct CacheEntry {
        SizeRange range;
        LayoutPtr layout;
    };
    // A node lays itself out in a few ranges (measured, stretched, flexed); more are rare.
    detail::RecentList<CacheEntry, 4> cache_;
    LayoutPtr calculated_;
    bool needsLayout_ = true;
    std::uint64_t calculations_ = 0;
    std::function<void(DisplayNode&)> onLayoutInvalidated_;

    std::shared_ptr<ui::View> view_;
    bool madeThroughMake_ = false;
};

}  // namespace nodes
