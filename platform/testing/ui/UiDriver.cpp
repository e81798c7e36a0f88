/*
 * Drives the user interface as a person would: it finds views in the window, taps them through hit
 * testing and types into the focused field. Actions return a status instead of failing the test
 * themselves, and lookups return null or an empty list when nothing fits. The tap helpers end in
 * tapAt(), so a touch goes to the view that hit testing picks.
 */
#include "testing/ui/UiDriver.h"

#include <functional>

#include "ui/Application.h"
#include "ui/Control.h"

namespace harness {
namespace {

std::shared_ptr<ui::View> findFirst(const std::shared_ptr<ui::View>& root,
                                    const std::function<bool(const ui::View&)>& match) {
    if (!root) return nullptr;
    // Front-most first: later subviews are on top.
    const auto& subs = root->subviews();
    // Children are tried before their parent, so the deepest match on the front-most branch wins.
    // If a button and its title label both show OK, the label is returned.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto f = findFirst(*it, match)) return f;
    }
    return match(*root) ? root : nullptr;
}

}  // namespace

std::shared_ptr<ui::Window> UiDriver::window() const {
    // May be null when no window was set and the application has no key window; callers must
    // check.
    return window_ ? window_ : ui::Application::shared().keyWindow();
}

std::shared_ptr<ui::View> UiDriver::findById(const std::string& id) const {
    return findFirst(window(), [&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
}

std::shared_ptr<ui::View> UiDriver::findByTag(std::int64_t tag) const {
    return findFirst(window(), [&](const ui::View& v) { return v.tag() == tag; });
}

std::shared_ptr<ui::View> UiDriver::findByText(const std::string& text) const {
    // Skips a view that is itself hidden, but does not look at its ancestors; tap() finds out
    // whether the view can be reached.
    return findFirst(window(), [&](const ui::View& v) { return !v.isHidden() && v.displayedText() == text; });
}

std::vector<std::shared_ptr<ui::View>> UiDriver::findByClass(const std::string& className) const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& v : ui::descendantsOfType<ui::View>(window())) {
        if (v->className() == className) out.push_back(v);
    }
    return out;
}

fnd::Status UiDriver::tapAt(ui::Point p) {
    auto w = window();
    if (!w) return fnd::makeError("harness.ui", 1, "no window");
    // Pending layout is applied first, or the hit test would use old frames.
    w->layoutIfNeeded();
    auto hit = w->hitTest(w->convertPointFromView(p, nullptr));
    if (!hit) return fnd::makeError("harness.ui", 2, "nothing can be touched there");
    // The local pointer keeps the touched view alive through both calls, even if its handler
    // removes it from the window.
    ui::Touch touch{p, 1, hit};
    auto keep = hit;
    hit->touchesBegan(touch);
    hit->touchesEnded(touch);
    return {};
}

fnd::Status UiDriver::tap(const std::shared_ptr<ui::View>& view) {
    if (!view) return fnd::makeError("harness.ui", 3, "no view to tap");
    auto w = window();
    if (!w || view->window() != w) return fnd::makeError("harness.ui", 3, "the view is not in the window");
    w->layoutIfNeeded();
    // The centre stands for the whole view: if another view covers that point, the tap is refused
    // even when the edges are free.
    ui::Point centre = view->convertPointToView(view->bounds().center(), nullptr);
    auto hit = w->hitTest(w->convertPointFromView(centre, nullptr));
    // A control takes the touches of its own title and image, so tapping those reaches it.
    bool reaches = hit && (hit == view || hit->isDescendantOf(view.get()) ||
                           (std::dynamic_pointer_cast<ui::Control>(hit) && view->isDescendantOf(hit.get())));
    if (!reaches) {
        return fnd::makeError("harness.ui", 4,
                              "the " + view->className() + " is hidden or covered" +
                                  (hit ? " (a " + hit->className() + " takes the touch)" : ""));
    }
    // Success means that the touches were delivered, not that the view reacted to them.
    return tapAt(centre);
}

fnd::Status UiDriver::tapById(const std::string& id) { return tap(findById(id)); }
fnd::Status UiDriver::tapText(const std::string& text) { return tap(findByText(text)); }

fnd::Status UiDriver::typeText(const std::string& text) {
    auto w = window();
    auto fr = w ? w->firstResponder() : nullptr;
    // The cast of a null pointer gives null, so this one check covers no window, no focus and a
    // focused view that takes no text.
    auto* target = dynamic_cast<TextInputTarget*>(fr.get());
    if (!target) return fnd::makeError("harness.ui", 5, "no focused field takes text");
    target->insertText(text);
    return {};
}

ui::ViewControllerPtr UiDriver::topmostController() const {
    auto w = window();
    return w ? w->topmostViewController() : nullptr;
}

std::shared_ptr<ui::AlertController> UiDriver::visibleAlert() const {
    return std::dynamic_pointer_cast<ui::AlertController>(topmostController());
}

fnd::Status UiDriver::tapAlertAction(const std::string& title) {
    auto alert = visibleAlert();
    if (!alert) return fnd::makeError("harness.ui", 6, "no alert is showing");
    // The title OK looks for the identifier alert.action.OK. If no view has it, tap() gets null
    // and returns its error.
    return tapById("alert.action." + title);
}

std::vector<std::string> UiDriver::navigationStack(const std::shared_ptr<ui::NavigationController>& nav) const {
    std::vector<std::string> out;
    // A null controller gives an empty list, the same as an empty stack.
    if (nav) {
        for (const auto& c : nav->viewControllers()) out.push_back(c->className());
    }
    return out;
}

std::vector<ui::HudRecord> UiDriver::hudFlashes() const {
    std::vector<ui::HudRecord> out;
    for (const auto& r : ui::Hud::history()) {
        // Records of other kinds in the shared history are left out; the order of the history is
        // kept.
        if (r.kind == ui::HudKind::Text) out.push_back(r);
    }
    return out;
}

}  // namespace harness
