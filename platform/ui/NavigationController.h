// A stack of controllers under a navigation bar. Every change of the stack is
// recorded with its animated flag; an animated change finishes (did-appear,
// did-disappear, completion) after kTransitionDuration on the clock. The
// controllers below the top keep their views but are not visible.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "foundation/RecordLog.h"
#include "ui/NavigationBar.h"
#include "ui/ViewController.h"

namespace ui {

enum class StackOperation { Push, Pop, PopTo, PopToRoot, SetStack };

struct StackChange {
    StackOperation operation;
    bool animated;
    std::vector<std::string> stackAfter;  // class names, bottom first
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    static std::shared_ptr<NavigationController> withRoot(const ViewControllerPtr& root);
    std::string className() const override { return "NavigationController"; }

    // A controller already on a stack is refused (logged).
    void pushViewController(const ViewControllerPtr& controller, bool animated);
    ViewControllerPtr popViewController(bool animated);  // none when only the root is left
    std::vector<ViewControllerPtr> popToViewController(const ViewControllerPtr& controller, bool animated);
    std::vector<ViewControllerPtr> popToRootViewController(bool animated);
    void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated);

    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewControllerPtr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The controller presented over this stack (or over its top), if any, else the top.
    ViewControllerPtr visibleViewController() const;

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    bool lastBarHiddenAnimated() const { return barHiddenAnimated_; }
    bool interactivePopGestureEnabled = true;
    // What a back swipe does: pops (animated) when enabled and there is something to pop.
    bool performInteractivePop();

    const std::vector<StackChange>& stackChanges() const { return changes_.records(); }
    // Called after each change of the stack, after the transition ends.
    std::function<void(NavigationController&, ViewController& shown, bool animated)> onDidShow;

    // Shows the top controller's navigation item again; the stack's items run it whenever they change.
    void refreshBar();
    // Gives a controller of the stack's main scroll view the inset of the bar above it, or
    // none (see ViewController::automaticallyAdjustsScrollViewInsets).
    void adjustScrollViewInsets(ViewController& controller);
    // Where the top screen's view goes: the whole stack under a translucent or hidden bar,
    // below the bar while an opaque one shows (as the phone lays screens out).
    Rect contentFrame();

    void loadView() override;
    void viewDidLoad() override;

protected:
    std::vector<ViewControllerPtr> childrenForAppearance() const override;

private:
    void transition(std::vector<ViewControllerPtr> stack, bool animated, StackOperation op);
    void updateTabBar();
    // Fits the top screen's view to contentFrame() and its scroll view to the bar.
    void fitTop();

    std::vector<ViewControllerPtr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool barHiddenAnimated_ = false;
    fnd::RecordLog<StackChange> changes_;
};

}  // namespace ui
