/*
 * Turns a face entry into a value: text fields are copied, a named image is looked up, and a
 * hexadecimal code becomes a UTF-8 character.
 */
#include "Reusable/Base/EmojiModel.h"

#include <cctype>

#include "foundation/Text.h"

namespace {

std::optional<std::string> textAt(const json::Value& dict, const char* key) {
    if (!dict.is_object()) return std::nullopt;
    auto it = dict.find(key);
    if (it == dict.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A code that is no Unicode scalar value (a surrogate or past U+10FFFF) gives the
// replacement character rather than broken UTF-8.
std::string characterFor(std::uint32_t value) {
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = 0xFFFD;
    std::u16string utf16;
    if (value >= 0x10000) {
        // Builds a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
        // 0xD83D and lower ten bits 0x200 give 0xDE00.
        value -= 0x10000;
        utf16 += static_cast<char16_t>(0xD800 + (value >> 10));
        utf16 += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
        utf16 += static_cast<char16_t>(value);
    }
    return fnd::text::toUtf8(utf16);
}

}  // namespace

std::uint32_t scanHexCode(std::string_view code) {
    std::size_t i = 0;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    // The prefix is skipped only when a hex digit follows it; "0xg" is read as the digit 0 and
    // stops at the x.
    if (i + 1 < code.size() && code[i] == '0' && (code[i + 1] == 'x' || code[i + 1] == 'X') &&
        i + 2 < code.size() && std::isxdigit(static_cast<unsigned char>(code[i + 2]))) {
        i += 2;
    }
    std::uint64_t value = 0;
    for (; i < code.size() && std::isxdigit(static_cast<unsigned char>(code[i])); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Clamping on each turn keeps the next multiplication by 16 within 64 bits, however many
        // digits follow.
        if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
    }
    return static_cast<std::uint32_t>(value);
}

EmojiModel::EmojiModel(std::optional<std::string> id_, const json::Value* dict, bool deleteBtn_)
    : id(std::move(id_)), deleteBtn(deleteBtn_) {
    if (dict) {
        chs = textAt(*dict, "chs");
        png = textAt(*dict, "png");
        code = textAt(*dict, "code");
    }
    if (png) pngImage = gfx::Image::named(*png);
    // Comes after the png lookup so that the delete key's picture wins over one named by the
    // entry.
    if (deleteBtn) pngImage = gfx::Image::named("keyboard_del");
    if (code) emoji = characterFor(scanHexCode(*code));
}

EmojiModel EmojiModel::deleteKey() {
    return EmojiModel(std::string(), nullptr, true);
}
