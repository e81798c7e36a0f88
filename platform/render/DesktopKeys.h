// What the desktop window's keyboard and wheel do to the phone screen: typed text,
// Return and Backspace go to the focused text input; Backspace with nothing focused
// and Escape mean Back; the wheel and a drag move the scroll view under the pointer.
// Kept apart from the SDL window so it can be checked without a display. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "render/DesktopWindow.h"
#include "ui/Window.h"

namespace render {

// Types `text` into the window's focused text input; false when none is focused.
bool deliverDesktopText(ui::Window& window, const std::string& text);
// Handles `key` where the phone screen does; returns the key the program still has
// to act on (Back, OpenLink, the push keys, Quit), if any.
[[nodiscard]] std::optional<Key> deliverDesktopKey(ui::Window& window, Key key);
// Moves the innermost scrollable scroll view at `at` (window points) by `dy` points,
// kept within its resting range; false when there is none there.
bool scrollDesktopContent(ui::Window& window, gfx::Point at, double dy);

}  // namespace render
