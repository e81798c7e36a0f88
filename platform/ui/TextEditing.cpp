/*
 * Runs the focus sequence and the marked text that the inputs share, asking the subclass through
 * its hooks before each change it may refuse. Taking the focus asks, focuses and then reports the
 * beginning. Both ways of giving it up end in finishEditing, but the forced one doesn't ask first.
 * A request made outside a window is kept in a flag until didMoveToWindow can act on it.
 */
#include "ui/TextEditing.h"

#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"

namespace ui {

template <class Base>
gfx::TextAttributes TextEditing<Base>::baseAttributes() const {
    return detail::inputTextAttributes(font_, textColor_, alignment_);
}

template <class Base>
void TextEditing<Base>::setMarkedText(const std::string& text, gfx::Range selectedRange) {
    // Holds the input alive while the hooks run code that may drop its last outside reference.
    auto self = this->shared_from_this();
    const gfx::Range range = content_.typingRange();
    if (!askChange(range, text)) return;
    replaceWithMarked(range, text);
    content_.mark(range.location, detail::utf16Length(text), selectedRange);
    didChangeByUser();
}

template <class Base>
void TextEditing<Base>::unmarkText() {
    if (!content_.marked) return;
    content_.marked.reset();
    didChangeByUser();
}

template <class Base>
void TextEditing<Base>::reloadInputViews() {
    ++reloadCount_;
    Keyboard::shared().reloadInputViews(*this);
}

template <class Base>
bool TextEditing<Base>::becomeFirstResponder() {
    if (this->isFirstResponder()) return true;
    if (!this->canBecomeFirstResponder()) return false;
    if (!this->window()) {
        focusWhenInWindow_ = true;
        return false;
    }
    focusWhenInWindow_ = false;
    auto self = this->shared_from_this();
    if (!shouldBeginEditing()) return false;
    // The keyboard shows after the input has begun editing, as on the phone.
    Keyboard::ChangeBatch batch;
    if (!View::becomeFirstResponder()) return false;
    // Set before the hook, which lays out and reports by this flag.
    editing_ = true;
    didBeginEditing();
    return true;
}

template <class Base>
bool TextEditing<Base>::resignFirstResponder() {
    focusWhenInWindow_ = false;
    if (!this->isFirstResponder()) return true;
    auto self = this->shared_from_this();
    if (!shouldEndEditing()) return false;
    finishEditing();
    return true;
}

template <class Base>
void TextEditing<Base>::forceResignFirstResponder() {
    focusWhenInWindow_ = false;
    // Still editing without the focus: the window dropped it while the input was out of it.
    if (!this->isFirstResponder() && !editing_) return;
    auto self = this->shared_from_this();
    finishEditing();
}

template <class Base>
void TextEditing<Base>::finishEditing() {
    content_.marked.reset();  // leaving commits the composition
    View::resignFirstResponder();
    if (!editing_) return;
    // Cleared before the hook, so that a resign from inside it doesn't report the end twice.
    editing_ = false;
    didEndEditing();
}

template <class Base>
void TextEditing<Base>::didMoveToWindow() {
    if (focusWhenInWindow_ && this->window()) {
        // becomeFirstResponder can return before its own reset, and the request would then linger
        // until the next window.
        focusWhenInWindow_ = false;
        becomeFirstResponder();
    }
}

// The member bodies live here, so another base needs its own line.
template class TextEditing<Control>;
template class TextEditing<ScrollView>;

}  // namespace ui
