#include "render/detail/DisplayWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(VELMOR_HAS_X11)
#include <X11/Xlib.h>
#endif

namespace render::detail {
namespace {

#if defined(VELMOR_HAS_X11)
// Called by the X library once the connection is broken. It returns: the library's call returns
// too, and the window's loop notices the flag.
void displayWentAway(Display* /*display*/, void* lost) {
    *static_cast<bool*>(lost) = true;
}

// The library's own handler of a broken connection prints its line and ends the process itself;
// this one returns, and the display's exit handler (displayWentAway) is asked next.
int connectionBroken(Display* /*display*/) {
    return 0;
}
#endif

}  // namespace

std::string watchDisplay(SDL_Window* window, bool& lost) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info)) {
#if defined(VELMOR_HAS_X11)
        if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
            Display* display = info.info.x11.display;
            XSetIOErrorHandler(connectionBroken);
            XSetIOErrorExitHandler(display, displayWentAway, &lost);
            const char* name = DisplayString(display);
            return name ? name : "";
        }
#endif
    }
    (void)lost;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

}  // namespace render::detail
