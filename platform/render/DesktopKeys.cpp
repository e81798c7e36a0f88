#include "render/DesktopKeys.h"

#include "ui/ScrollView.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"

namespace render {
namespace {

ui::TextInput* focusedInput(ui::Window& window) {
    auto focused = window.firstResponder();
    return dynamic_cast<ui::TextInput*>(focused.get());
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
            if (!field) return Key::Back;
            field->deleteBackward();
            return std::nullopt;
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
        if (!scroll || !scroll->isScrollEnabled()) continue;
        // A text view whose text fits passes the wheel on to the list around it.
        if (std::dynamic_pointer_cast<ui::TextView>(view) &&
            scroll->maximumContentOffset().y <= scroll->minimumContentOffset().y)
            continue;
        auto offset = scroll->contentOffset();
        offset.y += dy;
        scroll->setContentOffset(scroll->clampedOffset(offset));
        return true;
    }
    return false;
}

}  // namespace render
