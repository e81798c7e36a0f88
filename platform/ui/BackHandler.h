// The back key (or a back gesture) goes first to what stands in front: a view laid over its
// screen that closes on back (a full-screen photo browser added on top of a navigation
// controller's view) implements BackHandler, and offerBack gives it the back before any
// navigation stack under it pops or any presented screen is dismissed. Main thread only.
#pragma once

namespace ui {

class Window;

class BackHandler {
public:
    virtual ~BackHandler() = default;
    // True when the back was taken (the view closes, or is already closing).
    virtual bool handleBack() = 0;
};

// Offers the back to the front-most showing BackHandler inside the view of the window's
// topmost controller; true when one took it.
bool offerBack(Window& window);

}  // namespace ui
