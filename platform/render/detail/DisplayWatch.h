// Hearing that the desktop window's display went away. Apart from the window's code because the
// system's window headers define names (None, Status, ...) that clash with the toolkit's.
#pragma once

#include <string>

struct SDL_Window;

namespace render::detail {

// Sets `lost` once the connection to the window's display is broken, in place of the X library's
// own end of the process (exit(1) from inside the call that found the loss; the call returns
// instead). Answers the display's name as the system gives it (":0"), or the video driver's
// name where the display cannot be watched (then a loss reads as the window closed).
std::string watchDisplay(SDL_Window* window, bool& lost);

}  // namespace render::detail
