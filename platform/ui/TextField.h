// A one-line text input: text or attributed text, placeholder, font, colour,
// alignment, secure entry, keyboard and return-key kinds, the clear button, an
// input method's marked text and the selection (UTF-16 ranges). Typing asks
// the delegate first and then sends EditingChanged; focus sends EditingDidBegin
// and EditingDidEnd; an accepted Return sends EditingDidEndOnExit (and resigns
// when something listens for it). Setting text in code sends nothing.
// Delegates are held weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "ui/Control.h"
#include "ui/TextInput.h"

namespace ui {

class TextField;

inline constexpr const char* kTextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` (UTF-16) of the current text would become `replacement` ("" for a deletion).
    virtual bool textFieldShouldChangeCharacters(TextField&, gfx::Range /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public TextInput, public InputViewProvider {
public:
    explicit TextField(Rect frame = {});
    std::string className() const override { return "TextField"; }

    // --- content ---------------------------------------------------------------
    std::string text() const { return content_.text.string(); }
    // The caret moves to the end; no events.
    void setText(std::string_view text);
    const gfx::AttributedString& attributedText() const { return content_.text; }
    void setAttributedText(gfx::AttributedString text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // The attributed placeholder when set, else the placeholder in the placeholder grey.
    gfx::AttributedString attributedPlaceholder() const;
    void setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder);
    // Whether the placeholder shows (the field is empty).
    bool isShowingPlaceholder() const { return content_.text.empty(); }

    // --- appearance (font, colour and alignment apply to the whole text) -------------
    const gfx::Font& font() const { return font_; }
    void setFont(gfx::Font font);
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle = TextBorderStyle::None;

    // --- keyboard ----------------------------------------------------------------
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    // The Return key is refused while the field is empty.
    bool enablesReturnKeyAutomatically = false;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    bool clearsOnBeginEditing = false;
    bool isClearButtonShown() const;
    // A tap on the clear button: asks the delegate, empties the field, sends EditingChanged.
    bool tapClearButton();

    // --- editing ------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    gfx::Range selectedRange() const override { return content_.selection; }
    void setSelectedRange(gfx::Range range);
    std::optional<gfx::Range> markedTextRange() const override { return content_.marked; }
    void setMarkedText(const std::string& text, gfx::Range selectedRange) override;
    void unmarkText() override;
    // "\n" is the Return key: it goes to the delegate's shouldReturn, never into the text.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !content_.text.empty(); }

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- input views ------------------------------------------------------------------
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }
    void reloadInputViews();
    int reloadInputViewsCount() const { return reloadCount_; }

    // --- focus --------------------------------------------------------------------------
    // Asked before the field is in a window (a screen focusing it while it builds
    // itself), it answers false and takes the focus once it joins one.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void forceResignFirstResponder() override;

    // The text, bullets when secure, else the placeholder.
    std::string displayedText() const override;

protected:
    void didTapInside() override;
    void didMoveToWindow() override;

private:
    gfx::TextAttributes baseAttributes() const;
    void restyle();
    bool askChange(gfx::Range range, const std::string& replacement);
    void replace(gfx::Range range, const std::string& replacement);
    void didChangeByUser();
    void finishEditing();
    std::shared_ptr<TextFieldDelegate> lockDelegate() const { return delegate_.lock(); }

    detail::EditableText content_;
    std::string placeholder_;
    std::optional<gfx::AttributedString> attributedPlaceholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    std::optional<Color> textColor_;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    bool secure_ = false;
    bool editing_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    int reloadCount_ = 0;
    bool focusWhenInWindow_ = false;
};

}  // namespace ui
