#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"

std::string getPlainString(const gfx::AttributedString& text) {
    const std::u16string& units = text.utf16();
    std::u16string out;
    out.reserve(units.size());
    std::size_t copied = 0;
    text.enumerateRuns([&](gfx::Range range, const gfx::TextAttributes& attributes) {
        if (!attributes.attachment) return;
        auto face = EmojiTextAttachment::from(*attributes.attachment);
        if (!face || !face->emojiTag) return;
        // Equal pictures side by side share one run: every attachment character in it
        // is a face of its own.
        const std::u16string tag = gfx::utf8ToUtf16(*face->emojiTag);
        for (std::size_t i = range.location; i < range.end(); ++i) {
            if (units[i] != u'\uFFFC') continue;
            out.append(units, copied, i - copied);
            out += tag;
            copied = i + 1;
        }
    });
    out.append(units, copied, std::u16string::npos);
    return gfx::utf16ToUtf8(out);
}
