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
    // Selects the whole text (the select-all key): what is typed next replaces it.
    virtual void selectAll() = 0;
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
// What of `text` the keyboard of that kind can type: a number pad only digits, a decimal
// pad digits and the decimal point, a phone pad digits and "+*#,;-"; the other kinds
// everything. A line break (the Return key) always passes. So letters from a hardware
// keyboard never reach a numeric field.
std::string typableText(KeyboardType keyboard, const std::string& text);
// The UTF-16 start of the grapheme cluster that ends at `caret` (an emoji ZWJ
// sequence, a flag, a letter with its marks, an attachment character).
std::size_t previousClusterStart(const std::u16string& text, std::size_t caret);
// `range` clamped to [0, length].
gfx::Range clampRange(gfx::Range range, std::size_t length);
std::size_t utf16Length(const std::string& utf8);

// The attributes of an input's own text: its font, colour (black when unset) and alignment.
gfx::TextAttributes inputTextAttributes(const gfx::Font& font, const std::optional<gfx::Color>& color,
                                        gfx::TextAlignment alignment);

// What the text field and the text view edit: the text, the selection and an input
// method's marked text, with the range arithmetic typing needs. It changes only what
// it is told to; asking the delegate, styling and telling listeners stay with the input.
struct EditableText {
    gfx::AttributedString text;
    gfx::Range selection;
    std::optional<gfx::Range> marked;

    gfx::Range clamped(gfx::Range range) const { return clampRange(range, text.length()); }
    // Text set in code: the caret goes to the end and no composition is left.
    void reset(gfx::AttributedString newText);
    // What text typed at `location` takes: the attributes of the character before it (of
    // the first one at the start), never an attachment; `whenEmpty` for an empty text.
    gfx::TextAttributes attributesBefore(std::size_t location, const gfx::TextAttributes& whenEmpty) const;
    // What typing replaces: the marked text, else the selection.
    gfx::Range typingRange() const { return clamped(marked.value_or(selection)); }
    // What deleting backward removes: the selection, else the grapheme cluster before
    // the caret; nothing at the very start.
    std::optional<gfx::Range> backwardDeletionRange() const;
    // Replaces `range` (within the text) and puts the caret after the new text.
    void replace(gfx::Range range, const gfx::AttributedString& replacement);
    // After `removed` was deleted: inside the composition it shortens it, elsewhere it
    // commits it.
    void didDelete(gfx::Range removed);
    // The `length` units at `location` are now the composition, with the selection at
    // `inside` within it; an empty composition ends it.
    void mark(std::size_t location, std::size_t length, gfx::Range inside);
};
}  // namespace detail

}  // namespace ui
