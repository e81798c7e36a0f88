#include "ui/TextView.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Keyboard.h"

namespace ui {

TextView::TextView(Rect frame) : View(frame) {
    typing_ = baseAttributes();
}

gfx::TextAttributes TextView::baseAttributes() const {
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_.value_or(Color::black());
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    a.paragraphStyle = p;
    return a;
}

void TextView::restyle(const gfx::TextAttributes& attributes) {
    if (!text_.empty()) text_.addAttributes({0, text_.length()}, attributes);
    typing_.merge(attributes);
    setNeedsDisplay();
}

void TextView::setFont(gfx::Font font) {
    font_ = std::move(font);
    gfx::TextAttributes a;
    a.font = font_;
    restyle(a);
}

void TextView::setTextColor(std::optional<Color> color) {
    textColor_ = color;
    gfx::TextAttributes a;
    a.foregroundColor = textColor_.value_or(Color::black());
    restyle(a);
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    gfx::TextAttributes a;
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    a.paragraphStyle = p;
    restyle(a);
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && isFirstResponder()) forceResignFirstResponder();
}

void TextView::setText(std::string_view text) {
    setAttributedText(gfx::AttributedString(text, baseAttributes()));
}

void TextView::setAttributedText(gfx::AttributedString text) {
    text_ = std::move(text);
    marked_.reset();
    selection_ = {text_.length(), 0};
    refreshTypingAttributes();
    setNeedsDisplay();
    textDidChange();
}

void TextView::replace(gfx::Range range, const gfx::AttributedString& replacement) {
    apply(detail::clampRange(range, text_.length()), replacement);
}

void TextView::replace(gfx::Range range, std::string_view replacement) {
    range = detail::clampRange(range, text_.length());
    gfx::TextAttributes attrs = typing_;
    if (!text_.empty()) {
        attrs = text_.attributesAt(range.location > 0 ? range.location - 1 : 0);
        attrs.attachment.reset();
    }
    apply(range, gfx::AttributedString(replacement, attrs));
}

void TextView::refreshTypingAttributes() {
    if (text_.empty() || selection_.location == 0) {
        typing_ = text_.empty() ? baseAttributes() : text_.attributesAt(0);
    } else {
        typing_ = text_.attributesAt(selection_.location - 1);
    }
    typing_.attachment.reset();
}

void TextView::moveSelection(gfx::Range range) {
    range = detail::clampRange(range, text_.length());
    if (range == selection_) return;
    selection_ = range;
    refreshTypingAttributes();
    if (auto d = delegate_.lock()) d->textViewDidChangeSelection(*this);
}

void TextView::setSelectedRange(gfx::Range range) {
    auto self = shared_from_this();
    moveSelection(range);
}

bool TextView::askChange(gfx::Range range, const std::string& replacement) {
    auto d = delegate_.lock();
    return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
}

void TextView::apply(gfx::Range range, const gfx::AttributedString& replacement) {
    VELMOR_ASSERT_MAIN_THREAD();
    text_.replaceCharacters(range, replacement);
    selection_ = {range.location + replacement.length(), 0};
    setNeedsDisplay();
    textDidChange();
}

void TextView::didChangeByUser() {
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, self);
}

void TextView::insertText(const std::string& text) {
    auto self = shared_from_this();
    if (text == "\n" && enablesReturnKeyAutomatically && !hasText()) return;
    gfx::Range range = detail::clampRange(marked_.value_or(selection_), text_.length());
    if (!askChange(range, text)) return;
    gfx::TextAttributes attrs = typing_;
    apply(range, gfx::AttributedString(text, attrs));
    marked_.reset();
    typing_ = attrs;
    didChangeByUser();
}

void TextView::insertAttributedText(const gfx::AttributedString& text) {
    auto self = shared_from_this();
    gfx::Range range = detail::clampRange(marked_.value_or(selection_), text_.length());
    if (!askChange(range, text.string())) return;
    apply(range, text);
    marked_.reset();
    refreshTypingAttributes();
    didChangeByUser();
}

void TextView::deleteBackward() {
    auto self = shared_from_this();
    gfx::Range range = detail::clampRange(selection_, text_.length());
    if (range.length == 0) {
        if (range.location == 0) return;
        std::size_t start = detail::previousClusterStart(text_.utf16(), range.location);
        range = {start, range.location - start};
    }
    if (!askChange(range, "")) return;
    apply(range, gfx::AttributedString());
    if (marked_) {
        if (range.location >= marked_->location && range.end() <= marked_->end() &&
            marked_->length > range.length) {
            marked_->length -= range.length;
        } else {
            marked_.reset();
        }
    }
    refreshTypingAttributes();
    didChangeByUser();
}

void TextView::setMarkedText(const std::string& text, gfx::Range selectedRange) {
    auto self = shared_from_this();
    gfx::Range range = detail::clampRange(marked_.value_or(selection_), text_.length());
    if (!askChange(range, text)) return;
    gfx::TextAttributes attrs = typing_;
    apply(range, gfx::AttributedString(text, attrs));
    std::size_t len = detail::utf16Length(text);
    if (len == 0) {
        marked_.reset();
    } else {
        marked_ = gfx::Range{range.location, len};
        gfx::Range inside = detail::clampRange(selectedRange, len);
        selection_ = {range.location + inside.location, inside.length};
    }
    didChangeByUser();
}

void TextView::unmarkText() {
    if (!marked_) return;
    marked_.reset();
    didChangeByUser();
}

void TextView::reloadInputViews() {
    ++reloadCount_;
    Keyboard::shared().reloadInputViews(*this);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (!window()) {
        focusWhenInWindow_ = true;
        return false;
    }
    focusWhenInWindow_ = false;
    auto self = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    Keyboard::ChangeBatch batch;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, self);
    return true;
}

bool TextView::resignFirstResponder() {
    focusWhenInWindow_ = false;
    if (!isFirstResponder()) return true;
    auto self = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textViewShouldEndEditing(*this)) return false;
    finishEditing();
    return true;
}

void TextView::forceResignFirstResponder() {
    focusWhenInWindow_ = false;
    if (!isFirstResponder()) return;
    auto self = shared_from_this();
    finishEditing();
}

void TextView::finishEditing() {
    marked_.reset();
    View::resignFirstResponder();
    if (!editing_) return;
    editing_ = false;
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, shared_from_this());
}

void TextView::touchesBegan(const Touch& touch) {
    if (!editable_) View::touchesBegan(touch);
}

void TextView::touchesEnded(const Touch& touch) {
    if (!editable_) {
        View::touchesEnded(touch);
        return;
    }
    becomeFirstResponder();
}

void TextView::didMoveToWindow() {
    if (focusWhenInWindow_ && window()) {
        focusWhenInWindow_ = false;
        becomeFirstResponder();
    }
}

}  // namespace ui
