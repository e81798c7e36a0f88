/*
 * Keeps a stack of controllers and shows the last one's view beneath a navigation bar. Push, the
 * pops and setViewControllers() each work out a new stack and hand it to transition(), which
 * updates parents and item observers, replaces stack_, inserts the new top view and runs the
 * appearance calls. The end of a transition is a closure that runs at once or after a delay, so it
 * checks the stack again before it removes anything. Sizes come from contentFrame(), which
 * StackView, transition() and fitTop() share. The bar is made at first use and may exist before
 * the view does.
 */
#include "ui/NavigationController.h"

#include <algorithm>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "log/Log.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"

namespace ui {
namespace {

// The stack's view: the top controller's view fills it (below an opaque bar) whatever size its
// container gives it (a tab bar showing or hiding resizes it), and the bar spans its width.
class StackView final : public View {
public:
    StackView(Rect frame, std::weak_ptr<NavigationController> nav) : View(frame), nav_(std::move(nav)) {}
    std::string className() const override { return "NavigationStackView"; }
    void layoutSubviews() override {
        auto nav = nav_.lock();
        if (!nav) return;
        const auto& bar = nav->navigationBar();
        Rect f = bar->frame();
        if (f.size.width != bounds().width())
            bar->setFrame(Rect(f.origin.x, f.origin.y, bounds().width(), f.size.height));
        if (auto top = nav->topViewController(); top && top->isViewLoaded()) {
            // The top's view can be loaded before it is inserted here, so it is sized only once it
            // is a direct child of this view.
            const auto& v = top->viewIfLoaded();
            if (v->superview().get() == this) v->setFrame(nav->contentFrame());
        }
    }

private:
    // Weak, because the controller holds this view and a strong pointer back would keep both
    // alive.
    std::weak_ptr<NavigationController> nav_;
};

}  // namespace

std::shared_ptr<NavigationController> NavigationController::withRoot(const ViewControllerPtr& root) {
    auto nav = std::make_shared<NavigationController>();
    // A root takes the same path as later changes, so stackChanges() starts with one SetStack
    // record. A null root leaves both the stack and the record empty.
    if (root) nav->setViewControllers({root}, false);
    return nav;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    if (!bar_) bar_ = ui::make<NavigationBar>();
    return bar_;
}

void NavigationController::loadView() {
    setView(ui::make<StackView>(Screen::main().bounds, weakFrom(this)));
}

void NavigationController::viewDidLoad() {
    auto bar = navigationBar();
    // The bar's bottom edge is at 20 + 44 = 64, the value contentFrame() and the scroll inset
    // start from.
    bar->setFrame(Rect(0, 20, view()->bounds().width(), 44));
    bar->setHidden(barHidden_);
    view()->addSubview(bar);
    // The bar stores these callbacks and the controller owns the bar, so they capture it weakly to
    // avoid a cycle.
    bar->onBack = [weak = weakFrom(this)] {
        if (auto n = weak.lock()) n->popViewController(true);
    };
    bar->onTranslucencyChange = [weak = weakFrom(this)] {
        if (auto n = weak.lock()) n->fitTop();
    };
    // A stack set before the view loaded had its view insertion skipped by transition(), so the
    // top is inserted here, below the bar to keep the bar in front.
    if (auto top = topViewController()) {
        view()->insertSubviewBelow(top->view(), bar);
        fitTop();
    }
    refreshBar();
}

std::vector<ViewControllerPtr> NavigationController::childrenForAppearance() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

ViewControllerPtr NavigationController::visibleViewController() const {
    // Controllers are presented by the root of their containers, so a modal screen
    // over this stack hangs on the navigation controller itself, not on its top.
    if (auto presented = presentedViewController(); presented && !presented->isBeingDismissed())
        return presented;
    auto top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    return top;
}

void NavigationController::pushViewController(const ViewControllerPtr& c, bool animated) {
    // Null and a child of another container are refused too. A controller popped a moment ago
    // still has this one as parent but is no longer in stack_, so it can be pushed back before its
    // pop has finished.
    if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end() ||
        (c->parent() && c->parent().get() != this)) {
        VLOG_WARN("refused to push a controller that is already on a stack");
        return;
    }
    auto next = stack_;
    next.push_back(c);
    transition(std::move(next), animated, StackOperation::Push);
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
    // The root is never popped: a stack of one or none returns null and records nothing.
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    auto next = stack_;
    next.pop_back();
    transition(std::move(next), animated, StackOperation::Pop);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewControllerPtr& c,
                                                                         bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), c);
    if (it == stack_.end()) return {};
    // With [A, B, C, D] and B given, popped is {C, D} and the new stack is [A, B]. Popping to the
    // current top gives an empty list and no transition. The copy is made first because
    // transition() replaces stack_ and so invalidates the iterator.
    std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    transition(std::vector<ViewControllerPtr>(stack_.begin(), it + 1), animated, StackOperation::PopTo);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated) {
    if (stack_.size() <= 1) return {};
    std::vector<ViewControllerPtr> popped(stack_.begin() + 1, stack_.end());
    transition({stack_.front()}, animated, StackOperation::PopToRoot);
    return popped;
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
    // transition() dereferences every entry, so nulls must go first. An empty list is accepted and
    // leaves no top.
    std::erase(controllers, nullptr);
    transition(std::move(controllers), animated, StackOperation::SetStack);
}

void NavigationController::transition(std::vector<ViewControllerPtr> next, bool animated, StackOperation op) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Keeps this controller alive while the callbacks below run, as they could release the last
    // outside reference.
    auto self = sharedFrom(this);
    // Read before stack_ is replaced, since topViewController() looks at stack_.
    ViewControllerPtr oldTop = topViewController();
    std::vector<ViewControllerPtr> removed;
    // Going from [A, B, C] to [A, D], removed is {B, C} and only D is added as a child.
    for (const auto& c : stack_) {
        if (std::find(next.begin(), next.end(), c) == next.end()) removed.push_back(c);
    }
    for (const auto& c : next) {
        if (c->parent().get() != this) addChild(c);
    }
    // Removed controllers hear of the move now but stay children until finish runs. Clearing the
    // observer stops their later item changes from refreshing the bar.
    for (const auto& c : removed) {
        c->willMoveToParent(nullptr);
        c->navigationItem().setObserver(nullptr);
    }
    // The bar follows every item of the stack: the top's, and the one under it for the back button.
    for (const auto& c : next) {
        c->navigationItem().setObserver([weak = weakFrom(this)] {
            if (auto nav = weak.lock()) nav->refreshBar();
        });
    }
    stack_ = std::move(next);
    ViewControllerPtr newTop = topViewController();

    // Recorded before the appearance calls, so a stack change started by one of them is logged
    // after this one.
    StackChange change{op, animated, {}};
    for (const auto& c : stack_) change.stackAfter.push_back(c->className());
    changes_.append(std::move(change));

    // Taken once and captured by finish, so begin and end calls stay paired even if this
    // controller's own appearance changes in between.
    bool visible =
        appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    // Replacing only lower entries keeps the top: no view or appearance work follows, but
    // refreshBar() still runs because the back item may differ.
    bool topChanged = oldTop != newTop;
    if (isViewLoaded() && newTop && topChanged) {
        auto v = newTop->view();
        v->setFrame(contentFrame());
        view()->insertSubviewBelow(v, navigationBar());
    }
    if (topChanged && visible) {
        if (oldTop) oldTop->beginAppearanceTransition(false, animated);
        if (newTop) newTop->beginAppearanceTransition(true, animated);
    }
    refreshBar();
    updateTabBar();
    // The tab bar may have shown or hidden and so resized this view, and the new top may have
    // changed the bar as it was about to appear: the top fills what is left.
    if (isViewLoaded() && newTop) fitTop();

    // Holds the tops and the removed controllers strongly so they last until their end calls, but
    // this controller weakly, so a pending transition does not extend its life.
    auto finish = [weak = std::weak_ptr<NavigationController>(self), oldTop, newTop, removed, topChanged,
                   visible, animated] {
        auto nav = weak.lock();
        if (!nav) return;
        if (topChanged && visible) {
            if (oldTop) oldTop->endAppearanceTransition();
            if (newTop) newTop->endAppearanceTransition();
        }
        // A view stays while its controller is still the top (it came back during the transition).
        if (oldTop && topChanged && oldTop != nav->topViewController() && oldTop->isViewLoaded()) {
            oldTop->viewIfLoaded()->removeFromSuperview();
        }
        // If C is popped and pushed back before the delay ends, the pop's finish finds C in stack_
        // and leaves it a child.
        for (const auto& c : removed) {
            if (std::find(nav->stack_.begin(), nav->stack_.end(), c) == nav->stack_.end())
                c->removeFromParent();
        }
        // Reports the top this transition led to, even if a later change has replaced it. It also
        // runs when the top stayed the same, but not for an empty stack.
        if (nav->onDidShow && newTop) nav->onDidShow(*nav, *newTop, animated);
    };
    // A stack that is not on screen finishes at once even when animated is true; the record and
    // onDidShow still carry the flag as given.
    if (animated && visible) {
        dispatch::main().after(kTransitionDuration, finish);
    } else {
        finish();
    }
}

void NavigationController::refreshBar() {
    // Returns before navigationBar() would create a bar that nothing has asked for yet.
    if (!bar_ && !isViewLoaded()) return;
    const NavigationItem* top = stack_.empty() ? nullptr : &stack_.back()->navigationItem();
    // For [A, B, C] the bar shows C's item with B's as the previous one; a lone root has no
    // previous item.
    const NavigationItem* prev = stack_.size() < 2 ? nullptr : &stack_[stack_.size() - 2]->navigationItem();
    navigationBar()->showItem(top, prev);
}

void NavigationController::updateTabBar() {
    auto tab = tabBarController();
    if (!tab) return;
    tab->updateTabBarVisibility();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    barHidden_ = hidden;
    // The flag is only remembered for lastBarHiddenAnimated(); the bar and the top view change at
    // once either way.
    barHiddenAnimated_ = animated;
    if (bar_) bar_->setHidden(hidden);
    fitTop();
}

Rect NavigationController::contentFrame() {
    Rect frame = isViewLoaded() ? viewIfLoaded()->bounds() : Screen::main().bounds;
    const auto& bar = navigationBar();
    if (!barHidden_ && !bar->translucent) {
        // In a 320 by 480 view with the bar ending at 64, the result starts at y 64 and is 416
        // high. The clamp covers a view shorter than the bar: at height 40, top is 40 and the
        // height left is 0, not negative.
        const double top = std::clamp(bar->frame().maxY(), 0.0, frame.size.height);
        frame.origin.y += top;
        frame.size.height -= top;
    }
    return frame;
}

void NavigationController::fitTop() {
    auto top = topViewController();
    if (!top || !isViewLoaded() || !top->isViewLoaded()) return;
    const auto& v = top->viewIfLoaded();
    // A view that sits elsewhere, or has not been inserted yet, keeps its frame; its scroll inset
    // is still updated.
    if (v->superview() == viewIfLoaded()) v->setFrame(contentFrame());
    adjustScrollViewInsets(*top);
}

void NavigationController::adjustScrollViewInsets(ViewController& controller) {
    if (!isViewLoaded() || !controller.isViewLoaded() ||
        std::find_if(stack_.begin(), stack_.end(),
                     [&](const ViewControllerPtr& c) { return c.get() == &controller; }) == stack_.end())
        return;
    // The main scroll view, as the phone finds it: the view, else the view's first subview.
    const auto& root = controller.viewIfLoaded();
    auto scroll = std::dynamic_pointer_cast<ScrollView>(root);
    if (!scroll && !root->subviews().empty())
        scroll = std::dynamic_pointer_cast<ScrollView>(root->subviews().front());
    if (!scroll) return;
    // A translucent bar lets the content run beneath it; the content rests just below it.
    const auto& bar = navigationBar();
    const bool under = controller.automaticallyAdjustsScrollViewInsets() && !barHidden_ && bar->translucent;
    EdgeInsets inset = scroll->automaticContentInset();
    // Under an opaque bar contentFrame() already starts below it, so an inset would move the
    // content down twice. Only the top edge is written; the other edges keep their values.
    inset.top = under ? bar->frame().maxY() : 0;
    scroll->setAutomaticContentInset(inset);
}

bool NavigationController::performInteractivePop() {
    if (!interactivePopGestureEnabled || stack_.size() < 2) return false;
    popViewController(true);
    return true;
}

}  // namespace ui
