/*
 * Edits, styles and scrolls a multi-line text held in content_ together with its selection and
 * composition. Typing and deleting first work out the range, then ask the delegate, change the
 * text through apply, settle the composition and typing_, and finish in didChangeByUser, which
 * tells the delegate and the listeners. Changes made in code skip the question and
 * didChangeByUser. typing_ holds the attributes the next typed text takes, so it is refreshed when
 * the caret or the text changes.
 */
#include "ui/TextView.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "graphics/TextMeasurer.h"

namespace ui {

TextView::TextView(Rect frame) : TextEditing(frame, gfx::Font::systemFont(12)) {
    typing_ = baseAttributes();
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const Size size = bounds().size;
    gfx::TextLayoutOptions options;
    options.width = std::max(0.0, size.width - 2 * kTextInsetSide);
    options.alignment = alignment_;
    const double textHeight =
        content_.text.empty()
            ? 0
            : gfx::TextMeasurer::shared().measure(content_.text, font_, options).size.height;
    setContentSize({size.width, textHeight + 2 * kTextInsetTop});
    if (followCaret_) {
        // Cleared at once, so one typed change scrolls one time and later layouts leave the
        // member's own scrolling alone.
        followCaret_ = false;
        if (isFirstResponder()) scrollCaretIntoView(options);
    }
}

// The caret's line is the last line of the text before it, laid out at the same width (a text
// that ends in a line break is measured with the empty line after it, where the caret stands).
void TextView::scrollCaretIntoView(const gfx::TextLayoutOptions& options) {
    const std::size_t caret = std::min(content_.selection.end(), content_.text.length());
    const double lineHeight = font_.lineHeight();
    double bottom = lineHeight;
    if (caret > 0) {
        gfx::AttributedString before = content_.text;
        before.replaceCharacters({caret, before.length() - caret}, std::string_view());
        bottom = gfx::TextMeasurer::shared().measure(before, font_, options).size.height;
    }
    const double lineTop = kTextInsetTop + std::max(0.0, bottom - lineHeight);
    const double lineBottom = kTextInsetTop + bottom;
    Point offset = contentOffset();
    const double visible = bounds().size.height;
    // With an inset of 8, a line height of 15 and text 150 high up to the caret, the line spans
    // 143 to 158; 100 visible points at offset 0 move to 158 + 8 - 100 = 66. The top is checked
    // last, so it wins when the view is too short for the whole line.
    if (lineBottom + kTextInsetTop > offset.y + visible) offset.y = lineBottom + kTextInsetTop - visible;
    if (lineTop - kTextInsetTop < offset.y) offset.y = lineTop - kTextInsetTop;
    setContentOffset(clampedOffset(offset));
}

// Changes only the attributes that are set, in the existing text and in typing_, so what is typed
// next matches.
void TextView::restyle(const gfx::TextAttributes& attributes) {
    if (!content_.text.empty()) content_.text.addAttributes({0, content_.text.length()}, attributes);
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
    // Black is written out for an unset colour; left empty, it would not replace the old colour in
    // the text.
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
    content_.reset(std::move(text));
    refreshTypingAttributes();
    setNeedsDisplay();
    setNeedsLayout();
    textDidChange();
}

void TextView::replace(gfx::Range range, const gfx::AttributedString& replacement) {
    apply(content_.clamped(range), replacement);
}

void TextView::replace(gfx::Range range, std::string_view replacement) {
    // Clamped first because both the attribute lookup and apply need a range within the text: in 5
    // units, {4, 10} becomes {4, 1}.
    range = content_.clamped(range);
    apply(range, gfx::AttributedString(replacement, content_.attributesBefore(range.location, typing_)));
}

void TextView::refreshTypingAttributes() {
    typing_ = content_.attributesBefore(content_.selection.location, baseAttributes());
}

// An unchanged range returns without telling the delegate. Otherwise typing_ is refreshed before
// the call, so the delegate sees settled state.
void TextView::moveSelection(gfx::Range range) {
    range = content_.clamped(range);
    if (range == content_.selection) return;
    content_.selection = range;
    refreshTypingAttributes();
    if (auto d = delegate_.lock()) d->textViewDidChangeSelection(*this);
}

void TextView::setSelectedRange(gfx::Range range) {
    auto self = shared_from_this();
    moveSelection(range);
}

void TextView::selectAll() {
    auto self = shared_from_this();
    // typingRange prefers the composition to the selection, so one left here would be all that the
    // next key replaces.
    content_.marked.reset();
    moveSelection({0, content_.text.length()});
}

bool TextView::shouldBeginEditing() {
    auto d = delegate_.lock();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::shouldEndEditing() {
    auto d = delegate_.lock();
    return !d || d->textViewShouldEndEditing(*this);
}

bool TextView::askChange(gfx::Range range, const std::string& replacement) {
    auto d = delegate_.lock();
    return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
}

// The shared step of each edit. It expects a range within the text and leaves the composition and
// typing_ to the caller.
void TextView::apply(gfx::Range range, const gfx::AttributedString& replacement) {
    VELMOR_ASSERT_MAIN_THREAD();
    content_.replace(range, replacement);
    setNeedsDisplay();
    setNeedsLayout();
    textDidChange();
}

void TextView::didChangeByUser() {
    // Keeps the view alive if the delegate lets go of the last other reference during its call.
    auto self = shared_from_this();
    // The member types where the caret is: the text follows it (at the next layout).
    followCaret_ = true;
    setNeedsLayout();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, self);
}

void TextView::insertText(const std::string& typed) {
    auto self = shared_from_this();
    const std::string text = detail::typableText(keyboardType, typed);
    // On a number pad "a1" goes on as "1", while "abc" leaves nothing and is dropped. Text that
    // was empty from the start passes and just removes the range.
    if (text.empty() && !typed.empty()) return;
    if (text == "\n" && enablesReturnKeyAutomatically && !hasText()) return;
    const gfx::Range range = content_.typingRange();
    if (!askChange(range, text)) return;
    // Read after the delegate has answered and put back after the edit, so the style chosen for
    // typing outlasts the change.
    gfx::TextAttributes attrs = typing_;
    apply(range, gfx::AttributedString(text, attrs));
    content_.marked.reset();
    typing_ = attrs;
    didChangeByUser();
}

void TextView::insertAttributedText(const gfx::AttributedString& text) {
    auto self = shared_from_this();
    const gfx::Range range = content_.typingRange();
    if (!askChange(range, text.string())) return;
    apply(range, text);
    content_.marked.reset();
    // The inserted text brings its own attributes, so typing goes on in the style now before the
    // caret.
    refreshTypingAttributes();
    didChangeByUser();
}

// At the very start with nothing selected there is no range, so the delegate is not asked.
// didDelete needs the removed range to shorten or commit the composition.
void TextView::deleteBackward() {
    auto self = shared_from_this();
    const auto range = content_.backwardDeletionRange();
    if (!range || !askChange(*range, "")) return;
    apply(*range, gfx::AttributedString());
    content_.didDelete(*range);
    refreshTypingAttributes();
    didChangeByUser();
}

void TextView::replaceWithMarked(gfx::Range range, const std::string& text) {
    apply(range, gfx::AttributedString(text, typing_));
}

void TextView::didBeginEditing() {
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification,
                                                  shared_from_this());
}

void TextView::didEndEditing() {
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
    // An editable view takes the focus when the touch ends, not when it begins; a read-only one
    // hands both touches to View.
    becomeFirstResponder();
}

}  // namespace ui
