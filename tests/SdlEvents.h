// SDL events a test pushes into the desktop window's queue, as a mouse and a keyboard would
// send them (the left button; positions in window pixels).
#pragma once

#include <SDL.h>

namespace checks {

// One notch of the wheel with the pointer at (x, y): towards the member (the content moves up,
// what is below comes into view) when `down`, away from the member when not.
inline void pushWheelNotch(int x, int y, bool down) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.y = down ? -1 : 1;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

inline void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

inline void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

}  // namespace checks
