/*
 * Holds the behaviour shared by views: geometry, the tree, layout, hit testing and focus.
 * Animatable setters store the new value at once and then report the change to the Animator.
 * Joining and leaving a tree run through attach and removeFromSuperview, which keep the owning
 * list and both back pointers in step and call the hooks around the change. A layout mark travels
 * up to the root, which queues one pass that follows the marks back down. Point conversion and hit
 * testing both build on toSuperview, and focus is kept by the window found at the root.
 */
#include "ui/View.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "log/Log.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace ui {

Point Touch::locationIn(const View& v) const {
    return v.convertPointFromView(windowLocation, nullptr);
}

// Fills the fields directly instead of calling setFrame, so construction records no animatable
// change. The frame's middle is the right center because the anchor starts at (0.5, 0.5).
View::View(Rect frame) : layer_(*this) {
    VELMOR_ASSERT_MAIN_THREAD();
    bounds_ = Rect(0, 0, frame.size.width, frame.size.height);
    center_ = frame.center();
}

View::~View() = default;

void View::assertMade() const {
#ifndef NDEBUG
    if (madeThroughMake_) return;
    std::fprintf(stderr, "a %s was not made with ui::make, so its setUp() never ran\n", className().c_str());
    assert(madeThroughMake_ && "views are made with ui::make<T>(...)");
#endif
}

void View::recordAnimatable(std::string_view key, const AnimatedValue& value) {
    Animator::recordChange(*this, key, value);
}

// The origin of bounds plays no part: a 100 by 40 view centred at (60, 30) with the default anchor
// has its frame at (10, 10), however its content is shifted.
Rect View::frame() const {
    if (transform_.isIdentity()) {
        return Rect(center_.x - bounds_.size.width * anchorPoint_.x,
                    center_.y - bounds_.size.height * anchorPoint_.y, bounds_.size.width,
                    bounds_.size.height);
    }
    return toSuperview().apply(bounds_);
}

// Only the size of bounds is replaced; its origin and the transform stay. The change is recorded
// under one key but presented as center and bounds, the stored values a frame is derived from, and
// so the old ones are saved first. A pure move marks no layout.
void View::setFrame(const Rect& f) {
    VELMOR_ASSERT_MAIN_THREAD();
    const Rect oldBounds = bounds_;
    const Point oldCenter = center_;
    bounds_.size = f.size;
    center_ = Point{f.origin.x + f.size.width * anchorPoint_.x, f.origin.y + f.size.height * anchorPoint_.y};
    recordAnimatable("frame", f);
    Animator::presentChange(*this, "center", oldCenter, center_);
    Animator::presentChange(*this, "bounds", oldBounds, bounds_);
    if (oldBounds.size != f.size) setNeedsLayout();
}

void View::setBounds(const Rect& b) {
    VELMOR_ASSERT_MAIN_THREAD();
    const Rect old = bounds_;
    bounds_ = b;
    recordAnimatable("bounds", b);
    Animator::presentChange(*this, "bounds", old, bounds_);
    if (old.size != b.size) setNeedsLayout();
}

void View::setCenter(Point c) {
    VELMOR_ASSERT_MAIN_THREAD();
    const Point old = center_;
    center_ = c;
    recordAnimatable("center", c);
    Animator::presentChange(*this, "center", old, center_);
}

void View::setTransform(const AffineTransform& t) {
    VELMOR_ASSERT_MAIN_THREAD();
    const AffineTransform old = transform_;
    transform_ = t;
    recordAnimatable("transform", t);
    Animator::presentChange(*this, "transform", old, transform_);
}

// The center stays put, so the frame shifts: for an untransformed view 100 wide centred at x 50,
// changing the anchor's x from 0.5 to 0 moves the frame's left edge from 0 to 50.
void View::setAnchorPoint(Point a) {
    anchorPoint_ = a;
}

void View::setAlpha(double a) {
    VELMOR_ASSERT_MAIN_THREAD();
    const double old = alpha_;
    alpha_ = std::clamp(a, 0.0, 1.0);
    recordAnimatable("alpha", alpha_);
    Animator::presentChange(*this, "alpha", old, alpha_);
}

void View::setHidden(bool h) {
    VELMOR_ASSERT_MAIN_THREAD();
    hidden_ = h;
    recordAnimatable("hidden", h);
}

void View::setBackgroundColor(std::optional<Color> c) {
    VELMOR_ASSERT_MAIN_THREAD();
    // No colour is presented as clear, so that a change to or from none has two ends; the stored
    // value itself stays empty.
    const Color old = backgroundColor_.value_or(Color::clear());
    backgroundColor_ = c;
    recordAnimatable("backgroundColor", c.value_or(Color::clear()));
    Animator::presentChange(*this, "backgroundColor", old, c.value_or(Color::clear()));
}

Color View::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (auto s = superview()) return s->tintColor();
    return Color::fromHex("007AFF");
}

AffineTransform View::toSuperview() const {
    // bounds point -> relative to the anchor -> transformed -> placed at center.
    Point anchor{bounds_.origin.x + bounds_.size.width * anchorPoint_.x,
                 bounds_.origin.y + bounds_.size.height * anchorPoint_.y};
    // With bounds at (0, 50), 100 by 100, and center (50, 50), the anchor is (50, 100). The point
    // (0, 50) becomes (-50, -50) and then (0, 0), so raising the bounds origin moves content up.
    return AffineTransform::makeTranslation(-anchor.x, -anchor.y)
        .concat(transform_)
        .concat(AffineTransform::makeTranslation(center_.x, center_.y));
}

Point View::convertPointToView(Point p, const View* other) const {
    Point q = p;
    const View* v = this;
    while (v && v != other) {
        q = v->toSuperview().apply(q);
        auto s = v->superview_.lock();
        v = s.get();
    }
    // This also holds for a null `other`, once the climb has gone past the root.
    if (v == other) return q;
    // `other` is not an ancestor: go to the root's space, then down into `other`.
    return other ? other->convertPointFromView(q, nullptr) : q;
}

// The two conversions call each other, but always with null as the other side, and that case
// returns without calling back, so the recursion ends.
Point View::convertPointFromView(Point p, const View* other) const {
    // Up from `other` to the space above the root, then down the chain to this view.
    Point q = other ? other->convertPointToView(p, nullptr) : p;
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get()) chain.push_back(v);
    // The chain was gathered from this view upwards, so it is walked backwards to undo the root's
    // transform first. A view whose transform has no inverse is passed over and leaves the point
    // as it was.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto inv = (*it)->toSuperview().inverted()) q = inv->apply(q);
    }
    return q;
}

Rect View::convertRectToView(const Rect& r, const View* other) const {
    Point a = convertPointToView(r.origin, other);
    Point b = convertPointToView(Point{r.maxX(), r.maxY()}, other);
    // The corners can swap sides under a mirroring transform; taking the minimum and the absolute
    // difference keeps the size from going negative.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect View::convertRectFromView(const Rect& r, const View* other) const {
    Point a = convertPointFromView(r.origin, other);
    Point b = convertPointFromView(Point{r.maxX(), r.maxY()}, other);
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Views start with tag 0, so a search for 0 usually returns the view it was called on.
std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
    if (tag_ == tag) return shared_from_this();
    for (const auto& s : subviews_) {
        if (auto found = s->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// A view counts as its own descendant here, which the focus checks below can rely on; a null
// ancestor gives false.
bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == ancestor) return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    // Every ancestor is held by its own parent or owner while this runs on the main thread.
    auto* root = const_cast<View*>(this);
    while (View* s = root->superview_.lock().get()) root = s;
    Window* w = root->asWindow();
    // Shares ownership with the root while pointing at it as a Window, so no second owner count is
    // created. A tree whose root is not a window gives null.
    return w ? std::shared_ptr<Window>(root->shared_from_this(), w) : nullptr;
}

// The common path of every insertion. A view already here is only reordered, with no hooks and no
// layout mark; one from another parent is removed there first, with all of that removal's notices.
void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    VELMOR_ASSERT_MAIN_THREAD();
    assertMade();
    if (view) view->assertMade();
    // Adding an ancestor would make a ring of owning pointers, and walks up the tree would never
    // end.
    if (!view || view.get() == this || isDescendantOf(view.get())) {
        VLOG_WARN("refused to add a view to itself or to one of its descendants");
        return;
    }
    auto keep = view;  // removal below may drop the last other reference
    if (auto old = view->superview()) {
        if (old.get() == this) {
            auto it = std::find(subviews_.begin(), subviews_.end(), view);
            std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
            subviews_.erase(it);
            // Erasing shifted the later views down by one. In A, B, C, moving A to index 2 erases
            // it, lowers the index to 1 and gives B, A, C: A still lands before the view that
            // stood at 2.
            if (index > from) --index;
            subviews_.insert(
                subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
            return;
        }
        view->removeFromSuperview();
    }
    // Read after any removal, so it is normally null by now. A view that changes parents inside
    // one window is therefore told twice, once on leaving and once on joining.
    auto oldWindow = view->window();
    view->willMoveToSuperview(this);
    // The index is clamped because the removal and the hook above may have changed the list since
    // it was worked out.
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())),
                     view);
    // The two back pointers must be set together: the upward walk in setNeedsLayout follows
    // parent_ but trusts it only while superview_ has not expired. Both are in place before the
    // did-move hooks run.
    view->superview_ = weak_from_this();
    view->parent_ = this;
    // Marks inside the added tree stay reachable from this view's passes.
    if (view->needsLayout_ || view->subtreeNeedsLayout_) subtreeNeedsLayout_ = true;
    view->didMoveToSuperview();
    didAddSubview(*view);
    if (view->window() != oldWindow) view->notifyMovedToWindow();
    setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

// The index is taken before attach moves anything; attach corrects it when the view is already a
// child here. An unknown sibling puts the view in front of all, and in insertSubviewBelow behind
// all.
void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach(view,
           it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach(view, it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // `view` may refer to an element of subviews_ itself, so a copy is needed before the erase.
    auto keep = view;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

void View::detachChild(View& child) {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &child; });
    if (it != subviews_.end()) subviews_.erase(it);
}

void View::removeFromSuperview() {
    VELMOR_ASSERT_MAIN_THREAD();
    auto parent = superview();
    if (!parent) return;
    auto self = shared_from_this();  // the parent held the last reference, maybe
    bool hadWindow = false;
    // Focus is released while the view is still attached, because resigning looks up the window
    // through the tree and would find none after the detach. A window that holds its focus is left
    // alone.
    if (auto w = window()) {
        hadWindow = true;
        auto fr = w->firstResponder();
        if (fr && !w->holdsFocus() && (fr.get() == this || fr->isDescendantOf(this)))
            fr->forceResignFirstResponder();
    }
    // The will-hooks run with the tree intact, the did-hooks after both back pointers are cleared,
    // so superview() is already null in them.
    parent->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    parent->detachChild(*this);
    superview_.reset();
    parent_ = nullptr;
    didMoveToSuperview();
    if (hadWindow) notifyMovedToWindow();
    parent->setNeedsLayout();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // A hook may add or remove subviews; the copy keeps the loop valid and the children alive.
    auto children = subviews_;
    for (const auto& s : children) s->notifyMovedToWindow();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Marks the ancestors up to the first one already marked, on the way to the root. Every
    // scroll event of a list or a strip comes here, from deep in the window's tree: the walk
    // follows the parent pointers instead of locking each ancestor on the way.
    View* r = this;
    // Marking may stop at an ancestor already marked, but the climb goes on, since the flag that
    // says a pass is queued sits on the root.
    bool marking = true;
    for (View* s = r->parent_; s && !r->superview_.expired(); s = r->parent_) {
        if (marking) {
            marking = !s->subtreeNeedsLayout_;
            s->subtreeNeedsLayout_ = true;
        }
        r = s;
    }
    // Further marks join the pass already queued. The flag is cleared just before that pass runs,
    // so a mark made during it queues another.
    if (r->layoutScheduled_) return;
    r->layoutScheduled_ = true;
    dispatch::main().async([weak = r->weak_from_this()] {
        if (auto v = weak.lock()) {
            v->layoutScheduled_ = false;
            v->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded() {
    VELMOR_ASSERT_MAIN_THREAD();
    assertMade();
    // Keeps this view alive if its own layout code drops the last other reference.
    auto self = shared_from_this();
    if (needsLayout_) {
        // Cleared first, so that a mark set inside layoutSubviews() survives. The view goes before
        // its subviews because its layout may resize them and so mark them for the walk below.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Cleared before the walk: a child's layout that marks a view already passed sets it again.
    if (!subtreeNeedsLayout_) return;
    subtreeNeedsLayout_ = false;
    auto children = subviews_;
    for (const auto& s : children) {
        if (s->needsLayout_ || s->subtreeNeedsLayout_) s->layoutIfNeeded();
    }
}

// Keeps the frame's origin, so the center moves when the size changes.
void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

void View::setConstraintConstant(const std::string& name, double value) {
    constraints_[name] = value;
    recordAnimatable(name, value);
    setNeedsLayout();
    // The superview is marked too, as its layout may depend on this constant.
    if (auto s = superview()) s->setNeedsLayout();
}

std::optional<double> View::constraintConstant(std::string_view name) const {
    auto it = constraints_.find(name);
    if (it == constraints_.end()) return std::nullopt;
    return it->second;
}

bool View::pointInside(Point p) const {
    return bounds_.contains(p);
}

std::shared_ptr<View> View::hitTest(Point p) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    if (!pointInside(p)) return nullptr;
    // Later subviews lie in front, so they are tried first. The bounds check above comes before
    // this loop, so by default a subview's part outside its parent's bounds gets no touches.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto inv = (*it)->toSuperview().inverted();
        // Without an inverse, as with a scale of zero, the point cannot be expressed in the
        // subview's coordinates.
        if (!inv) continue;
        if (auto hit = (*it)->hitTest(inv->apply(p))) return hit;
    }
    return shared_from_this();
}

// Each hop is a virtual call, so a touch climbs until an override does not pass it on or the root
// is reached.
void View::touchesBegan(const Touch& t) {
    if (auto s = superview()) s->touchesBegan(t);
}
void View::touchesMoved(const Touch& t) {
    if (auto s = superview()) s->touchesMoved(t);
}
void View::touchesEnded(const Touch& t) {
    if (auto s = superview()) s->touchesEnded(t);
}
void View::touchesCancelled(const Touch& t) {
    if (auto s = superview()) s->touchesCancelled(t);
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto w = window();
    if (!w) return false;
    auto current = w->firstResponder();
    if (current.get() == this) return true;
    // The keyboard moves once for the whole hand-over, not down and up again.
    Keyboard::ChangeBatch batch;
    // The current responder is asked before anything changes, so its refusal leaves the window's
    // first responder unset by this call.
    if (current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(shared_from_this());
    return true;
}

// Does nothing unless this view holds the focus, and still answers true: the base class never
// refuses.
bool View::resignFirstResponder() {
    auto w = window();
    if (w && w->firstResponder().get() == this) w->setFirstResponder(nullptr);
    return true;
}

void View::forceResignFirstResponder() {
    // The qualified call bypasses any override, which is how a subclass that would refuse is made
    // to let go.
    View::resignFirstResponder();
}

bool View::isFirstResponder() const {
    auto w = window();
    return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool force) {
    auto w = window();
    if (!w) return false;
    auto fr = w->firstResponder();
    // False means that no view in this tree had the focus; without force it can also mean that the
    // responder refused.
    if (!fr || !(fr.get() == this || fr->isDescendantOf(this))) return false;
    if (force) {
        fr->forceResignFirstResponder();
        return true;
    }
    return fr->resignFirstResponder();
}

bool View::connectOutlet(std::string_view, const std::shared_ptr<View>&) {
    return false;
}
bool View::connectOutletCollection(std::string_view, const std::vector<std::shared_ptr<View>>&) {
    return false;
}

}  // namespace ui
