/*
 * Runs the phone screen in an SDL window and turns SDL events into the phone's points and keys.
 * DesktopWindow::open builds the video system, window, renderer and texture in that order, and
 * Impl's destructor undoes them in reverse. runDesktopLoop then drives a timer on the main run
 * loop: each tick pumps events into a DesktopInput, lays the screen out, renders it and presents
 * the frame. The displayLost flag is shared by all of this; once it is set, pumping, presenting
 * and teardown leave SDL alone and the loop ends.
 */
#include "render/DesktopWindow.h"

#include <cmath>

#include <SDL.h>

#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "render/DesktopKeys.h"
#include "render/Renderer.h"
#include "render/detail/DisplayWatch.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"

namespace render {

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::string displayName;
    bool displayLost = false;

    // Also runs when open() gives up halfway, so each handle may still be null. The texture
    // belongs to the renderer and the renderer to the window, hence the order.
    ~Impl() {
        // A display that is gone cannot be told: what the window holds goes with the process.
        if (displayLost) return;
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

fnd::Result<std::unique_ptr<DesktopWindow>> DesktopWindow::open(const std::string& title, gfx::Size pointSize,
                                                                double scale) {
    // What a signal does is the program's to decide: SDL would turn SIGINT and SIGTERM into a
    // quit event, and the window would close as if the member had closed it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Impl does not exist yet, so a failed start returns without the SDL_QuitSubSystem call that
    // its destructor would make.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fnd::makeError("render.window", 1,
                              std::string("cannot start the video system: ") + SDL_GetError());
    }
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->impl_ = std::make_unique<Impl>();
    w->pointSize_ = pointSize;
    w->scale_ = scale;
    auto& impl = *w->impl_;
    // Rounded up so a fractional size keeps its last partial pixel: 320.3 points at scale 2 is
    // 640.6, which gives 641.
    impl.pixelWidth = static_cast<int>(std::ceil(pointSize.width * scale));
    impl.pixelHeight = static_cast<int>(std::ceil(pointSize.height * scale));
    // The window shows the phone at one window pixel a point; the frame keeps its full resolution.
    impl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(pointSize.width), static_cast<int>(pointSize.height),
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl.window)
        return fnd::makeError("render.window", 2, std::string("cannot open a window: ") + SDL_GetError());
    impl.renderer = SDL_CreateRenderer(impl.window, -1, 0);
    // The first call takes whichever driver SDL finds first; where none works, drawing in software
    // still gives a window.
    if (!impl.renderer) impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl.renderer)
        return fnd::makeError("render.window", 3, std::string("cannot draw: ") + SDL_GetError());
    // SDL reads this hint when a texture is created, so it has to come before the next call to
    // affect how the frame is scaled to the window.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl.texture = SDL_CreateTexture(impl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     impl.pixelWidth, impl.pixelHeight);
    if (!impl.texture)
        return fnd::makeError("render.window", 4, std::string("cannot draw: ") + SDL_GetError());
    // The flag sits in the heap-held Impl, so its address stays the same when the owning pointer
    // is handed to the caller.
    impl.displayName = detail::watchDisplay(impl.window, impl.displayLost);
    SDL_StartTextInput();
    // What the app copies reaches the desktop's clipboard, so a copied link can be pasted elsewhere.
    ui::Pasteboard::general().onStringChanged = [](const std::string& text) {
        SDL_SetClipboardText(text.c_str());
    };
    return w;
}

DesktopWindow::~DesktopWindow() {
    // After a loss the video system is left up, so a later copy would still go to the display that
    // is gone. This body runs before impl_ is freed, so the flag can still be read.
    if (impl_ && impl_->displayLost) ui::Pasteboard::general().onStringChanged = nullptr;
}

const std::string& DesktopWindow::displayName() const {
    return impl_->displayName;
}

bool DesktopWindow::displayLost() const {
    return impl_->displayLost;
}

void DesktopWindow::present(cairo_surface_t* frame) {
    if (impl_->displayLost) return;
    // The texture is ARGB8888, which has the same 32-bit pixel layout as cairo's ARGB32; a frame
    // in another format is dropped rather than misread.
    if (!frame || cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32) return;
    cairo_surface_flush(frame);
    // The copied area is the overlap of frame and texture, so a larger frame is cut at the right
    // and bottom instead of writing past the texture.
    const int w = std::min(cairo_image_surface_get_width(frame), impl_->pixelWidth);
    const int h = std::min(cairo_image_surface_get_height(frame), impl_->pixelHeight);
    SDL_Rect area{0, 0, w, h};
    SDL_UpdateTexture(impl_->texture, &area, cairo_image_surface_get_data(frame),
                      cairo_image_surface_get_stride(frame));
    SDL_RenderClear(impl_->renderer);
    // With no rectangles given, the whole texture is stretched over the whole window.
    SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
    SDL_RenderPresent(impl_->renderer);
}

void DesktopWindow::pumpEvents(const DesktopInput& input) {
    if (impl_->displayLost) return;
    // Starting from 1 keeps the divisions below defined if SDL leaves the sizes untouched.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    // Mouse positions come in window units: for a screen 320 points wide in a window 640 wide, x =
    // 100 becomes 50 points.
    auto toPoints = [&](int x, int y) {
        return gfx::Point{x * pointSize_.width / windowW, y * pointSize_.height / windowH};
    };
    SDL_Event e;
    // The flag is read again before each event, because a handler or the poll itself may be what
    // finds the loss.
    while (!impl_->displayLost && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (input.onClose) input.onClose();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pointerDown_ = true;
                    if (input.onPointer)
                        input.onPointer(PointerPhase::Began, toPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion counts as a drag only between a left press and its release, so hovering
                // sends nothing.
                if (pointerDown_ && input.onPointer) {
                    input.onPointer(PointerPhase::Moved, toPoints(e.motion.x, e.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pointerDown_) {
                    pointerDown_ = false;
                    if (input.onPointer)
                        input.onPointer(PointerPhase::Ended, toPoints(e.button.x, e.button.y));
                }
                break;
            // SDL reports a turn away from the user as positive, so the sign is flipped: one notch
            // towards the user is -1, which becomes +40 points.
            case SDL_MOUSEWHEEL:
                if (input.onScroll)
                    input.onScroll(toPoints(e.wheel.mouseX, e.wheel.mouseY),
                                   -e.wheel.y * DesktopWheel::kNotch);
                break;
            case SDL_TEXTINPUT:
                if (input.onText) input.onText(e.text.text);
                break;
            case SDL_KEYDOWN: {
                if (!input.onKey) break;
                const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        input.onKey(Key::Back);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input.onKey(Key::Return);
                        break;
                    case SDLK_BACKSPACE:
                        input.onKey(Key::Backspace);
                        break;
                    case SDLK_a:
                        // A plain letter arrives as SDL_TEXTINPUT, so the letter keys act here
                        // only with Ctrl held.
                        if (ctrl) input.onKey(Key::SelectAll);
                        break;
                    case SDLK_l:
                        if (ctrl) input.onKey(Key::OpenLink);
                        break;
                    case SDLK_p:
                        if (ctrl) input.onKey(Key::DeliverPush);
                        break;
                    case SDLK_b:
                        if (ctrl) input.onKey(Key::OpenPushFromBackground);
                        break;
                    case SDLK_r:
                        if (ctrl) input.onKey(Key::LaunchFromPush);
                        break;
                    case SDLK_q:
                        if (ctrl) input.onKey(Key::Quit);
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
}

DesktopEnd runDesktopLoop(const std::shared_ptr<ui::Window>& window, DesktopWindow& desktop,
                          std::function<void(Key)> onKey) {
    auto& loop = fnd::RunLoop::main();
    DesktopPointer pointer(window);
    // Stays as the answer when something other than the handlers below stops the loop.
    DesktopEnd end = DesktopEnd::LoopStopped;
    DesktopInput input = desktopInput(window, pointer, std::move(onKey), [&loop, &end] {
        end = DesktopEnd::Quit;
        loop.stop();
    });
    // Replaces the close handler desktopInput set, so that closing the window and Ctrl+Q give
    // different answers.
    input.onClose = [&loop, &end] {
        end = DesktopEnd::WindowClosed;
        loop.stop();
    };
    auto lost = [&] {
        if (!desktop.displayLost()) return false;
        end = DesktopEnd::DisplayLost;
        loop.stop();
        return true;
    };
    auto frames = fnd::Timer::scheduled(1.0 / 60.0, fnd::Timer::Repeat::Repeating, [&](fnd::Timer&) {
        desktop.pumpEvents(input);
        // An event may have uncovered the loss or stopped the loop; after a loss this tick must
        // not draw.
        if (lost()) return;
        // The renderer reads positions as they are and does no layout, so changes made by the
        // events are settled first.
        window->layoutIfNeeded();
        if (auto frame = renderToSurface(*window); frame.ok()) desktop.present(frame->get());
        // Presenting can also be the call that finds the loss.
        lost();
    });
    loop.run();
    // The timer's closure refers to this function's locals, so it has to stop before they go.
    frames->invalidate();
    return end;
}

}  // namespace render
