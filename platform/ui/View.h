// The view tree. Every visual property is readable state (the renderer draws
// from it, tests read it): geometry, transform, alpha, hidden, colours, layer
// corner/border/shadow, tags, constraint constants by name and accessibility
// identifiers. Parents own their subviews; a subview points back weakly.
// Main thread only (debug builds assert).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/Layer.h"
#include "ui/Make.h"

namespace ui {

using gfx::AffineTransform;
using gfx::Color;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

class View;
class Window;
class ViewController;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right
};

// One finger. Locations are in window coordinates.
struct Touch {
    Point windowLocation;
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view the touch began in (hit test)
    Point locationIn(const View& view) const;
};

// A link inside the text a view shows: its words and where they lie in the view's bounds (on the
// first line of a link that wraps), for aiming a finger at one word of a longer text.
struct TextLinkArea {
    std::string text;
    Rect rect;
};

// Made with ui::make<T>(...) (ui/Make.h), which runs setUp() once the view is owned.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // For finding views by class in tests and for logs ("Button", "Label", ...).
    virtual std::string className() const { return "View"; }

    // --- geometry ------------------------------------------------------------
    // The frame is derived from center, bounds and transform; setting it with a
    // non-identity transform keeps the transform and sets center and size.
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    Point anchorPoint() const { return anchorPoint_; }  // unit coordinates, default (0.5, 0.5)
    void setAnchorPoint(Point anchor);

    Point convertPointToView(Point p, const View* other) const;  // other null: the window
    Point convertPointFromView(Point p, const View* other) const;
    Rect convertRectToView(const Rect& r, const View* other) const;
    Rect convertRectFromView(const Rect& r, const View* other) const;

    // --- appearance ----------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    // The view's own tint, else its superview's (the window's default is the system blue).
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // Bumped by setNeedsDisplay(); the renderer redraws views whose count moved.
    void setNeedsDisplay() { ++displayGeneration_; }
    std::uint64_t displayGeneration() const { return displayGeneration_; }

    // --- identity ------------------------------------------------------------
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(std::int64_t tag);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // The text the view shows (a label's text, a button's current title), for finding by text.
    virtual std::string displayedText() const { return {}; }
    // The links inside that text, in text order (none for most views).
    virtual std::vector<TextLinkArea> linkAreas() const { return {}; }

    // --- hierarchy -----------------------------------------------------------
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that has another superview moves it; adding it to itself or
    // to one of its own descendants is refused (logged).
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(std::size_t a, std::size_t b);
    void removeFromSuperview();
    bool isDescendantOf(const View* ancestor) const;
    // The window this view is in, if any.
    std::shared_ptr<Window> window() const;

    // The controller whose root view this is (set by the controller).
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }

    // --- layout --------------------------------------------------------------
    // Schedules layoutIfNeeded() of the tree on the main queue (coalesced).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews() now for this view and, then, its subviews, where marked. Subtrees
    // with nothing marked are not walked.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return bounds_.size.isEmpty() ? size : bounds_.size; }
    void sizeToFit();
    // Layout-constraint constants by name ("heightConstraint" -> 44); setting one marks layout.
    void setConstraintConstant(const std::string& name, double value);
    std::optional<double> constraintConstant(std::string_view name) const;
    const std::map<std::string, double, std::less<>>& constraintConstants() const { return constraints_; }

    // --- touches -------------------------------------------------------------
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    // The deepest visible, interactive view under `point` (in this view's
    // coordinates). Hidden views, views at alpha below 0.01 and views that
    // ignore interaction are skipped with their subviews.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Default: pass the touch to the superview (the responder chain).
    virtual void touchesBegan(const Touch& touch);
    // The finger moved while the touch that began in this view goes on.
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // --- focus ---------------------------------------------------------------
    virtual bool canBecomeFirstResponder() const { return false; }
    // One first responder per window: becoming it first asks the current one to
    // resign, and fails when that one refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    // Lets go of focus without asking (endEditing(true), removal from the window).
    virtual void forceResignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder inside this view's tree; `force` resigns even
    // where the responder would refuse.
    bool endEditing(bool force);

    // --- nibs ----------------------------------------------------------------
    // Called once the nib that built this view has wired every outlet.
    virtual void awakeFromNib() {}
    // Wires an outlet by name; false when this view has no such outlet.
    virtual bool connectOutlet(std::string_view name, const std::shared_ptr<View>& view);
    virtual bool connectOutletCollection(std::string_view name,
                                         const std::vector<std::shared_ptr<View>>& views);

protected:
    // Runs once, right after ui::make constructed the view: subviews, back-pointers
    // and weak self-captures go here. Overrides call their base's setUp() first.
    virtual void setUp() {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}
    // For subclasses that change what they show.
    void recordAnimatable(std::string_view key, const AnimatedValue& value);

private:
    friend class ViewController;
    friend class Window;
    friend void finishMake(const MakeKey& /*key*/, View& view) {
        view.madeThroughMake_ = true;
        view.setUp();
    }
    // Debug builds: a view that missed its set-up fails loudly at its first use in a tree.
    void assertMade() const;
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detachChild(View& child);
    void notifyMovedToWindow();
    // Window answers itself: finding a view's window runs whenever a view joins or leaves a
    // tree (every cell a scroll brings in), where a dynamic cast of the root cost more than
    // the rest of the move.
    virtual Window* asWindow() { return nullptr; }
    AffineTransform toSuperview() const;  // local (bounds) coordinates -> superview coordinates

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    Point anchorPoint_{0.5, 0.5};
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    Layer layer_;
    std::uint64_t displayGeneration_ = 0;
    std::int64_t tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    std::weak_ptr<View> superview_;
    // The same superview, for walks up the tree that run on every move or resize: followed
    // only while superview_ has not expired, so it never reaches a view that is gone.
    View* parent_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> viewController_;
    bool needsLayout_ = true;
    // Some view below this one is marked; set on the way up from every mark, so a layout pass
    // skips a subtree without it. It may stay set after that view was laid out (harmless).
    bool subtreeNeedsLayout_ = false;
    bool layoutScheduled_ = false;
    std::map<std::string, double, std::less<>> constraints_;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool madeThroughMake_ = false;
};

// Views of type T in the tree under `root` (root included), depth first.
template <typename T>
std::vector<std::shared_ptr<T>> descendantsOfType(const std::shared_ptr<View>& root) {
    std::vector<std::shared_ptr<T>> out;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        for (const auto& s : v->subviews()) walk(s);
    };
    if (root) walk(root);
    return out;
}

}  // namespace ui
