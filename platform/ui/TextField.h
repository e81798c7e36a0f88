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
#include "ui/TextEditing.h"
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

extern template class TextEditing<Control>;

// The clear button at a field's right end: shown (and touchable) while the field's
// clearButtonMode and text call for it; a tap clears the field as tapClearButton does.
class TextFieldClearButton : public Control {
public:
    using Control::Control;
    std::string className() const override { return "TextFieldClearButton"; }
    static constexpr double kWidth = 28;
    static constexpr double kDiameter = 16;

protected:
    void didTapInside() override;
};

class TextField : public TextEditing<Control> {
public:
    explicit TextField(Rect frame = {});
    std::string className() const override { return "TextField"; }

    // --- content ---------------------------------------------------------------
    // The caret moves to the end; no events.
    void setText(std::string_view text);
    void setAttributedText(gfx::AttributedString text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // The attributed placeholder when set, else the placeholder in the placeholder grey.
    gfx::AttributedString attributedPlaceholder() const;
    void setAttributedPlaceholder(std::optional<gfx::AttributedString> placeholder);
    // Whether the placeholder shows (the field is empty).
    bool isShowingPlaceholder() const { return content_.text.empty(); }

    // --- appearance --------------------------------------------------------------
    void setFont(gfx::Font font);
    void setTextColor(std::optional<Color> color);
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle = TextBorderStyle::None;

    // --- keyboard ----------------------------------------------------------------
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    bool clearsOnBeginEditing = false;
    bool isClearButtonShown() const;
    // A tap on the clear button: asks the delegate, empties the field, sends EditingChanged
    // (and the text-changed notification). False when it is not shown or the delegate refuses.
    bool tapClearButton();
    // The button itself, a subview laid out at the right end, hidden while not shown. Its
    // accessibility identifier is the field's followed by ".clear".
    const std::shared_ptr<TextFieldClearButton>& clearButton() const { return clearButton_; }
    // A view at the field's left end, vertically centred at its own size (a search field's
    // magnifier); the text starts after it. It is a subview; none by default.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    // Where the text goes: the bounds less the left view and the clear button while it shows.
    Rect textRect() const;

    // --- editing ------------------------------------------------------------------
    void setSelectedRange(gfx::Range range);
    void selectAll() override;
    // "\n" is the Return key: it goes to the delegate's shouldReturn, never into the text.
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- focus --------------------------------------------------------------------------
    // Asked before the field is in a window (a screen focusing it while it builds
    // itself), it answers false and takes the focus once it joins one.
    bool canBecomeFirstResponder() const override;

    // The text, bullets when secure, else the placeholder.
    std::string displayedText() const override;

    void layoutSubviews() override;

protected:
    void setUp() override;
    void didTapInside() override;

private:
    void restyle();
    void replace(gfx::Range range, const std::string& replacement);
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    bool askChange(gfx::Range range, const std::string& replacement) override;
    void didBeginEditing() override;
    void didEndEditing() override;
    void didChangeByUser() override;
    void replaceWithMarked(gfx::Range range, const std::string& text) override { replace(range, text); }
    std::shared_ptr<TextFieldDelegate> lockDelegate() const { return delegate_.lock(); }

    std::string placeholder_;
    std::optional<gfx::AttributedString> attributedPlaceholder_;
    bool secure_ = false;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<TextFieldClearButton> clearButton_;
    std::shared_ptr<View> leftView_;
};

}  // namespace ui
