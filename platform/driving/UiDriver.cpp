/*
 * Finds views by walking the view tree, checks that a touch at a point would reach them, and then
 * plays touches, typed keys and back steps through the ui layer's own routing. Taps and drags on a
 * view first pass reachableAt, which lays the window out and hit-tests the aimed point, and then
 * start a touch sequence at that window point. Typing skips hit testing and goes to whatever
 * keyTarget finds holding the keys. Apart from the window it may be given, the driver keeps no
 * state, so lookups see the tree as it is at the call. Failures come back as "harness.ui" errors
 * whose code gives the kind, such as 3 for a view not found in the window and 4 for one that is
 * covered.
 */
#include "driving/UiDriver.h"

#include <algorithm>
#include <functional>

#include "foundation/Text.h"
#include "ui/Application.h"
#include "ui/BackHandler.h"
#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/TextInput.h"

namespace harness {
namespace {

// Depth first, with subviews tried before their parent: when a button and its title label both
// match, the label is returned.
std::shared_ptr<ui::View> findFirst(const std::shared_ptr<ui::View>& root,
                                    const std::function<bool(const ui::View&)>& match) {
    if (!root) return nullptr;
    // Front-most first: later subviews are on top.
    const auto& subs = root->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto f = findFirst(*it, match)) return f;
    }
    return match(*root) ? root : nullptr;
}

// What a finger may touch, front-most first: the keyboard's own views above the window's tree.
std::vector<std::shared_ptr<ui::View>> touchRoots(const std::shared_ptr<ui::Window>& window) {
    if (!window) return {};
    auto roots = ui::Keyboard::shared().hostedViews(*window);
    // The window goes last because callers search the roots in order, so a match among the
    // keyboard's views wins over one in the window.
    roots.push_back(window);
    return roots;
}

std::shared_ptr<ui::View> findFirst(const std::shared_ptr<ui::Window>& window,
                                    const std::function<bool(const ui::View&)>& match) {
    for (const auto& root : touchRoots(window))
        if (auto f = findFirst(root, match)) return f;
    return nullptr;
}

// Climbs to the view without a superview; a null view gives null.
std::shared_ptr<ui::View> rootOf(std::shared_ptr<ui::View> v) {
    while (v && v->superview()) v = v->superview();
    return v;
}

}  // namespace

std::shared_ptr<ui::Window> UiDriver::window() const {
    // Without a window of its own the driver asks for the key window at each call, so it follows a
    // change of key window between two steps.
    return window_ ? window_ : ui::Application::shared().keyWindow();
}

// Hidden views are found too; whether a touch can reach the result is left to tap and the other
// touch methods.
std::shared_ptr<ui::View> UiDriver::findById(const std::string& id) const {
    return findFirst(window(), [&](const ui::View& v) { return v.accessibilityIdentifier() == id; });
}

std::shared_ptr<ui::View> UiDriver::findByTag(std::int64_t tag) const {
    return findFirst(window(), [&](const ui::View& v) { return v.tag() == tag; });
}

std::shared_ptr<ui::View> UiDriver::findByText(const std::string& text) const {
    // The whole displayed text must be equal, and the hidden flag is read on the view itself, not
    // on its ancestors.
    return findFirst(window(), [&](const ui::View& v) { return !v.isHidden() && v.displayedText() == text; });
}

std::vector<std::shared_ptr<ui::View>> UiDriver::findByClass(const std::string& className) const {
    std::vector<std::shared_ptr<ui::View>> out;
    // Unlike the other finders this one searches the window's tree without the keyboard's hosted
    // views, and the class name must match exactly.
    for (const auto& v : ui::descendantsOfType<ui::View>(window())) {
        if (v->className() == className) out.push_back(v);
    }
    return out;
}

fnd::Status UiDriver::tapAt(ui::Point p) {
    auto w = window();
    if (!w) return fnd::makeError("harness.ui", 1, "no window");
    // Layout comes before the hit test, so that frames changed by an earlier step are in place
    // when the point is looked up.
    w->layoutIfNeeded();
    auto hit = w->hitTest(w->convertPointFromView(p, nullptr));
    if (!hit) return fnd::makeError("harness.ui", 2, "nothing can be touched there");
    // Gesture recognisers of the hit view and its ancestors see the touch first.
    auto seq = ui::TouchSequence::begin(*w, p);
    if (seq) seq->end();
    return {};
}

fnd::Status UiDriver::tap(const std::shared_ptr<ui::View>& view) {
    ui::Point centre;
    // The check also fills in the centre in window coordinates, which is the form tapAt expects.
    if (auto reach = reachable(view, &centre); !reach) return reach;
    return tapAt(centre);
}

fnd::Status UiDriver::tapDirectly(const std::shared_ptr<ui::View>& view) {
    ui::Point centre;
    // Passing false switches off passesThrough in reachableAt, so a label whose container would
    // take the touch is refused here though tap accepts it.
    if (auto reach = reachable(view, &centre, false); !reach) return reach;
    return tapAt(centre);
}

fnd::Status UiDriver::reachableByTouch(const std::shared_ptr<ui::View>& view) const {
    ui::Point centre;
    return reachable(view, &centre);
}

fnd::Status UiDriver::inKeyWindow(const std::shared_ptr<ui::View>& view) const {
    // A finder's null result ends up here, so tapping an unknown id gives this error instead of a
    // null dereference.
    if (!view) return fnd::makeError("harness.ui", 3, "no view to tap");
    auto w = window();
    if (!w) return fnd::makeError("harness.ui", 3, "the view is not in the window");
    const auto roots = touchRoots(w);
    // A view hosted by the keyboard may report another window, so its topmost ancestor is also
    // looked for among the touch roots.
    if (view->window() != w && std::find(roots.begin(), roots.end(), rootOf(view)) == roots.end())
        return fnd::makeError("harness.ui", 3, "the view is not in the window");
    // Callers convert points right after this check and rely on the layout being current.
    w->layoutIfNeeded();
    return {};
}

fnd::Status UiDriver::reachableByTouchAt(const std::shared_ptr<ui::View>& view, ui::Point point) const {
    ui::Point where;
    return reachableAt(view, point, &where, true);
}

fnd::Status UiDriver::reachable(const std::shared_ptr<ui::View>& view, ui::Point* centrePtr,
                                bool throughPassiveViews) const {
    return reachableAt(view, std::nullopt, centrePtr, throughPassiveViews);
}

fnd::Status UiDriver::reachableAt(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at,
                                  ui::Point* centrePtr, bool throughPassiveViews) const {
    // Must come first: it turns away a null view, which the lines below dereference, and makes
    // sure there is a window.
    VELMOR_TRY(inKeyWindow(view));
    auto w = window();
    // Without a given point the middle of the bounds is used: bounds of 100 by 40 at origin 0,0
    // aim at 50,20 in the view, then converted to the window's coordinates.
    ui::Point centre = view->convertPointToView(at.value_or(view->bounds().center()), nullptr);
    *centrePtr = centre;
    auto hit = w->hitTest(w->convertPointFromView(centre, nullptr));
    // A control takes the touches of its own title and image, so tapping those reaches it; a
    // view that takes no touches itself (a row's text) lets them through to the container a
    // finger then reaches, when nothing else lies over it there.
    auto passesThrough = [&] {
        // Passing through needs the hit view to be an ancestor of the aimed view; a sibling lying
        // on top is a cover.
        if (!throughPassiveViews || !hit || !view->isDescendantOf(hit.get())) return false;
        bool passive = false;
        // Walks from the view up to, but not including, the one that was hit. For a label with
        // interaction off inside a row, the label sets passive, the walk stops at the row, and the
        // tap counts as reaching.
        for (auto v = view; v && v != hit; v = v->superview()) {
            if (v->isHidden() || v->alpha() < 0.01) return false;  // not shown: nothing to aim at
            if (!v->isUserInteractionEnabled()) passive = true;
        }
        // If no view on the way refuses touches, the ancestor was hit for some other reason, and
        // the view counts as not reached.
        return passive;
    };
    // A hit on a descendant also counts, so aiming at a container succeeds when one of its
    // subviews takes the touch.
    bool reaches = hit && (hit == view || hit->isDescendantOf(view.get()) ||
                           (std::dynamic_pointer_cast<ui::Control>(hit) && view->isDescendantOf(hit.get())) ||
                           passesThrough());
    if (!reaches) {
        return fnd::makeError("harness.ui", 4,
                              "the " + view->className() + " is hidden or covered" +
                                  (hit ? " (a " + hit->className() + " takes the touch)" : ""));
    }
    return {};
}

fnd::Status UiDriver::tapById(const std::string& id) {
    return tap(findById(id));
}
fnd::Status UiDriver::tapText(const std::string& text) {
    // The same words may show twice (a bar's title over its screen's button): a finger
    // taps the one it can reach.
    std::vector<std::shared_ptr<ui::View>> showing, linking;
    // With no window there are no roots, both lists stay empty, and the last line reports that
    // there is no view to tap.
    for (const auto& root : touchRoots(window())) {
        const auto views = ui::descendantsOfType<ui::View>(root);
        // Front-most first, as findByText looks.
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if ((*it)->isHidden()) continue;
            if ((*it)->displayedText() == text) showing.push_back(*it);
            if (showsLink(**it, text)) linking.push_back(*it);
        }
    }
    // A button's title before a bar's caption of the same words that a touch passes through.
    for (bool through : {false, true}) {
        // The whole list is tried in one mode before the next, so a button title further back wins
        // over a passive caption in front of it.
        for (const auto& v : showing) {
            ui::Point centre;
            if (reachable(v, &centre, through)) return tapAt(centre);
        }
    }
    // Words inside a longer text: a link of that text.
    fnd::Status firstLink;
    // A link is tried once no whole-text match could be reached. A default status is ok, so
    // firstLink takes the first failure and later ones don't replace it.
    for (const auto& v : linking) {
        auto status = tapLink(v, text);
        if (status.ok()) return status;
        if (firstLink.ok()) firstLink = status;
    }
    // The error describes the best candidate: the link's when the words show only as a link, else
    // that of the front-most view, for which tap repeats the check to build its message.
    if (showing.empty() && !linking.empty()) return firstLink;
    return tap(showing.empty() ? nullptr : showing.front());
}

namespace {

// Returns a view into the given characters without copying, so the source must outlive it. For "
// News \n" first is 1 and the last kept index is 4, giving 4 characters, "News"; a string of
// blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

bool UiDriver::showsLink(const ui::View& view, const std::string& text) {
    // After trimming, the words must be equal in full and in case; a part of a link's text does
    // not match.
    for (const auto& area : view.linkAreas())
        if (trimmed(area.text) == trimmed(text)) return true;
    return false;
}

fnd::Result<ui::Point> UiDriver::linkPoint(const std::shared_ptr<ui::View>& view,
                                           const std::string& text) const {
    // The view itself need not take a touch at its centre, only at the link's.
    VELMOR_TRY(inKeyWindow(view));
    auto w = window();
    for (const auto& area : view->linkAreas()) {
        // The first area with the words settles the result, whether it can be reached or not.
        if (trimmed(area.text) != trimmed(text)) continue;
        const ui::Point p = view->convertPointToView(area.rect.center(), nullptr);
        auto hit = w->hitTest(w->convertPointFromView(p, nullptr));
        // Stricter than reachableAt: a container taking the touch does not count, because the link
        // is handled by the text view itself.
        if (hit && (hit == view || hit->isDescendantOf(view.get()))) return p;
        // Covered there, or a text that takes no touches (its container gets them).
        return fnd::makeError("harness.ui", 4,
                              "a touch on the link \"" + text + "\" does not reach its text" +
                                  (hit ? " (a " + hit->className() + " takes it)" : ""));
    }
    return fnd::makeError("harness.ui", 3, "no link \"" + text + "\" shows in the " + view->className());
}

fnd::Status UiDriver::tapLink(const std::shared_ptr<ui::View>& view, const std::string& text) {
    auto point = linkPoint(view, text);
    if (!point) return point.error();
    return tapAt(*point);
}

namespace {

// Where typed keys go: the window's key responder (ui::Window::keyResponder), as for the desktop
// window's keys, so a field under an alert (or any screen presented over its own) takes none.
struct KeyTarget {
    std::shared_ptr<ui::View> view;  // held while it is typed into
    // Both pointers point into the object that view holds and stay valid as long as it does. A
    // target returned by keyTarget has at least one of them set, and callers prefer this one.
    ui::TextInput* input = nullptr;
    TextInputTarget* custom = nullptr;
};

fnd::Result<KeyTarget> keyTarget(const std::shared_ptr<ui::Window>& window) {
    auto focused = window ? window->firstResponder() : nullptr;
    auto keys = window ? window->keyResponder() : nullptr;
    // A dynamic_cast of null gives null, so having no key responder falls through to the errors
    // below.
    KeyTarget target{keys, dynamic_cast<ui::TextInput*>(keys.get()),
                     dynamic_cast<TextInputTarget*>(keys.get())};
    if (target.input || target.custom) return target;
    // Something has the focus but the window gives it no keys; this case gets its own message
    // naming the screen on top.
    if (focused && !keys) {
        auto top = window->topmostViewController();
        return fnd::makeError("harness.ui", 5,
                              "the focused field is behind the " +
                                  (top ? top->className() : std::string("screen")) +
                                  " presented over its screen, which has the keys");
    }
    return fnd::makeError("harness.ui", 5, "no focused field takes text");
}

}  // namespace

fnd::Status UiDriver::typeText(const std::string& text) {
    auto w = window();
    VELMOR_TRY_ASSIGN(auto target, keyTarget(w));
    // A custom target receives the whole text in one insertion, not key by key.
    if (!target.input) {
        target.custom->insertText(text);
        return {};
    }
    // Each key goes to whoever has the keys then: Return may have moved the focus.
    for (const auto& key : fnd::text::graphemes(text)) {
        // For "ab\ncd", if Return moves the focus to a second field, "ab" goes to the first field
        // and "cd" to the second.
        auto next = keyTarget(w);
        // Losing the keys midway is an error, also when a custom target takes them over; what was
        // typed before stays in the field.
        if (!next || !next->input)
            return fnd::makeError("harness.ui", 5, "the focus left the field while typing");
        next->input->insertText(key);
    }
    return {};
}

fnd::Status UiDriver::pasteText(const std::string& text) {
    VELMOR_TRY_ASSIGN(auto target, keyTarget(window()));
    // The target is looked up once and the text is not split into graphemes, unlike in typeText.
    target.input ? target.input->insertText(text) : target.custom->insertText(text);
    return {};
}

fnd::Status UiDriver::deleteBackward(int times) {
    auto w = window();
    VELMOR_TRY_ASSIGN(auto target, keyTarget(w));
    // The deletions go to the target found at the start, even if the focus moves meanwhile. A
    // count of zero or less deletes nothing, yet still needs a focused field.
    for (int i = 0; i < times; ++i)
        target.input ? target.input->deleteBackward() : target.custom->deleteBackward();
    return {};
}

// The finger stays down on return: the caller moves the sequence and must call end() to lift it.
fnd::Result<std::shared_ptr<ui::TouchSequence>> UiDriver::touchDownAt(ui::Point p, int tapCount) {
    auto w = window();
    if (!w) return fnd::makeError("harness.ui", 1, "no window");
    w->layoutIfNeeded();
    auto seq = ui::TouchSequence::begin(*w, p, tapCount);
    if (!seq) return fnd::makeError("harness.ui", 2, "nothing can be touched there");
    return seq;
}

fnd::Result<std::shared_ptr<ui::TouchSequence>> UiDriver::touchDown(const std::shared_ptr<ui::View>& view,
                                                                    int tapCount) {
    ui::Point centre;
    if (auto reach = reachable(view, &centre); !reach) return reach.error();
    return touchDownAt(centre, tapCount);
}

fnd::Status UiDriver::doubleTap(const std::shared_ptr<ui::View>& view) {
    for (int count = 1; count <= 2; ++count) {
        // Reach is checked again for the second tap, so a view that the first tap covered or
        // removed gives an error.
        auto seq = touchDown(view, count);
        if (!seq) return seq.error();
        (*seq)->end();
    }
    return {};
}

fnd::Status UiDriver::longPress(const std::shared_ptr<ui::View>& view, fnd::TimeInterval seconds,
                                const Advance& advance) {
    auto seq = touchDown(view);
    if (!seq) return seq.error();
    // Without a clock callback the finger lifts at once and no time passes for the press.
    if (advance) advance(seconds);
    (*seq)->end();
    return {};
}

fnd::Status UiDriver::drag(const std::shared_ptr<ui::View>& view, ui::Point translation, int steps,
                           fnd::TimeInterval seconds, const Advance& advance) {
    ui::Point start;
    if (auto reach = reachable(view, &start); !reach) return reach;
    auto seq = touchDownAt(start);
    if (!seq) return seq.error();
    // Keeps the divisions below valid and guarantees one move: 0 steps becomes a single move over
    // the full translation.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // The clock moves before the finger, so the moves carry different times: 0.08 seconds in 8
        // steps gives 0.01 seconds before each.
        if (advance) advance(seconds / steps);
        // Positions are computed from the start, so rounding does not add up. For -80 in 8 steps
        // the first move is at -10, the fourth at -40, and the last has f equal to 1 and lands on
        // -80.
        double f = static_cast<double>(i) / steps;
        (*seq)->move({start.x + translation.x * f, start.y + translation.y * f});
    }
    (*seq)->end();
    return {};
}

fnd::Status UiDriver::swipeLeft(const std::shared_ptr<ui::View>& view, const Advance& advance) {
    // From the centre, the finger goes 10 points left per move; without a clock the duration is
    // zero.
    return drag(view, ui::Point{-80, 0}, 8, advance ? kSwipeSeconds : 0, advance);
}

fnd::Status UiDriver::goBack(bool animated) {
    // What stands over the screen (a photo browser) closes first.
    if (auto w = window(); w && ui::offerBack(*w)) return {};
    auto top = topmostController();
    if (!top) return fnd::makeError("harness.ui", 7, "no screen is showing");
    // Two pointers are kept: shown goes down into the tabs to find the stack to pop, while top
    // stays on the controller that may be dismissed.
    auto shown = top;
    // Loops because a selected tab may itself be a tab controller; it ends at the first controller
    // that is none or has no selection.
    for (;;) {
        if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(shown);
            tabs && tabs->selectedViewController()) {
            shown = tabs->selectedViewController();
        } else {
            break;
        }
    }
    // A stack holding just its root has nothing to pop, so a presented one falls through and is
    // dismissed as a whole.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown);
        nav && nav->viewControllers().size() > 1) {
        (void)nav->popViewController(animated);
        return {};
    }
    auto w = window();
    // When the topmost controller is the window's root, nothing is presented over it and there is
    // nothing to dismiss.
    if (w && top != w->rootViewController()) {
        top->dismiss(animated);
        return {};
    }
    return fnd::makeError("harness.ui", 7, "there is nothing to go back from");
}

ui::ViewControllerPtr UiDriver::topmostController() const {
    auto w = window();
    return w ? w->topmostViewController() : nullptr;
}

std::shared_ptr<ui::AlertController> UiDriver::visibleAlert() const {
    // Gives null unless the alert itself is topmost; one with another screen presented over it is
    // not reported.
    return std::dynamic_pointer_cast<ui::AlertController>(topmostController());
}

fnd::Status UiDriver::tapAlertAction(const std::string& title) {
    auto alert = visibleAlert();
    if (!alert) return fnd::makeError("harness.ui", 6, "no alert is showing");
    // Relies on the action's view having this identifier: the title "OK" is looked up as
    // "alert.action.OK". The tap then goes through the usual reach check.
    return tapById("alert.action." + title);
}

std::vector<std::string> UiDriver::navigationStack(
    const std::shared_ptr<ui::NavigationController>& nav) const {
    std::vector<std::string> out;
    // A null controller gives an empty list, the same as an empty stack.
    if (nav) {
        for (const auto& c : nav->viewControllers()) out.push_back(c->className());
    }
    return out;
}

std::vector<ui::HudRecord> UiDriver::hudFlashes() const {
    std::vector<ui::HudRecord> out;
    // Reads the HUD's shared history, so flashes that are already gone count too; records of other
    // kinds are left out.
    for (const auto& r : ui::Hud::history()) {
        if (r.kind == ui::HudKind::Text) out.push_back(r);
    }
    return out;
}

}  // namespace harness
