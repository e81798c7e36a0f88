/*
 * Edits one line of text and reports each step to the delegate, the control's listeners and the
 * notification center. Edits by the member follow one path: find the range, ask through askChange,
 * store with replace, then announce with didChangeByUser. Text set in code goes straight to the
 * content and announces nothing. The clear button's visibility depends on the text, the mode and
 * the editing state, and is brought up to date during layout.
 */
#include "ui/TextField.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace ui {
TextField::TextField(Rect frame) : TextEditing(frame, gfx::Font::systemFont(17)) {}

void TextFieldClearButton::didTapInside() {
    // The strong reference keeps the field alive while its delegate and listeners run. A refused
    // or hidden clear returns false and so doesn't move the focus either.
    auto parent = superview();
    if (auto* field = dynamic_cast<TextField*>(parent.get())) {
        // A tap on the button of a field that is not being edited also starts editing it.
        if (field->tapClearButton() && !field->isFirstResponder()) field->becomeFirstResponder();
    }
}

void TextField::setUp() {
    TextEditing::setUp();
    clearButton_ = ui::make<TextFieldClearButton>();
    clearButton_->setHidden(true);
    addSubview(clearButton_);
}

void TextField::layoutSubviews() {
    TextEditing::layoutSubviews();
    const Rect b = bounds();
    if (leftView_) {
        // The view keeps its own size: one 16 high in a field 44 high sits 14 below the top.
        const Size s = leftView_->bounds().size;
        leftView_->setFrame(Rect(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height));
    }
    // Null until setUp has made the button.
    if (!clearButton_) return;
    const double width = std::min(TextFieldClearButton::kWidth, b.size.width);
    clearButton_->setFrame(Rect(b.maxX() - width, b.origin.y, width, b.size.height));
    // After setUp the button is shown or hidden only here, so code that changes the text or the
    // editing state must call setNeedsLayout.
    clearButton_->setHidden(!isClearButtonShown());
    const auto& id = accessibilityIdentifier();
    clearButton_->setAccessibilityIdentifier(id.empty() ? std::string() : id + ".clear");
}

// With bounds 200 wide, a left view of 20 and the clear button showing, the text starts 20 in and
// is 200 - 20 - 28 = 152 wide. Both steps stop at a width of zero in a narrow field.
Rect TextField::textRect() const {
    Rect r = bounds();
    if (leftView_) {
        const double left = std::min(r.size.width, leftView_->bounds().size.width);
        r.origin.x += left;
        r.size.width -= left;
    }
    if (isClearButtonShown()) r.size.width = std::max(0.0, r.size.width - TextFieldClearButton::kWidth);
    return r;
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_ == view) return;
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    // Index 0 puts it behind the clear button where the two overlap.
    if (leftView_) insertSubview(leftView_, 0);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::restyle() {
    // Empty text has nothing to style; the next insertion gets the current base attributes through
    // attributesBefore.
    if (content_.text.empty()) return;
    content_.text.addAttributes({0, content_.text.length()}, baseAttributes());
}

void TextField::setText(std::string_view text) {
    setAttributedText(gfx::AttributedString(text, baseAttributes()));
}

void TextField::setAttributedText(gfx::AttributedString text) {
    content_.reset(std::move(text));
    setNeedsDisplay();
    setNeedsLayout();  // the clear button shows with text
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    // An attributed placeholder set earlier would otherwise keep winning over the new string.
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
    // The plain string follows the attributed one, because displayedText reads only the plain one.
    // Passing none keeps that string and goes back to the default grey style.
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

// The delegate is asked only when the button shows. The text is emptied before didChangeByUser, so
// listeners already see an empty field.
bool TextField::tapClearButton() {
    if (!isClearButtonShown()) return false;
    auto self = shared_from_this();
    if (auto d = lockDelegate(); d && !d->textFieldShouldClear(*this)) return false;
    content_.reset(gfx::AttributedString());
    setNeedsDisplay();
    didChangeByUser();
    return true;
}

void TextField::setSelectedRange(gfx::Range range) {
    content_.selection = content_.clamped(range);
}

void TextField::selectAll() {
    // Ends the composition but leaves its text in the field, where the selection then covers it.
    content_.marked.reset();
    setSelectedRange({0, content_.text.length()});
}

bool TextField::shouldBeginEditing() {
    auto d = lockDelegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldEndEditing() {
    auto d = lockDelegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

bool TextField::askChange(gfx::Range range, const std::string& replacement) {
    auto d = lockDelegate();
    return !d || d->textFieldShouldChangeCharacters(*this, range, replacement);
}

// Stores an edit without asking or announcing; callers do both around it. The range is clamped
// again because it was computed before the delegate was asked, and the delegate may have shortened
// the text meanwhile. The style is read before the text changes, from the character in front of
// the range.
void TextField::replace(gfx::Range range, const std::string& replacement) {
    VELMOR_ASSERT_MAIN_THREAD();
    range = content_.clamped(range);
    const gfx::TextAttributes attrs = content_.attributesBefore(range.location, baseAttributes());
    content_.replace(range, gfx::AttributedString(replacement, attrs));
    setNeedsDisplay();
    setNeedsLayout();
}

// Called once the content is final, since the action's listeners and then the notification's
// observers read the field from here.
void TextField::didChangeByUser() {
    auto self = shared_from_this();
    setNeedsLayout();
    sendActions(ControlEvent::EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
}

void TextField::insertText(const std::string& typed) {
    auto self = shared_from_this();
    const std::string input = detail::typableText(keyboardType, typed);
    // Input that the keyboard kind filters away entirely, such as "abc" on a number pad, must not
    // delete the selection. An empty string passed in on purpose still goes on as an edit.
    if (input.empty() && !typed.empty()) return;
    // Only a lone line break counts as Return; "a\nb" is treated as a paste and becomes "a b".
    if (input == "\n") {
        if (enablesReturnKeyAutomatically && !hasText()) return;
        if (auto d = lockDelegate(); d && !d->textFieldShouldReturn(*this)) return;
        // Counted before sending, because a handler may remove itself while it runs. With no
        // listener the field keeps the focus.
        bool listens = actionCount(ControlEvent::EditingDidEndOnExit) > 0;
        sendActions(ControlEvent::EditingDidEndOnExit);
        if (listens) resignFirstResponder();
        return;
    }
    // One line: pasted line breaks become spaces.
    std::string text = input;
    std::replace(text.begin(), text.end(), '\n', ' ');
    const gfx::Range range = content_.typingRange();
    if (!askChange(range, text)) return;
    replace(range, text);
    // replace leaves the marked range alone, and it would now describe text that has been
    // replaced.
    content_.marked.reset();
    didChangeByUser();
}

void TextField::deleteBackward() {
    auto self = shared_from_this();
    // There is no range when the caret is at the start with nothing selected, and then the
    // delegate isn't asked.
    const auto range = content_.backwardDeletionRange();
    if (!range || !askChange(*range, "")) return;
    replace(*range, "");
    content_.didDelete(*range);
    didChangeByUser();
}

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && !isHidden();
}

void TextField::didBeginEditing() {
    // This clearing skips textFieldShouldClear and sends no EditingChanged. Otherwise the caret
    // goes to the end, replacing any earlier selection.
    if (clearsOnBeginEditing && hasText()) {
        content_.reset(gfx::AttributedString());
    } else {
        content_.selection = {content_.text.length(), 0};
    }
    setNeedsLayout();  // the clear button follows the editing
    if (auto d = lockDelegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification,
                                                  shared_from_this());
}

void TextField::didEndEditing() {
    // editing_ is already false here, so the coming layout hides a WhileEditing button and can
    // show an UnlessEditing one.
    setNeedsLayout();
    if (auto d = lockDelegate()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification,
                                                  shared_from_this());
}

std::string TextField::displayedText() const {
    // The placeholder is returned readable even for secure entry. Bullets are counted in UTF-16
    // units, like the selection ranges.
    if (content_.text.empty()) return placeholder_;
    if (!secure_) return content_.text.string();
    std::string bullets;
    for (std::size_t i = 0; i < content_.text.length(); ++i) bullets += "\u2022";
    return bullets;
}

void TextField::didTapInside() {
    becomeFirstResponder();
}

}  // namespace ui
