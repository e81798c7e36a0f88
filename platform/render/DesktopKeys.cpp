#include "render/DesktopKeys.h"

#include <cmath>

#include "ui/BackHandler.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"

namespace render {
namespace {

ui::TextInput* focusedInput(ui::Window& window) {
    auto focused = window.keyResponder();
    return dynamic_cast<ui::TextInput*>(focused.get());
}

// A text view whose text fits passes the wheel and drags on to the list around it.
bool passesScrollOn(const ui::View& view, const ui::ScrollView& scroll) {
    return dynamic_cast<const ui::TextView*>(&view) &&
           scroll.maximumContentOffset().y <= scroll.minimumContentOffset().y;
}

}  // namespace

bool deliverDesktopText(ui::Window& window, const std::string& text) {
    auto* field = focusedInput(window);
    if (!field) return false;
    field->insertText(text);
    return true;
}

std::optional<Key> deliverDesktopKey(ui::Window& window, Key key) {
    auto* field = focusedInput(window);
    switch (key) {
        case Key::Backspace:
            // Outside a field it does nothing: a slip of the finger must not throw a screen away.
            if (field) field->deleteBackward();
            return std::nullopt;
        case Key::SelectAll:
            if (field) field->selectAll();
            return std::nullopt;
        case Key::Back:
            // What stands over the screen (a photo browser) closes, and the screen in front
            // answers its own way, before the program pops.
            if (ui::offerBack(window)) return std::nullopt;
            return Key::Back;
        case Key::Return:
            if (field) field->insertText("\n");
            return std::nullopt;
        case Key::Other:
            return std::nullopt;
        default:
            return key;
    }
}

bool scrollDesktopContent(ui::Window& window, gfx::Point at, double dy) {
    for (auto view = window.hitTest(at); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled() || passesScrollOn(*view, *scroll)) continue;
        auto offset = scroll->contentOffset();
        offset.y += dy;
        scroll->setContentOffset(scroll->clampedOffset(offset));
        return true;
    }
    return false;
}

void DesktopPointer::handle(PointerPhase phase, gfx::Point p) {
    const gfx::Point previous = last_;
    last_ = p;
    switch (phase) {
        case PointerPhase::Began:
            if (touch_) touch_->cancel();
            window_->layoutIfNeeded();
            touch_ = ui::TouchSequence::begin(*window_, p);
            return;
        case PointerPhase::Moved:
            if (touch_) touch_->move(p);
            return;
        case PointerPhase::Ended:
            if (touch_) {
                auto touch = std::move(touch_);  // ending it may release the touched view's screen
                if (p.x != previous.x || p.y != previous.y) touch->move(p);
                touch->end();
            }
            return;
    }
}

DesktopInput desktopInput(const std::shared_ptr<ui::Window>& window, DesktopPointer& pointer,
                          std::function<void(Key)> onKey, std::function<void()> onQuit) {
    DesktopInput input;
    input.onPointer = [&pointer](PointerPhase phase, gfx::Point p) { pointer.handle(phase, p); };
    input.onScroll = [window](gfx::Point at, double dy) { (void)scrollDesktopContent(*window, at, dy); };
    input.onText = [window](const std::string& text) { (void)deliverDesktopText(*window, text); };
    input.onKey = [window, onKey, onQuit](Key key) {
        auto left = deliverDesktopKey(*window, key);
        if (!left) return;
        if (*left == Key::Quit) {
            if (onQuit) onQuit();
        } else if (onKey) {
            onKey(*left);
        }
    };
    input.onClose = onQuit;
    return input;
}

}  // namespace render
