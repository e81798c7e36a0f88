/*
 * Ties a window's root controller, first responder and visibility to the application's key window
 * and the keyboard. The root gets appearance calls only while visible_ is set, so a root given
 * before makeKeyAndVisible gets them from that call. The first responder is held weakly, and key
 * routing, focus holds and list reloads all start from it.
 */
#include "ui/Window.h"

#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/TextInput.h"

namespace ui {

Window::Window(Rect frame) : View(frame) {}

void Window::setRootViewController(ViewControllerPtr controller) {
    if (controller == root_) return;
    // root_ already names the new controller while the old one's disappearance calls run.
    auto old = root_;
    root_ = std::move(controller);
    if (old) {
        if (visible_) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
        if (visible_) old->endAppearanceTransition();
    }
    if (root_) {
        auto v = root_->view();
        v->setFrame(bounds());
        // Index 0 puts the root's view beneath subviews the window already has.
        insertSubview(v, 0);
        if (visible_) {
            root_->beginAppearanceTransition(true, false);
            root_->endAppearanceTransition();
        }
    }
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(sharedFrom(this));
    setHidden(false);
    // A repeated call still makes the window key and unhides it, but the root does not appear
    // twice.
    if (visible_) return;
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::setFirstResponder(const std::shared_ptr<View>& view) {
    if (firstResponder_.lock() == view) return;
    firstResponder_ = view;
    Keyboard::shared().firstResponderDidChange(*this, view);
}

std::shared_ptr<View> Window::keyResponder() const {
    auto responder = firstResponder();
    if (!responder) return nullptr;
    auto top = topmostViewController();
    if (!top || top == root_) return responder;
    auto front = top->viewIfLoaded();
    // With an alert over a form, a focused field in the form is not inside the alert's view, so
    // this gives null while firstResponder_ stays as it was.
    return front && (responder == front || responder->isDescendantOf(front.get())) ? responder : nullptr;
}

std::shared_ptr<TextInput> keyInput(const Window& window) {
    auto responder = window.keyResponder();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return nullptr;
    return std::shared_ptr<TextInput>(std::move(responder), input);
}

Window::FocusHold::FocusHold(std::shared_ptr<Window> window) : window_(std::move(window)) {
    if (window_) ++window_->focusHolds_;
}

Window::FocusHold::~FocusHold() {
    // With two nested holds, the inner one takes the count from 2 to 1 and returns; the outer one
    // reaches 0 and checks the focus.
    if (!window_ || --window_->focusHolds_ > 0) return;
    auto responder = window_->firstResponder();
    if (!responder || responder->window() == window_) return;
    // It did not come back: the focus goes, and the responder ends its editing.
    window_->setFirstResponder(nullptr);
    responder->forceResignFirstResponder();
}

void reloadKeepingFocus(View& list, const std::function<void()>& reload) {
    auto window = list.window();
    auto responder = window ? window->firstResponder() : nullptr;
    if (!responder || !responder->isDescendantOf(&list)) {
        reload();
        return;
    }
    // The hold must outlive the layout below, which puts the rows back; its destructor then
    // settles the focus as the function ends.
    Window::FocusHold hold(window);
    reload();
    list.setNeedsLayout();
    list.layoutIfNeeded();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

std::shared_ptr<View> Window::hitTest(Point point) {
    if (isHidden() || !isUserInteractionEnabled()) return View::hitTest(point);
    if (auto hit = Keyboard::shared().hitTestHosted(*this, convertPointToView(point, nullptr))) return hit;
    return View::hitTest(point);
}

ViewControllerPtr Window::topmostViewController() const {
    auto top = root_;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace ui
