/*
 * Lays out the keys as plain data and turns touches on them into edits of the served responder.
 * The list is rebuilt from the responder, page, shift state and bounds at each request, so a
 * change of state needs no cache to be refreshed. A touch records the key it begins on, and
 * lifting on the same place leads to press(), which either changes the page or shift state or
 * edits the text. serve() has to name the responder first, or typing has nowhere to go.
 */
#include "ui/KeyboardView.h"

#include <cctype>

#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/Window.h"

namespace ui {
namespace {

// The digit pad: three columns of four rows inside a margin.
std::vector<KeyboardKey> digitPadKeys(bool decimal, Size size) {
    // Margins and gaps come off first, then the rest is shared out. At 320 by 216 a key is about
    // 98.7 wide and 46.5 high, so "5" (index 4: column 1, row 1) lies at about x 110.7, y 58.5.
    const double gap = 6, pad = 6;
    const double w = (size.width - 2 * pad - 2 * gap) / 3;
    const double h = (size.height - 2 * pad - 3 * gap) / 4;
    const char* labels[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"};
    std::vector<KeyboardKey> keys;
    for (int i = 0; i < 12; ++i) {
        if (i == 9 && !decimal) continue;  // a blank place, as the platform's number pad has
        KeyboardKey key;
        key.frame = {pad + (i % 3) * (w + gap), pad + (i / 3) * (h + gap), w, h};
        key.label = labels[i];
        key.fontSize = 24;
        // Delete carries no text, since press() acts on its action alone.
        if (i == 11) {
            key.action = KeyboardKeyAction::Delete;
            key.dark = true;
        } else {
            key.text = key.label;
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

// Works byte by byte, which suits the single-byte letters it is given. The cast to unsigned char
// is needed because toupper is undefined for other negative values.
std::string capital(const std::string& letter) {
    std::string out = letter;
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The action stays at its default, Type. Label and text start out equal; a caller that wants them
// to differ changes one afterwards, as the space bar does.
KeyboardKey typeKey(Rect frame, const std::string& text, double fontSize) {
    KeyboardKey key;
    key.frame = frame;
    key.label = text;
    key.text = text;
    key.fontSize = fontSize;
    return key;
}

// Text is left empty: what such a key does hangs on its action, and Return's newline is supplied
// by press().
KeyboardKey functionKey(Rect frame, std::string label, KeyboardKeyAction action, double fontSize) {
    KeyboardKey key;
    key.frame = frame;
    key.label = std::move(label);
    key.action = action;
    key.dark = true;
    key.fontSize = fontSize;
    return key;
}

// The text keyboard: three rows of ten, nine and seven keys (the third between shift and
// delete; on the other pages between the page switch and delete), and a bottom row of the
// page switch, the globe, the space bar and Return.
std::vector<KeyboardKey> textKeys(KeyboardPage page, bool shifted, const std::string& returnTitle,
                                  Size size) {
    using Rows = std::vector<std::vector<std::string>>;
    static const Rows letters = {
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
        {"z", "x", "c", "v", "b", "n", "m"},
    };
    static const Rows digits = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
        {"-", "/", "：", "；", "（", "）", "¥", "@", "“", "”"},
        {"。", "，", "、", "？", "！", "."},
    };
    static const Rows symbols = {
        {"[", "]", "{", "}", "#", "%", "^", "*", "+", "="},
        {"_", "\\", "|", "~", "<", ">", "€", "£", "$", "•"},
        {"…", ",", "?", "!", "'", "\""},
    };
    const Rows& rows = page == KeyboardPage::Letters  ? letters
                       : page == KeyboardPage::Digits ? digits
                                                      : symbols;
    // Key width comes from a full row of ten, and the height from four rows with 4 points left at
    // the bottom. At 320 by 216 a key is 26 by 41.5, rows start at y 10, 63.5, 117 and 170.5, and
    // the last ends at 212.
    const double side = 3, gap = 6, top = 10, rowGap = 12;
    const double keyW = (size.width - 2 * side - 9 * gap) / 10;
    const double keyH = (size.height - top - 4 - 3 * rowGap) / 4;
    const double wide = keyW * 1.3;
    std::vector<KeyboardKey> keys;
    for (std::size_t row = 0; row < 3; ++row) {
        const auto& labels = rows[row];
        const double n = static_cast<double>(labels.size());
        const double y = top + row * (keyH + rowGap);
        if (row == 2 && page != KeyboardPage::Letters) {
            // The signs of the third row share what the page switch and delete leave.
            const double width = (size.width - 2 * side - 2 * wide - 2 * gap - (n - 1) * gap) / n;
            for (std::size_t i = 0; i < labels.size(); ++i)
                keys.push_back(
                    typeKey({side + wide + gap + i * (width + gap), y, width, keyH}, labels[i], 22));
        } else {
            // Shorter rows keep the key width and are centred: at width 320 ten keys start at x 3,
            // nine at 19 and seven at 51, which leaves room for shift and delete beside the seven.
            const double rowW = n * keyW + (n - 1) * gap;
            const double start = (size.width - rowW) / 2;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                auto key = typeKey({start + i * (keyW + gap), y, keyW, keyH}, labels[i], 22);
                // Label and text change together, so the key shows what it will type.
                if (shifted && page == KeyboardPage::Letters) key.label = key.text = capital(labels[i]);
                keys.push_back(std::move(key));
            }
        }
        if (row == 2) {
            if (page == KeyboardPage::Letters) {
                auto shift = functionKey({side, y, wide, keyH}, "⇧", KeyboardKeyAction::Shift, 18);
                shift.dark = !shifted;  // lit while the next letter is a capital
                keys.push_back(std::move(shift));
            } else if (page == KeyboardPage::Digits) {
                keys.push_back(functionKey({side, y, wide, keyH}, "#+=", KeyboardKeyAction::ShowSymbols, 16));
            } else {
                keys.push_back(functionKey({side, y, wide, keyH}, "123", KeyboardKeyAction::ShowDigits, 16));
            }
            keys.push_back(
                functionKey({size.width - side - wide, y, wide, keyH}, "⌫", KeyboardKeyAction::Delete, 18));
        }
    }
    const double y = top + 3 * (keyH + rowGap);
    const double small = keyW * 1.3, ret = keyW * 2.4;
    if (page == KeyboardPage::Letters)
        keys.push_back(functionKey({side, y, small, keyH}, "123", KeyboardKeyAction::ShowDigits, 16));
    else
        keys.push_back(functionKey({side, y, small, keyH}, "ABC", KeyboardKeyAction::ShowLetters, 16));
    keys.push_back(
        functionKey({side + small + gap, y, small, keyH}, "🌐", KeyboardKeyAction::NextInputMode, 16));
    // The space bar takes what is left between the globe and Return: at width 320 it runs from x
    // 82.6 to 248.6, one gap before Return at 254.6.
    const double spaceX = side + 2 * (small + gap);
    const double retX = size.width - side - ret;
    auto space = typeKey({spaceX, y, retX - gap - spaceX, keyH}, " ", 16);
    // Only the label is replaced; the key still types a single space.
    space.label = "空格";
    keys.push_back(std::move(space));
    keys.push_back(functionKey({retX, y, ret, keyH}, returnTitle, KeyboardKeyAction::Return, 16));
    return keys;
}

}  // namespace

// A null responder is allowed: the cast then yields null, as it does for a view that is not a
// TextField, and the text keyboard is chosen.
KeyboardKind keyboardKindFor(const View* responder) {
    const auto* field = dynamic_cast<const TextField*>(responder);
    if (!field) return KeyboardKind::Text;
    switch (field->keyboardType) {
        case KeyboardType::NumberPad:
        case KeyboardType::PhonePad:
            return KeyboardKind::DigitPad;
        case KeyboardType::DecimalPad:
            return KeyboardKind::DecimalPad;
        default:
            return KeyboardKind::Text;
    }
}

std::string returnKeyTitle(const View* responder) {
    const auto* field = dynamic_cast<const TextField*>(responder);
    if (!field) return "换行";
    switch (field->returnKeyType) {
        case ReturnKeyType::Go:
            return "前往";
        case ReturnKeyType::Next:
            return "下一项";
        case ReturnKeyType::Search:
        case ReturnKeyType::Google:
        case ReturnKeyType::Yahoo:
            return "搜索";
        case ReturnKeyType::Send:
            return "发送";
        case ReturnKeyType::Done:
            return "完成";
        case ReturnKeyType::Join:
            return "加入";
        case ReturnKeyType::Continue:
            return "继续";
        default:
            return "换行";
    }
}

// The pads ignore page, shift and title, and so have no Return key or page switch.
std::vector<KeyboardKey> keyboardKeys(KeyboardKind kind, KeyboardPage page, bool shifted,
                                      const std::string& returnTitle, Size size) {
    switch (kind) {
        case KeyboardKind::DigitPad:
            return digitPadKeys(false, size);
        case KeyboardKind::DecimalPad:
            return digitPadKeys(true, size);
        case KeyboardKind::Text:
            break;
    }
    return textKeys(page, shifted, returnTitle, size);
}

KeyboardView::KeyboardView(Rect frame) : View(frame) {}

void KeyboardView::serve(const std::shared_ptr<View>& responder) {
    // Keyboard::apply() calls this each time it shows the keys, reloads included. Returning early
    // for the same responder keeps the member's page and shift state.
    if (responder_.lock() == responder) return;
    responder_ = responder;
    page_ = KeyboardPage::Letters;
    shifted_ = false;
    // A finger still down from the previous responder must not type into the new one.
    pressed_.reset();
}

std::vector<KeyboardKey> KeyboardView::keys() const {
    auto served = responder();
    return keyboardKeys(keyboardKindFor(served.get()), page_, shifted_, returnKeyTitle(served.get()),
                        bounds().size);
}

std::optional<KeyboardKey> KeyboardView::keyAt(Point point) const {
    for (const auto& key : keys())
        if (key.frame.contains(point)) return key;
    return std::nullopt;
}

void KeyboardView::press(const KeyboardKey& key) {
    // Editing may run code that makes the keyboard drop this view, and shifted_ is still read
    // afterwards, so the view holds itself until the end.
    auto self = sharedFrom(this);
    switch (key.action) {
        case KeyboardKeyAction::Shift:
            // A second tap takes the shift back.
            shifted_ = !shifted_;
            return;
        case KeyboardKeyAction::ShowDigits:
            page_ = KeyboardPage::Digits;
            return;
        case KeyboardKeyAction::ShowSymbols:
            page_ = KeyboardPage::Symbols;
            return;
        case KeyboardKeyAction::ShowLetters:
            page_ = KeyboardPage::Letters;
            return;
        case KeyboardKeyAction::NextInputMode:
            // One keyboard is set up on this machine: the globe leads back to it.
            return;
        case KeyboardKeyAction::Type:
        case KeyboardKeyAction::Delete:
        case KeyboardKeyAction::Return:
            break;
    }
    auto served = responder();
    auto window = served ? served->window() : nullptr;
    // Only while the window's keys go to the responder: under an alert they go nowhere.
    auto input = window ? keyInput(*window) : nullptr;
    // The window's input must be the served view itself. The cast brings both pointers to the same
    // type, since a view's TextInput part may lie at another address. A responder that is gone or
    // has no window also ends here.
    if (!input || dynamic_cast<View*>(input.get()) != served.get()) return;
    if (key.action == KeyboardKeyAction::Delete) {
        input->deleteBackward();
    } else if (key.action == KeyboardKeyAction::Return) {
        input->insertText("\n");
    } else {
        // Shift survives typing on the other pages: shift, "123", "1", "ABC", "q" gives "1Q", and
        // only then is it cleared.
        input->insertText(key.text);
        // A capital is for one letter.
        if (shifted_ && page_ == KeyboardPage::Letters) shifted_ = false;
    }
}

// Answers with the view itself without asking subviews. Hidden, disabled or nearly transparent, it
// lets the touch pass.
std::shared_ptr<View> KeyboardView::hitTest(Point point) {
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || !pointInside(point)) return nullptr;
    return sharedFrom(this);
}

void KeyboardView::touchesBegan(const Touch& touch) {
    // Empty when the finger lands in a gap, so that touch types nothing even if it lifts on a key.
    pressed_ = keyAt(touch.locationIn(*this));
}

void KeyboardView::touchesEnded(const Touch& touch) {
    // The key types when the finger lifts on the key it went down on.
    auto pressed = std::move(pressed_);
    // Moving from an optional leaves it engaged, so it has to be emptied explicitly. This happens
    // before press(), whose edits may call back into this view.
    pressed_.reset();
    if (!pressed) return;
    auto lifted = keyAt(touch.locationIn(*this));
    // Keys are matched by frame, as the list was rebuilt since the touch began. A finger that slid
    // to a neighbouring key types neither.
    if (lifted && lifted->frame == pressed->frame) press(*lifted);
}

void KeyboardView::touchesCancelled(const Touch&) {
    // Forgetting the key keeps an interrupted touch from typing.
    pressed_.reset();
}

}  // namespace ui
