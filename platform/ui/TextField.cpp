#include "ui/TextField.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Keyboard.h"

namespace ui {
namespace {

gfx::TextAttributes withoutAttachment(gfx::TextAttributes a) {
    a.attachment.reset();
    return a;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

gfx::TextAttributes TextField::baseAttributes() const {
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_.value_or(Color::black());
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    a.paragraphStyle = p;
    return a;
}

void TextField::restyle() {
    if (text_.empty()) return;
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_.value_or(Color::black());
    gfx::ParagraphStyle p;
    p.alignment = alignment_;
    a.paragraphStyle = p;
    text_.addAttributes({0, text_.length()}, a);
}

void TextField::setText(std::string_view text) {
    setAttributedText(gfx::AttributedString(text, baseAttributes()));
}

void TextField::setAttributedText(gfx::AttributedString text) {
    text_ = std::move(text);
    marked_.reset();
    selection_ = {text_.length(), 0};
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    attributedPlaceholder_.reset();
    setNeedsDisplay();
}

gfx::AttributedString TextField::attributedPlaceholder() const {
    if (attributedPlaceholder_) return *attributedPlaceholder_;
    gfx::TextAttributes a;
    a.font = font_;
    a.foregroundColor = Color::rgba(0.78, 0.78, 0.8);
    return gfx::AttributedString(placeholder_, a);
}

void TextField::setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder) {
    if (placeholder) placeholder_ = placeholder->string();
    attributedPlaceholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(gfx::Font font) {
    font_ = std::move(font);
    restyle();
    setNeedsDisplay();
}

void TextField::setTextColor(std::optional<Color> color) {
    textColor_ = color;
    restyle();
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    restyle();
    setNeedsDisplay();
}

bool TextField::isClearButtonShown() const {
    if (!hasText()) return false;
    switch (clearButtonMode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

bool TextField::tapClearButton() {
    if (!isClearButtonShown()) return false;
    auto self = shared_from_this();
    if (auto d = lockDelegate(); d && !d->textFieldShouldClear(*this)) return false;
    text_ = gfx::AttributedString();
    marked_.reset();
    selection_ = {0, 0};
    didChangeByUser();
    return true;
}

void TextField::setSelectedRange(gfx::Range range) {
    selection_ = detail::clampRange(range, text_.length());
}

bool TextField::askChange(gfx::Range range, const std::string& replacement) {
    auto d = lockDelegate();
    return !d || d->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::replace(gfx::Range range, const std::string& replacement) {
    VELMOR_ASSERT_MAIN_THREAD();
    range = detail::clampRange(range, text_.length());
    gfx::TextAttributes attrs = baseAttributes();
    if (!text_.empty()) {
        attrs = withoutAttachment(text_.attributesAt(range.location > 0 ? range.location - 1 : 0));
    }
    gfx::AttributedString insert(replacement, attrs);
    text_.replaceCharacters(range, insert);
    selection_ = {range.location + insert.length(), 0};
    setNeedsDisplay();
}

void TextField::didChangeByUser() {
    auto self = shared_from_this();
    sendActions(ControlEvent::EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
}

void TextField::insertText(const std::string& input) {
    auto self = shared_from_this();
    if (input == "\n") {
        if (enablesReturnKeyAutomatically && !hasText()) return;
        if (auto d = lockDelegate(); d && !d->textFieldShouldReturn(*this)) return;
        bool listens = actionCount(ControlEvent::EditingDidEndOnExit) > 0;
        sendActions(ControlEvent::EditingDidEndOnExit);
        if (listens) resignFirstResponder();
        return;
    }
    // One line: pasted line breaks become spaces.
    std::string text = input;
    std::replace(text.begin(), text.end(), '\n', ' ');
    gfx::Range range = detail::clampRange(marked_.value_or(selection_), text_.length());
    if (!askChange(range, text)) return;
    replace(range, text);
    marked_.reset();
    didChangeByUser();
}

void TextField::deleteBackward() {
    auto self = shared_from_this();
    gfx::Range range = detail::clampRange(selection_, text_.length());
    if (range.length == 0) {
        if (range.location == 0) return;
        std::size_t start = detail::previousClusterStart(text_.utf16(), range.location);
        range = {start, range.location - start};
    }
    if (!askChange(range, "")) return;
    replace(range, "");
    if (marked_) {
        // Deleting inside the composition edits it; deleting elsewhere commits it.
        if (range.location >= marked_->location && range.end() <= marked_->end() &&
            marked_->length > range.length) {
            marked_->length -= range.length;
        } else {
            marked_.reset();
        }
    }
    didChangeByUser();
}

void TextField::setMarkedText(const std::string& text, gfx::Range selectedRange) {
    auto self = shared_from_this();
    gfx::Range range = detail::clampRange(marked_.value_or(selection_), text_.length());
    if (!askChange(range, text)) return;
    replace(range, text);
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

void TextField::unmarkText() {
    if (!marked_) return;
    marked_.reset();
    didChangeByUser();
}

void TextField::reloadInputViews() {
    ++reloadCount_;
    Keyboard::shared().reloadInputViews(*this);
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && !isHidden();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (!window()) {
        focusWhenInWindow_ = true;
        return false;
    }
    focusWhenInWindow_ = false;
    auto self = shared_from_this();
    if (auto d = lockDelegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    // The keyboard shows after the field has begun editing, as on the phone.
    Keyboard::ChangeBatch batch;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBeginEditing && hasText()) {
        text_ = gfx::AttributedString();
        selection_ = {0, 0};
    } else {
        selection_ = {text_.length(), 0};
    }
    if (auto d = lockDelegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, self);
    return true;
}

bool TextField::resignFirstResponder() {
    focusWhenInWindow_ = false;
    if (!isFirstResponder()) return true;
    auto self = shared_from_this();
    if (auto d = lockDelegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    finishEditing();
    return true;
}

void TextField::forceResignFirstResponder() {
    focusWhenInWindow_ = false;
    if (!isFirstResponder()) return;
    auto self = shared_from_this();
    finishEditing();
}

void TextField::finishEditing() {
    marked_.reset();  // leaving commits the composition
    View::resignFirstResponder();
    if (!editing_) return;
    editing_ = false;
    if (auto d = lockDelegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification,
                                                  shared_from_this());
}

std::string TextField::displayedText() const {
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_.string();
    std::string bullets;
    for (std::size_t i = 0; i < text_.length(); ++i) bullets += "\u2022";
    return bullets;
}

void TextField::didTapInside() {
    becomeFirstResponder();
}

void TextField::didMoveToWindow() {
    if (focusWhenInWindow_ && window()) {
        focusWhenInWindow_ = false;
        becomeFirstResponder();
    }
}

}  // namespace ui
