#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"

std::string getPlainString(const gfx::AttributedString& text) {
    std::u16string out;
    const std::u16string& units = text.utf16();
    std::size_t copied = 0;
    text.enumerateRuns([&](gfx::Range range, const gfx::TextAttributes& attributes) {
        if (!attributes.attachment) return;
        auto face = EmojiTextAttachment::from(*attributes.attachment);
        if (!face || !face->emojiTag) return;
        out.append(units, copied, range.location - copied);
        out += gfx::utf8ToUtf16(*face->emojiTag);
        copied = range.end();
    });
    out.append(units, copied, std::u16string::npos);
    return gfx::utf16ToUtf8(out);
}
