/*
 * Tests record texts by their bytes and builds styled strings, keeping no state between calls.
 */
#include "ViewControllers/RecordRows/RecordText.h"

#include <algorithm>
#include <string>

#include "graphics/Font.h"

namespace recordrows {

bool blank(std::string_view text) {
    // An empty text is blank too, as all_of holds for no characters; the range from '\t' to '\r'
    // takes in the line breaks.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool isWebAddress(std::string_view text) {
    // Searching from position 0 makes rfind a prefix test, so an address further inside the text
    // does not count.
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

gfx::AttributedString styledText(std::string_view text, double size, std::string_view hex,
                                 std::optional<gfx::TextAlignment> alignment) {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(size);
    attributes.foregroundColor = gfx::Color::fromHex(std::string(hex));
    if (alignment) attributes.paragraphStyle = gfx::ParagraphStyle{*alignment};
    return gfx::AttributedString(text, attributes);
}

}  // namespace recordrows
