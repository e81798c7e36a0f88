// The inline picture of a face in editable text. It remembers the bracketed name it
// stands for (`emojiTag`), so that the text can be written back as plain face text.
// On the platform's attachment the tag travels as the attachment's name; an
// attachment without a name is a plain picture. Plain values; any thread.
#pragma once

#include <optional>
#include <string>

#include "Reusable/Base/EmojiModel.h"
#include "graphics/AttributedString.h"
#include "graphics/Font.h"

struct EmojiTextAttachment {
    std::optional<std::string> emojiTag;
    gfx::ImagePtr image;
    gfx::Rect bounds;

    // A face's attachment for text in `font`: a square of one line height whose
    // bottom lies 4 points below the baseline.
    static EmojiTextAttachment forFace(const EmojiModel& face, const gfx::Font& font);
    // The face attachment carried by a platform attachment, when it has a tag.
    static std::optional<EmojiTextAttachment> from(const gfx::TextAttachment& attachment);

    gfx::TextAttachment textAttachment() const;
    // One attachment character with the font attribute over it.
    gfx::AttributedString attributedString(const gfx::Font& font) const;
};

// The bounds every face picture gets in text of `font`.
gfx::Rect emojiBounds(const gfx::Font& font);
