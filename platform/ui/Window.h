// A window: the root of a view tree, holding the root controller's view and
// the views of presented controllers above it, and the first responder.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

class TextInput;

class Window : public View {
public:
    explicit Window(Rect frame = Screen::main().bounds);
    std::string className() const override { return "Window"; }

    ViewControllerPtr rootViewController() const { return root_; }
    // Replaces the root: the old one disappears, the new one appears when the window is visible.
    void setRootViewController(ViewControllerPtr controller);
    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    double windowLevel = 0;

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    // Tells the keyboard, which shows for text inputs and hides otherwise.
    void setFirstResponder(const std::shared_ptr<View>& view);
    // Where the keys typed now go: the first responder while it stands in the screen in front.
    // An alert (or any screen) presented over the screen that holds it has the keys: the
    // responder behind keeps its focus and gets them back when that screen has gone.
    std::shared_ptr<View> keyResponder() const;

    // While a hold lives, a first responder taken out of the window keeps the focus, so a list
    // that reloads under a focused field (out and back in the same turn) leaves it focused. When
    // the last hold ends, a responder still outside the window loses the focus. Holds nest.
    class FocusHold {
    public:
        explicit FocusHold(std::shared_ptr<Window> window);
        ~FocusHold();
        FocusHold(const FocusHold&) = delete;
        FocusHold& operator=(const FocusHold&) = delete;

    private:
        std::shared_ptr<Window> window_;
    };
    bool holdsFocus() const { return focusHolds_ > 0; }

    // The controller shown on top: the last presented one above the root, else the root.
    ViewControllerPtr topmostViewController() const;

    // The keyboard's own views (an input view, an accessory bar) lie above the window's
    // tree, as the platform's keyboard window does.
    std::shared_ptr<View> hitTest(Point point) override;

private:
    Window* asWindow() override { return this; }

    ViewControllerPtr root_;
    bool visible_ = false;
    std::weak_ptr<View> firstResponder_;
    int focusHolds_ = 0;
};

// What the window's keys type into: the key responder (Window::keyResponder) when it takes
// text, else none. The desktop window's keys, the on-screen keyboard's keys and the UI driver's
// typing all go through it, so an alert over a field's screen holds every one of them. The
// pointer holds the field (it shares the view's ownership), so what is typed stays in a live
// field even when the typing itself takes the field out of its screen.
std::shared_ptr<TextInput> keyInput(const Window& window);

// Runs `reload` (which takes `list`'s rows and headers out and makes them anew). When the
// focus is inside the list, the list is laid out again at once within a focus hold, so a
// focused field that the list puts back keeps the focus.
void reloadKeepingFocus(View& list, const std::function<void()>& reload);

}  // namespace ui
