#include "render/DesktopKeys.h"

#include <cmath>

#include "ui/TextInput.h"
#include "ui/TextView.h"

namespace render {
namespace {

ui::TextInput* focusedInput(ui::Window& window) {
    auto focused = window.firstResponder();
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
            if (dragging_) dragging_->endDrag();
            dragging_.reset();
            window_->layoutIfNeeded();
            start_ = p;
            touch_ = ui::TouchSequence::begin(*window_, p);
            return;
        case PointerPhase::Moved:
            if (dragging_) {
                dragging_->dragBy({p.x - previous.x, p.y - previous.y});
                return;
            }
            if (!touch_) return;
            touch_->move(p);
            if (std::hypot(p.x - start_.x, p.y - start_.y) < kDragSlop) return;
            for (const auto& r : touch_->recognizers()) {
                const auto state = r->state();
                if (state == ui::GestureState::Began || state == ui::GestureState::Changed) return;
            }
            if (auto scroll = scrollViewToDrag({p.x - start_.x, p.y - start_.y});
                scroll && scroll->beginDrag()) {
                // The touch that began it is no tap.
                auto touch = std::move(touch_);
                touch->cancel();
                dragging_ = scroll;
                dragging_->dragBy({p.x - start_.x, p.y - start_.y});
            }
            return;
        case PointerPhase::Ended:
            if (dragging_) {
                auto scroll = std::move(dragging_);
                scroll->endDrag();
            } else if (touch_) {
                auto touch = std::move(touch_);  // ending it may release the touched view's screen
                if (p.x != previous.x || p.y != previous.y) touch->move(p);
                touch->end();
            }
            return;
    }
}

std::shared_ptr<ui::ScrollView> DesktopPointer::scrollViewToDrag(gfx::Point t) const {
    const bool vertical = std::fabs(t.y) >= std::fabs(t.x);
    for (auto view = touch_ ? touch_->view() : nullptr; view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled() || passesScrollOn(*view, *scroll)) continue;
        const auto min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
        const bool along = vertical ? (max.y > min.y || scroll->alwaysBounceVertical())
                                    : (max.x > min.x || scroll->alwaysBounceHorizontal());
        if (along) return scroll;
    }
    return nullptr;
}

}  // namespace render
