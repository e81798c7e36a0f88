// A screen: loads its view lazily (loadView, then viewDidLoad), is told when
// it will/did appear and disappear, owns its child controllers (children
// point back weakly), presents and dismisses other controllers, and performs
// storyboard segues. Two global hooks run for every controller: after
// viewDidLoad, and inside the code initialiser (never for storyboard scenes).
// Transitions run their "did" half after kTransitionDuration on the clock when
// animated, at once otherwise. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class Storyboard;
class ViewController;

using ViewControllerPtr = std::shared_ptr<ViewController>;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, OverCurrentContext, Custom };
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
enum class StatusBarStyle { Default, LightContent };
enum class ViewControllerHook { AfterViewDidLoad, AfterNibInitializer };

inline constexpr double kTransitionDuration = 0.35;

struct StoryboardSegue {
    std::string identifier;
    ViewControllerPtr source;
    ViewControllerPtr destination;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    // The code initialiser (the platform's initWithNibName:bundle:): runs the
    // after-nib-initialiser hooks unless a storyboard is instantiating the scene.
    ViewController();
    explicit ViewController(std::string nibName);
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    virtual std::string className() const { return "ViewController"; }

    // --- the view ------------------------------------------------------------
    std::shared_ptr<View> view();  // loads it when needed
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { (void)view(); }
    // Default: the nib's view when a nib name is set, else a plain screen-sized view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    AppearanceState appearanceState() const { return appearance_; }
    bool isVisible() const { return appearance_ == AppearanceState::Appeared; }
    // Containers call these on the children they show.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- items ----------------------------------------------------------------
    const std::string& title() const { return title_; }
    // Also titles the navigation item and the tab bar item, as the platform does.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    bool hidesBottomBarWhenPushed = false;
    // Whether the navigation controller showing this screen insets its main scroll view (the
    // view itself, or the first subview of the view) by the translucent bar above it
    // (ScrollView::automaticContentInset). Off unless the screen turns it on.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts);
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }

    // --- containment ----------------------------------------------------------
    ViewControllerPtr parent() const { return parent_.lock(); }
    const std::vector<ViewControllerPtr>& children() const { return children_; }
    void addChild(const ViewControllerPtr& child);
    void removeFromParent();
    virtual void willMoveToParent(ViewController* /*parent*/) {}
    virtual void didMoveToParent(ViewController* /*parent*/) {}
    // The nearest container of that kind above this controller.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- presentation ---------------------------------------------------------
    // The controller at the root of this one's containers presents. While that
    // controller is in a transition (presenting or dismissing with animation, being
    // dismissed itself, or waiting to be presented) the call waits and
    // runs when the transition ends, after any asked before it. When it runs and the
    // controller is already presenting, or not in a window, it is refused (logged)
    // and `completion` does not run; otherwise `completion` runs once the
    // presentation has happened.
    void present(const ViewControllerPtr& controller, bool animated,
                 std::function<void()> completion = nullptr);
    // Dismisses what this controller presents, or this controller when it was presented.
    void dismiss(bool animated, std::function<void()> completion = nullptr);
    ViewControllerPtr presentedViewController() const { return presented_; }
    ViewControllerPtr presentingViewController() const { return presenting_.lock(); }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // --- storyboards and nibs -------------------------------------------------
    const std::string& nibName() const { return nibName_; }
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    bool isFromStoryboard() const { return storyboard_ != nullptr; }
    // Looks the segue up in this scene's storyboard; unknown identifiers are an error value.
    fnd::Status performSegue(const std::string& identifier, std::shared_ptr<void> sender = nullptr);
    virtual bool shouldPerformSegue(const std::string& /*identifier*/,
                                    const std::shared_ptr<void>& /*sender*/) {
        return true;
    }
    virtual void prepareForSegue(const StoryboardSegue& /*segue*/, const std::shared_ptr<void>& /*sender*/) {}
    virtual void awakeFromNib() {}
    // "view" sets the root view; subclasses add their own outlets.
    virtual bool connectOutlet(std::string_view name, const std::shared_ptr<View>& view);
    virtual bool connectOutletCollection(std::string_view name,
                                         const std::vector<std::shared_ptr<View>>& views);

    // --- hooks ----------------------------------------------------------------
    // Runs `hook` after the operation on every controller created from now on.
    // An empty hook is refused.
    [[nodiscard]] static fnd::Status addHook(ViewControllerHook point,
                                             std::function<void(ViewController&)> hook);
    static void removeAllHooksForTesting();

protected:
    // The controllers whose appearance follows this one's (default: all children).
    virtual std::vector<ViewControllerPtr> childrenForAppearance() const { return children_; }

private:
    friend class Storyboard;
    void runHooks(ViewControllerHook point);
    void finishPresentation(const ViewControllerPtr& presented, bool animated,
                            std::function<void()> completion, bool coversPresenter);
    void finishDismissal(const ViewControllerPtr& presented, bool animated, std::function<void()> completion,
                         bool coveredPresenter);
    // Presentations asked of a controller in a transition wait here, in the order asked.
    struct PendingPresentation {
        std::weak_ptr<ViewController> asker;
        ViewControllerPtr controller;
        bool animated = false;
        std::function<void()> completion;
    };
    bool inTransition() const;
    void startPresentation(const ViewControllerPtr& controller, bool animated,
                           std::function<void()> completion);
    void runPendingPresentations();

    std::shared_ptr<View> view_;
    std::string title_;
    std::string nibName_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool lastTransitionAnimated_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<ViewControllerPtr> children_;
    ViewControllerPtr presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    std::deque<PendingPresentation> pendingPresentations_;
    int waitingToBePresented_ = 0;  // times this controller waits in a pending presentation
    std::shared_ptr<Storyboard> storyboard_;
    std::string storyboardIdentifier_;
    bool loading_ = false;
    bool adjustsScrollViewInsets_ = false;
};

}  // namespace ui
