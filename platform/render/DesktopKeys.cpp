#include "render/DesktopKeys.h"

#include <cmath>

#include "foundation/Dispatch.h"
#include "ui/BackHandler.h"
#include "ui/RowWheel.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"

namespace render {
namespace {

std::shared_ptr<ui::TextInput> focusedInput(ui::Window& window) {
    return ui::keyInput(window);
}

// A text view whose text fits passes the wheel and drags on to the list around it.
bool passesScrollOn(const ui::View& view, const ui::ScrollView& scroll) {
    return dynamic_cast<const ui::TextView*>(&view) &&
           scroll.maximumContentOffset().y <= scroll.minimumContentOffset().y;
}

}  // namespace

bool deliverDesktopText(ui::Window& window, const std::string& text) {
    auto field = focusedInput(window);
    if (!field) return false;
    field->insertText(text);
    return true;
}

std::optional<Key> deliverDesktopKey(ui::Window& window, Key key) {
    auto field = focusedInput(window);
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

DesktopWheel::DesktopWheel(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}

std::shared_ptr<ui::ScrollView> DesktopWheel::dragging() const {
    return turn_->scroll.lock();
}

void DesktopWheel::end(Turn& turn) {
    auto scroll = turn.scroll.lock();
    turn.scroll.reset();
    if (scroll && scroll->isDragging()) scroll->endDrag();
}

void DesktopWheel::release() {
    end(*turn_);
}

bool DesktopWheel::turn(gfx::Point at, double dy) {
    std::shared_ptr<ui::ScrollView> target;
    for (auto view = window_->hitTest(at); view; view = view->superview()) {
        // A picker's wheel under the pointer turns a row a notch, and the list around it stays.
        if (auto* wheel = dynamic_cast<ui::RowWheel*>(view.get())) {
            const int rows = static_cast<int>(std::lround(dy / kNotch));
            if (!wheel->turnRows(view->convertPointFromView(at, nullptr),
                                 rows != 0 ? rows : (dy > 0 ? 1 : -1)))
                continue;
            end(*turn_);
            return true;
        }
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled() || passesScrollOn(*view, *scroll)) continue;
        target = std::move(scroll);
        break;
    }
    if (!target) return false;
    auto current = turn_->scroll.lock();
    // A drag that ended under the turn (the view's own code, another finger) starts afresh.
    if (current != target || !current->isDragging()) {
        end(*turn_);
        if (!target->beginDrag()) return false;
        turn_->scroll = target;
    }
    // The finger moves the other way than the content's offset.
    target->dragBy({0, -dy});
    const auto notch = ++turn_->notches;
    dispatch::main().after(kRest, [weak = std::weak_ptr<Turn>(turn_), notch] {
        auto turn = weak.lock();
        if (turn && turn->notches == notch) end(*turn);
    });
    return true;
}

bool DesktopPointer::turnWheel(gfx::Point p, double dy) {
    if (touch_) return false;
    return wheel_.turn(p, dy);
}

void DesktopPointer::handle(PointerPhase phase, gfx::Point p) {
    const gfx::Point previous = last_;
    last_ = p;
    switch (phase) {
        case PointerPhase::Began:
            wheel_.release();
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
    input.onScroll = [&pointer](gfx::Point at, double dy) { (void)pointer.turnWheel(at, dy); };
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
