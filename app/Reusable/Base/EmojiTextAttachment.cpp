#include "Reusable/Base/EmojiTextAttachment.h"

gfx::Rect emojiBounds(const gfx::Font& font) {
    double side = font.lineHeight();
    return gfx::Rect{0, -4, side, side};
}

EmojiTextAttachment EmojiTextAttachment::forFace(const EmojiModel& face, const gfx::Font& font) {
    return EmojiTextAttachment{face.chs, face.pngImage, emojiBounds(font)};
}

std::optional<EmojiTextAttachment> EmojiTextAttachment::from(const gfx::TextAttachment& attachment) {
    if (attachment.name.empty()) return std::nullopt;
    return EmojiTextAttachment{attachment.name, attachment.image, attachment.bounds};
}

gfx::TextAttachment EmojiTextAttachment::textAttachment() const {
    return gfx::TextAttachment{image, bounds, emojiTag.value_or("")};
}

gfx::AttributedString EmojiTextAttachment::attributedString(const gfx::Font& font) const {
    gfx::TextAttributes attributes;
    attributes.font = font;
    return gfx::AttributedString::withAttachment(textAttachment(), attributes);
}
