// What the text inputs share: keyboard and return-key kinds, the current input
// mode (the language of the keyboard the member uses; a process-wide setting
// that tests script), the typing interface the keyboard and the test driver
// call, and the responder hooks for a custom input view and accessory bar.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graphics/AttributedString.h"

namespace ui {

class View;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};

enum class ReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall,
    Continue
};

// The keyboard the member has switched to. `primaryLanguage` is a BCP 47 tag
// ("en-US", "zh-Hans") or "emoji" for the emoji keyboard; some modes have none.
struct TextInputMode {
    std::optional<std::string> primaryLanguage;

    // None when no keyboard is set up (tests can say so); "en-US" at start and after resets.
    static std::optional<TextInputMode> current();
    static void setCurrent(std::optional<TextInputMode> mode);
    static void setCurrentPrimaryLanguage(std::string language) {
        setCurrent(TextInputMode{std::move(language)});
    }
};

// What typing reaches: the keyboard, an input method and the test driver call
// these on the first responder. Ranges are UTF-16, as the platform counts.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Replaces the marked text, else the selection, with `text` (asking the delegate first).
    virtual void insertText(const std::string& text) = 0;
    // Removes the selection, else the grapheme cluster before the caret (asking first).
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // An input method's composition: `text` replaces the marked text (or the
    // selection) and stays marked; `selectedRange` is the caret inside it.
    virtual void setMarkedText(const std::string& text, gfx::Range selectedRange) = 0;
    // Commits the composition as it stands.
    virtual void unmarkText() = 0;
    virtual std::optional<gfx::Range> markedTextRange() const = 0;
    virtual gfx::Range selectedRange() const = 0;
    std::optional<TextInputMode> textInputMode() const { return TextInputMode::current(); }
};

// A responder that shows its own input (a picker, the face keyboard) in place
// of the system keyboard, and an accessory bar above it. After changing either
// while focused, the responder calls reloadInputViews() so the keyboard follows.
class InputViewProvider {
public:
    virtual ~InputViewProvider() = default;
    virtual std::shared_ptr<View> inputView() const { return nullptr; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
};

namespace detail {
// The UTF-16 start of the grapheme cluster that ends at `caret` (an emoji ZWJ
// sequence, a flag, a letter with its marks, an attachment character).
std::size_t previousClusterStart(const std::u16string& text, std::size_t caret);
// `range` clamped to [0, length].
gfx::Range clampRange(gfx::Range range, std::size_t length);
std::size_t utf16Length(const std::string& utf8);
}  // namespace detail

}  // namespace ui
