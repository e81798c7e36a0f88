/*
 * Keeps the current input mode and does the text arithmetic behind the inputs: what a keyboard may
 * type, what a backward delete removes, and where the selection and marked range end up. Positions
 * are UTF-16 units, while strings come in as UTF-8 and are converted where needed. EditableText
 * changes only its own state; asking delegates and sending events is left to its callers.
 */
#include "ui/TextInput.h"

#include <algorithm>
#include <cstring>

#include "foundation/Testing.h"
#include "foundation/Text.h"

namespace ui {
namespace {

std::optional<TextInputMode>& currentMode() {
    // Allocated once and never freed, so it stays usable while other statics are destroyed. The
    // testing reset is registered on first use.
    static std::optional<TextInputMode>* mode = [] {
        auto* m = new std::optional<TextInputMode>(TextInputMode{"en-US"});
        fnd::registerTestingReset("ui.TextInputMode",
                                  [] { TextInputMode::setCurrent(TextInputMode{"en-US"}); });
        return m;
    }();
    return *mode;
}

}  // namespace

std::optional<TextInputMode> TextInputMode::current() {
    return currentMode();
}
void TextInputMode::setCurrent(std::optional<TextInputMode> mode) {
    currentMode() = std::move(mode);
}

namespace detail {

// Finds where the character before the caret begins, so that deletion takes a whole emoji: with
// "a" and a two-unit emoji, caret 3 gives 1.
std::size_t previousClusterStart(const std::u16string& text, std::size_t caret) {
    caret = std::min(caret, text.size());
    if (caret == 0) return 0;
    // Clusters never reach back past a line start, so a short window is enough
    // for long texts; 64 units hold the longest emoji sequences.
    std::size_t windowStart = caret > 64 ? caret - 64 : 0;
    std::string utf8 = gfx::utf16ToUtf8(std::u16string_view(text).substr(windowStart, caret - windowStart));
    auto clusters = fnd::text::graphemes(utf8);
    if (clusters.empty()) return caret - 1;
    std::size_t last = gfx::utf8ToUtf16(clusters.back()).size();
    // The cap keeps the result from falling before the window, whose start may have split a
    // character.
    return caret - std::min(last, caret - windowStart);
}

std::string typableText(KeyboardType keyboard, const std::string& text) {
    const char* extra = nullptr;
    switch (keyboard) {
        case KeyboardType::NumberPad:
            extra = "";
            break;
        case KeyboardType::DecimalPad:
            extra = ".";
            break;
        case KeyboardType::PhonePad:
            extra = "+*#,;-";
            break;
        default:
            return text;
    }
    std::string kept;
    for (char c : text) {
        // strchr also matches the terminating null, hence the test for it. On a phone pad "+1
        // (555)" becomes "+1555"; line breaks stay because they stand for Return.
        if ((c >= '0' && c <= '9') || c == '\n' || (c != '\0' && std::strchr(extra, c))) kept += c;
    }
    return kept;
}

// The location is limited first, so length - loc can't wrap below zero. For length 5, {3, 10}
// becomes {3, 2} and {9, 2} becomes {5, 0}.
gfx::Range clampRange(gfx::Range range, std::size_t length) {
    std::size_t loc = std::min(range.location, length);
    std::size_t len = std::min(range.length, length - loc);
    return {loc, len};
}

std::size_t utf16Length(const std::string& utf8) {
    return gfx::utf8ToUtf16(utf8).size();
}

gfx::TextAttributes inputTextAttributes(const gfx::Font& font, const std::optional<gfx::Color>& color,
                                        gfx::TextAlignment alignment) {
    gfx::TextAttributes a;
    a.font = font;
    a.foregroundColor = color.value_or(gfx::Color::black());
    gfx::ParagraphStyle p;
    p.alignment = alignment;
    a.paragraphStyle = p;
    return a;
}

void EditableText::reset(gfx::AttributedString newText) {
    text = std::move(newText);
    marked.reset();
    selection = {text.length(), 0};
}

gfx::TextAttributes EditableText::attributesBefore(std::size_t location,
                                                   const gfx::TextAttributes& whenEmpty) const {
    if (text.empty()) return whenEmpty;
    gfx::TextAttributes a = text.attributesAt(location > 0 ? location - 1 : 0);
    // Text typed after an attachment takes its style but must not become an attachment too.
    a.attachment.reset();
    return a;
}

std::optional<gfx::Range> EditableText::backwardDeletionRange() const {
    const gfx::Range range = clamped(selection);
    if (range.length > 0) return range;
    if (range.location == 0) return std::nullopt;
    const std::size_t start = previousClusterStart(text.utf16(), range.location);
    return gfx::Range{start, range.location - start};
}

// The caret lands after the replacement. The marked range is untouched, so the caller must adjust
// or clear it.
void EditableText::replace(gfx::Range range, const gfx::AttributedString& replacement) {
    text.replaceCharacters(range, replacement);
    selection = {range.location + replacement.length(), 0};
}

// A deletion inside the composition shortens it: marked {4, 3} less {6, 1} leaves {4, 2}. Removing
// all of it, or reaching past an edge, ends it.
void EditableText::didDelete(gfx::Range removed) {
    if (!marked) return;
    if (removed.location >= marked->location && removed.end() <= marked->end() &&
        marked->length > removed.length) {
        marked->length -= removed.length;
    } else {
        marked.reset();
    }
}

void EditableText::mark(std::size_t location, std::size_t length, gfx::Range inside) {
    if (length == 0) {
        marked.reset();
        return;
    }
    marked = gfx::Range{location, length};
    // `inside` counts from the start of the marked text: location 4, length 3 and inside {1, 5}
    // select {5, 2}.
    const gfx::Range within = clampRange(inside, length);
    selection = {location + within.location, within.length};
}

}  // namespace detail
}  // namespace ui
