// What the text field and the text view share as views: the edited text with its
// font, colour and alignment, the keyboard kinds, marked text, the input views and
// the focus sequence (asked to focus before it is in a window, an input takes the
// focus once it joins one). Each input answers what differs between them through
// the hooks below: its delegate's questions, what it tells when editing begins or
// ends or the member changes the text, and how it stores a composition's text.
// Made for ui::Control and ui::ScrollView (instantiated in TextEditing.cpp).
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "ui/TextInput.h"
#include "ui/View.h"

namespace ui {

template <class Base>
class TextEditing : public Base, public TextInput, public InputViewProvider {
public:
    // --- content ---------------------------------------------------------------
    std::string text() const { return content_.text.string(); }
    const gfx::AttributedString& attributedText() const { return content_.text; }
    bool hasText() const override { return !content_.text.empty(); }

    // --- appearance (font, colour and alignment apply to the whole text) -----------
    const gfx::Font& font() const { return font_; }
    const std::optional<Color>& textColor() const { return textColor_; }
    gfx::TextAlignment textAlignment() const { return alignment_; }

    // --- keyboard ----------------------------------------------------------------
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    // The Return key is refused while the text is empty.
    bool enablesReturnKeyAutomatically = false;

    // --- editing -----------------------------------------------------------------
    bool isEditing() const { return editing_; }
    gfx::Range selectedRange() const override { return content_.selection; }
    std::optional<gfx::Range> markedTextRange() const override { return content_.marked; }
    void setMarkedText(const std::string& text, gfx::Range selectedRange) override;
    void unmarkText() override;

    // --- input views -------------------------------------------------------------
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }
    void reloadInputViews();
    int reloadInputViewsCount() const { return reloadCount_; }

    // --- focus -------------------------------------------------------------------
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void forceResignFirstResponder() override;

protected:
    TextEditing(Rect frame, gfx::Font font) : Base(frame), font_(std::move(font)) {}

    void didMoveToWindow() override;
    // The input's font, colour (black when unset) and alignment as text attributes.
    gfx::TextAttributes baseAttributes() const;

    detail::EditableText content_;
    gfx::Font font_;
    std::optional<Color> textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    bool editing_ = false;

private:
    // The delegate's answers; true without a delegate.
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual bool askChange(gfx::Range range, const std::string& replacement) = 0;
    // After editing began (the input is first responder) or ended; the input tells its
    // delegate and listeners.
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;
    // After an accepted edit by the member.
    virtual void didChangeByUser() = 0;
    // Puts a composition's `text` in place of `range`, styled as the input styles typing.
    virtual void replaceWithMarked(gfx::Range range, const std::string& text) = 0;

    void finishEditing();

    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    int reloadCount_ = 0;
    bool focusWhenInWindow_ = false;
};

}  // namespace ui
