#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/UILabel+Emoji.h"

namespace {

std::optional<std::pair<std::string, fnd::text::Range>> scanUtf16(char16_t open, char16_t close,
                                                                  std::u16string_view text,
                                                                  std::size_t from) {
    std::optional<std::size_t> start;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == open) {
            start = i;
        } else if (text[i] == close && start) {
            std::size_t length = i - *start + 1;
            return std::pair{
                fnd::text::toUtf8(text.substr(*start, length)),
                fnd::text::Range{static_cast<std::int64_t>(*start), static_cast<std::int64_t>(length)}};
        }
    }
    return std::nullopt;
}

std::optional<char16_t> oneUnit(std::string_view mark) {
    std::u16string u = fnd::text::toUtf16(mark);
    if (u.size() != 1) return std::nullopt;
    return u[0];
}

}  // namespace

std::optional<std::pair<std::string, fnd::text::Range>> scanEnclosedText(std::string_view open,
                                                                         std::string_view close,
                                                                         std::string_view text) {
    auto o = oneUnit(open);
    auto c = oneUnit(close);
    if (!o || !c) return std::nullopt;
    return scanUtf16(*o, *c, fnd::text::toUtf16(text), 0);
}

gfx::AttributedString emojiLabelText(std::string_view text, const gfx::Font& font) {
    gfx::AttributedString out(text);
    std::size_t position = 0;
    for (;;) {
        auto found = scanUtf16(u'[', u']', out.utf16(), position);
        if (!found) break;
        auto range = gfx::Range{static_cast<std::size_t>(found->second.location),
                                static_cast<std::size_t>(found->second.length)};
        if (auto face = EmojiPackageManager::emojiForName(found->first)) {
            // Labels are for display only: the picture carries no name.
            gfx::TextAttachment picture{face->pngImage, emojiBounds(font), ""};
            out.replaceCharacters(range, gfx::AttributedString::withAttachment(picture));
        } else {
            position = range.end();
        }
    }
    return out;
}

void setEmojiText(ui::Label& label, std::string_view text) {
    label.setAttributedText(emojiLabelText(text, label.font()));
}
