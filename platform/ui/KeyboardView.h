// The platform's own keyboard, as the member sees and touches it. Its keys are data
// (`KeyboardKey`: where a key lies, what it shows, what it does), laid out by one function
// that the renderer draws from and the view's touches are matched against, so a key types
// where it is drawn and a touch anywhere on the keyboard stays on it. The keyboard
// (ui::Keyboard) shows this view for a text input that brings no input view of its own.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

// What a key does when the finger lifts on it.
enum class KeyboardKeyAction {
    Type,           // types the key's text (a letter, a digit, a sign, the space)
    Delete,         // the character before the caret goes
    Return,         // the Return key ("\n")
    Shift,          // the next letter is a capital
    ShowDigits,     // the page of digits and punctuation ("123")
    ShowSymbols,    // the page of further signs ("#+=")
    ShowLetters,    // back to the letters ("ABC")
    NextInputMode,  // the globe: the next keyboard the member set up
};

struct KeyboardKey {
    Rect frame;  // in the keyboard view's bounds
    std::string label;
    KeyboardKeyAction action = KeyboardKeyAction::Type;
    std::string text;   // what a Type key types
    bool dark = false;  // function keys are drawn darker
    double fontSize = 22;
};

// Which keyboard a responder asks for: a text field on a number or phone pad gets the digit
// pad, one on a decimal pad the digit pad with the decimal point; everything else the letters.
enum class KeyboardKind { Text, DigitPad, DecimalPad };
// The pages of the text keyboard, behind its switch keys.
enum class KeyboardPage { Letters, Digits, Symbols };

KeyboardKind keyboardKindFor(const View* responder);
// The Return key's title for the responder's return key type ("换行" unless it names one).
std::string returnKeyTitle(const View* responder);
// The keys of a `kind` keyboard showing `page` (shifted: capitals) in a key area of `size`
// (the keyboard without its accessory bar), with Return titled `returnTitle`.
std::vector<KeyboardKey> keyboardKeys(KeyboardKind kind, KeyboardPage page, bool shifted,
                                      const std::string& returnTitle, Size size);

class KeyboardView : public View {
public:
    explicit KeyboardView(Rect frame = {});
    std::string className() const override { return "KeyboardView"; }

    // The responder whose keys these are: a new one starts on the letters, unshifted.
    void serve(const std::shared_ptr<View>& responder);
    std::shared_ptr<View> responder() const { return responder_.lock(); }
    KeyboardKind kind() const { return keyboardKindFor(responder().get()); }
    KeyboardPage page() const { return page_; }
    bool isShifted() const { return shifted_; }

    // The keys as they stand now, in the bounds.
    std::vector<KeyboardKey> keys() const;
    // The key at `point` (bounds), if any: the gaps between keys belong to none.
    std::optional<KeyboardKey> keyAt(Point point) const;
    // What the key does, as a finger lifting on it: typing goes to the responder while the
    // window's keys go to it (ui::Window::keyResponder; an alert over its screen holds them).
    void press(const KeyboardKey& key);

    // Every touch on the keyboard is its own, on a key or between keys: nothing behind it is touched.
    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    std::weak_ptr<View> responder_;
    KeyboardPage page_ = KeyboardPage::Letters;
    bool shifted_ = false;
    std::optional<KeyboardKey> pressed_;  // the key the finger went down on
};

}  // namespace ui
