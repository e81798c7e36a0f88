/*
 * Keeps the last copied text and a history of writes in one shared object, made at first use and
 * never destroyed.
 */
#include "ui/Pasteboard.h"

#include "foundation/Testing.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard* board = [] {
        auto* created = new Pasteboard();
        fnd::registerTestingReset("ui.Pasteboard", [] { Pasteboard::general().resetForTesting(); });
        return created;
    }();
    return *board;
}

void Pasteboard::setString(std::string text) {
    string_ = text;
    history_.push_back(text);
    // Called last, so the hook already finds the new text in string().
    if (onStringChanged) onStringChanged(text);
}

void Pasteboard::resetForTesting() {
    string_.reset();
    history_.clear();
    onStringChanged = nullptr;
}

}  // namespace ui
