/*
 * Runs a screen's life: lazy view loading, appearance callbacks, containment, and modal
 * presentation with a queue. Presentation requests climb to the root container, which either
 * starts them or holds them until its transition ends. Starting and finishing are separate halves
 * joined by afterTransition, and each finishing half drains the queue, so waiting requests move on
 * without being asked again. Appearance changes come in begin/end pairs that pass from a
 * controller to its children. Callbacks may drop the last outside reference to a controller, so
 * several methods hold a shared pointer to themselves while they run.
 */
#include "ui/ViewController.h"

#include <algorithm>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {
namespace {

struct Hooks {
    std::vector<std::function<void(ViewController&)>> afterViewDidLoad;
    std::vector<std::function<void(ViewController&)>> afterNibInitializer;
};

// Built on first use and never freed, so it stays usable during program shutdown. The testing
// reset is registered once, together with the creation.
Hooks& hooks() {
    static Hooks* h = [] {
        auto* created = new Hooks;
        fnd::registerTestingReset("ui.ViewControllerHooks",
                                  [] { ViewController::removeAllHooksForTesting(); });
        return created;
    }();
    return *h;
}

// Without animation fn runs before this returns, so callers must have their state complete before
// calling it.
void afterTransition(bool animated, std::function<void()> fn) {
    if (!animated) {
        fn();
        return;
    }
    dispatch::main().after(kTransitionDuration, std::move(fn));
}

}  // namespace

ViewController::ViewController() {
    VELMOR_ASSERT_MAIN_THREAD();
    // Runs while the object is still being constructed: a hook sees the base class part, virtual
    // calls do not reach a subclass, and shared_from_this() cannot be used yet. With the nib name
    // constructor, nibName_ is still empty at this point.
    if (!Storyboard::isInstantiating()) runHooks(ViewControllerHook::AfterNibInitializer);
}

ViewController::ViewController(std::string nibName) : ViewController() {
    nibName_ = std::move(nibName);
}

// Each queued entry added one to its controller's count. Without giving it back, a controller that
// outlives this queue would count as in transition for good and hold back its own presentations.
ViewController::~ViewController() {
    // Controllers that waited here to be presented wait no longer.
    for (const auto& pending : pendingPresentations_) --pending.controller->waitingToBePresented_;
}

fnd::Status ViewController::addHook(ViewControllerHook point, std::function<void(ViewController&)> hook) {
    if (!hook) return fnd::makeError("ui.hooks", 1, "an empty hook cannot be installed");
    auto& list = point == ViewControllerHook::AfterViewDidLoad ? hooks().afterViewDidLoad
                                                               : hooks().afterNibInitializer;
    // An after-load hook also reaches controllers that already exist, provided their view loads
    // later.
    list.push_back(std::move(hook));
    return {};
}

void ViewController::removeAllHooksForTesting() {
    hooks().afterViewDidLoad.clear();
    hooks().afterNibInitializer.clear();
}

void ViewController::runHooks(ViewControllerHook point) {
    // Iterates over a copy, so a hook may add or remove hooks while the list runs.
    auto list = point == ViewControllerHook::AfterViewDidLoad ? hooks().afterViewDidLoad
                                                              : hooks().afterNibInitializer;
    for (const auto& h : list) h(*this);
}

std::shared_ptr<View> ViewController::view() {
    VELMOR_ASSERT_MAIN_THREAD();
    // While loadView() runs, a nested call returns whatever is set so far, possibly null, instead
    // of loading again. Overrides of loadView() should therefore not rely on view() before they
    // have set one.
    if (view_ || loading_) return view_;
    auto self = shared_from_this();
    loading_ = true;
    loadView();
    // Covers a loadView() that set nothing, such as a nib that failed to load, so viewDidLoad()
    // has a view to work with.
    if (!view_) setView(ui::make<View>(Screen::main().bounds));
    loading_ = false;
    viewDidLoad();
    runHooks(ViewControllerHook::AfterViewDidLoad);
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view's back pointer is cleared first, so a replaced view no longer leads to this
    // controller.
    if (view_) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = weak_from_this();
}

void ViewController::loadView() {
    if (nibName_.empty()) return;
    auto loaded = Nib::load(nibName_, this);
    if (!loaded.ok()) {
        VLOG_ERROR("loading nib {}: {}", nibName_, loaded.error().message);
        return;
    }
    // The nib may already have set the view through the "view" outlet, which wins over its first
    // top-level object.
    if (!view_ && !loaded->empty()) setView(loaded->front());
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem_.title = title_;
    tabBarItem_.title = title_;
}

void ViewController::setAutomaticallyAdjustsScrollViewInsets(bool adjusts) {
    adjustsScrollViewInsets_ = adjusts;
    // Applied at once when a navigation controller is above; otherwise just the flag is stored.
    if (auto nav = navigationController()) nav->adjustScrollViewInsets(*this);
}

// Repeating the current direction does nothing, but turning round midway is allowed: from
// Appearing, a call with appearing false goes straight to viewWillDisappear(), with no
// viewDidAppear() between.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto self = shared_from_this();
    if (appearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
        // The view loads before the state changes, so viewDidLoad() runs ahead of viewWillAppear()
        // and still sees the earlier state.
        loadViewIfNeeded();
        appearance_ = AppearanceState::Appearing;
        lastTransitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
            return;
        appearance_ = AppearanceState::Disappearing;
        lastTransitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (const auto& c : childrenForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

// The state left by the begin call picks the callback, and the stored flag supplies its argument.
// With no transition open it returns without touching the children, so an extra call is harmless.
void ViewController::endAppearanceTransition() {
    auto self = shared_from_this();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(lastTransitionAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(lastTransitionAnimated_);
    } else {
        return;
    }
    for (const auto& c : childrenForAppearance()) c->endAppearanceTransition();
}

// A child has one parent at most: it leaves the old one before joining here, and adding it twice
// to the same parent changes nothing. didMoveToParent() is not called from here.
void ViewController::addChild(const ViewControllerPtr& child) {
    if (!child || child.get() == this) return;
    if (auto old = child->parent()) {
        if (old.get() == this) return;
        child->removeFromParent();
    }
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParent() {
    auto p = parent();
    if (!p) return;
    // The parent's list may hold the last reference, so this one keeps the object alive past the
    // erase.
    auto self = shared_from_this();
    std::erase(p->children_, self);
    parent_.reset();
    didMoveToParent(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not find itself.
    for (auto p = parent(); p; p = p->parent()) {
        if (auto n = std::dynamic_pointer_cast<NavigationController>(p)) return n;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto t = std::dynamic_pointer_cast<TabBarController>(p)) return t;
    }
    return nullptr;
}

void ViewController::present(const ViewControllerPtr& controller, bool animated,
                             std::function<void()> completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!controller || controller.get() == this) return;
    ViewControllerPtr host = shared_from_this();
    while (auto p = host->parent()) host = p;
    // Asked during a transition (a picker closing while the next screen is asked for), the
    // presentation waits for it rather than being lost; the queue keeps the order asked.
    if (host->inTransition() || !host->pendingPresentations_.empty()) {
        VLOG_DEBUG("{} waits for {}'s transition to end", controller->className(), host->className());
        // Marks the controller as waiting, which makes inTransition() true for it, so what it is
        // asked to present queues on it in turn.
        ++controller->waitingToBePresented_;
        host->pendingPresentations_.push_back(
            {weak_from_this(), controller, animated, std::move(completion)});
        return;
    }
    host->startPresentation(controller, animated, std::move(completion));
}

// True for a controller that is leaving, that waits in a queue, or whose presented controller is
// still arriving or leaving.
bool ViewController::inTransition() const {
    // One being presented may present at once (its view is in the window), as before.
    return beingDismissed_ || waitingToBePresented_ > 0 ||
           (presented_ && (presented_->beingPresented_ || presented_->beingDismissed_));
}

void ViewController::startPresentation(const ViewControllerPtr& controller, bool animated,
                                       std::function<void()> completion) {
    ViewControllerPtr host = shared_from_this();
    if (presented_) {
        VLOG_WARN("{} is already presenting {}; {} not presented", className(), presented_->className(),
                  controller->className());
        return;
    }
    std::shared_ptr<Window> window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) {
        VLOG_WARN("{} is not in a window; {} not presented", className(), controller->className());
        return;
    }
    bool covers = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    // A screen presented over the whole screen ends the editing behind it, and the keyboard
    // goes with it. One laid over the screen (an alert, a share sheet) leaves the focus where
    // it is and has the keys while it shows (Window::keyResponder).
    if (covers) (void)view_->endEditing(true);
    // Set before the view loads, so a request made to this host from the new controller's
    // viewDidLoad() finds a transition under way and waits.
    presented_ = controller;
    controller->presenting_ = host;
    controller->beingPresented_ = true;
    auto v = controller->view();
    // As on the phone, the screens covered hear that they go before the new one enters the
    // window: what they put back as they leave (a bar look, the bar items' tint) is what the
    // new screen's bars take on the window.
    if (covers) beginAppearanceTransition(false, animated);
    v->setFrame(window->bounds());
    window->addSubview(v);
    controller->beginAppearanceTransition(true, animated);
    // The host is held weakly: if it is gone when the delay ends, neither the finishing half nor
    // the completion runs.
    afterTransition(animated, [weak = weak_from_this(), controller, animated,
                               completion = std::move(completion), covers]() mutable {
        if (auto h = weak.lock()) h->finishPresentation(controller, animated, std::move(completion), covers);
    });
    // What it was asked to present while it waited goes up over it now.
    controller->runPendingPresentations();
}

void ViewController::runPendingPresentations() {
    auto self = shared_from_this();
    // The condition is tested again for each entry because starting an animated presentation opens
    // a new transition; the rest then wait for its end.
    while (!pendingPresentations_.empty() && !inTransition()) {
        PendingPresentation next = std::move(pendingPresentations_.front());
        // Removed and uncounted before it starts, since an unanimated presentation finishes inside
        // startPresentation() and enters this method again.
        pendingPresentations_.pop_front();
        --next.controller->waitingToBePresented_;
        auto asker = next.asker.lock();
        if (!asker) {
            VLOG_WARN("the controller that asked for {} is gone; not presented",
                      next.controller->className());
            continue;
        }
        ViewControllerPtr host = asker;
        while (auto p = host->parent()) host = p;
        if (host == self) {
            startPresentation(next.controller, next.animated, std::move(next.completion));
        } else {
            // The asker moved under another controller meanwhile: asked afresh there.
            asker->present(next.controller, next.animated, std::move(next.completion));
        }
    }
}

void ViewController::finishPresentation(const ViewControllerPtr& presented, bool,
                                        std::function<void()> completion, bool covers) {
    auto self = shared_from_this();
    // Cleared before the callbacks and the completion, so they no longer see the host as in
    // transition on this account.
    presented->beingPresented_ = false;
    presented->endAppearanceTransition();
    if (covers) endAppearanceTransition();
    if (completion) completion();
    runPendingPresentations();
}

// With A presenting B and B presenting C, asking A removes C at once and then B; asking B removes
// C; asking C, which presents nothing, passes to B and also removes C.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    ViewControllerPtr host = shared_from_this();
    while (auto p = host->parent()) host = p;
    if (!host->presented_) {
        // Asked of the presented controller itself: its presenter dismisses it.
        if (auto presenter = host->presentingViewController()) {
            presenter->dismiss(animated, std::move(completion));
        }
        return;
    }
    ViewControllerPtr presented = host->presented_;
    if (presented->presented_) presented->dismiss(false);  // what it presents goes first, at once
    presented->beingDismissed_ = true;
    bool covered = presented->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    presented->beginAppearanceTransition(false, animated);
    if (covered) host->beginAppearanceTransition(true, animated);
    afterTransition(animated, [weak = host->weak_from_this(), presented, animated,
                               completion = std::move(completion), covered]() mutable {
        if (auto h = weak.lock()) h->finishDismissal(presented, animated, std::move(completion), covered);
    });
}

void ViewController::finishDismissal(const ViewControllerPtr& presented, bool,
                                     std::function<void()> completion, bool covered) {
    // When dismissal was asked twice, the second finish finds the slot already empty and stops
    // here, and its completion does not run.
    if (presented_ != presented) return;
    auto self = shared_from_this();
    presented->beingDismissed_ = false;
    if (presented->view_) presented->view_->removeFromSuperview();
    // The slot is emptied before the queue runs, or a waiting presentation would be refused as a
    // second one.
    presented_.reset();
    presented->presenting_.reset();
    presented->endAppearanceTransition();
    if (covered) endAppearanceTransition();
    if (completion) completion();
    // What waited for the dismissal runs now; what the dismissed controller was asked to
    // present is refused, as it has left the window.
    runPendingPresentations();
    presented->runPendingPresentations();
}

fnd::Status ViewController::performSegue(const std::string& identifier, std::shared_ptr<void> sender) {
    if (!storyboard_)
        return fnd::makeError("ui.storyboard", 2, "no storyboard for segue \"" + identifier + "\"");
    return storyboard_->perform(*this, identifier, std::move(sender));
}

bool ViewController::connectOutlet(std::string_view name, const std::shared_ptr<View>& view) {
    // Subclasses that add outlets should pass unknown names on to this method, or "view" is no
    // longer connected.
    if (name == "view") {
        setView(view);
        return true;
    }
    return false;
}

bool ViewController::connectOutletCollection(std::string_view, const std::vector<std::shared_ptr<View>>&) {
    return false;
}

}  // namespace ui
