// The back key (or a back gesture) goes first to what stands in front. A view laid over its
// screen that closes on back (a full-screen photo browser added on top of a navigation
// controller's view, a first-use overlay added to the window) implements BackHandler, and so may the screen
// showing in front (a controller whose own way out asks a question first, such as a composer's 取消).
// offerBack gives the back to such a view first, then to that screen, before any navigation stack under it
// pops or any presented screen is dismissed. Main thread only.
#pragma once

#include <memory>

namespace ui {

class ViewController;
class Window;

class BackHandler {
public:
    virtual ~BackHandler() = default;
    // True when the back was taken (the view closes, or is already closing; the screen
    // answers it its own way).
    virtual bool handleBack() = 0;
};

// The screen showing in front: the window's root followed through what it presents, the
// selected tab and the top of a navigation stack (Router::topMostViewController).
std::shared_ptr<ViewController> frontScreen(Window& window);

// Offers the back to the front-most showing BackHandler among the views laid on the window
// itself in front of the view of the window's topmost controller (an overlay added to the
// window over the screen), then inside that controller's view, then to the screen in front
// (frontScreen) when it is one; true when one took it. A view laid on the window behind a
// screen presented later is not offered it.
bool offerBack(Window& window);

}  // namespace ui
