/*
 * Turns bracketed face names into inline pictures for a label, and separately finds the first
 * marked-off piece of a text. The label text is built in two passes. The first rewrites the UTF-16
 * text with one U+FFFC for each recognised face and records where it stands; the second joins the
 * plain runs and the pictures in order. Positions are counted in UTF-16 units throughout.
 */
#include <unordered_map>
#include <vector>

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
            // A later opening mark replaces the earlier one, so "[a[b]" with bracket marks yields
            // "[b]" at range {2, 3}.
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
    // The scan compares single units, so an empty mark or one that needs a surrogate pair is
    // refused.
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
    const std::u16string source = gfx::utf8ToUtf16(text);
    // One pass that does what scanning again from the last search position after each
    // face would: a face's "[" is gone once it is a picture, so the "[" before it opens
    // the next name, and a name that is no face forgets every "[" before its "]".
    std::u16string units;  // the label's text so far, pictures as U+FFFC
    units.reserve(source.size());
    std::vector<std::size_t> opens;
    std::vector<std::pair<std::size_t, const EmojiModel*>> faces;
    for (char16_t c : source) {
        // A "]" with no open "[" before it falls through and is copied as ordinary text.
        if (c == u']' && !opens.empty()) {
            const std::size_t start = opens.back();
            units.push_back(c);
            // The looked-up name runs from the latest "[" through the "]" just pushed, both
            // brackets included.
            const EmojiModel* face = EmojiPackageManager::faceNamed(std::u16string_view(units).substr(start));
            if (face) {
                // Only the innermost "[" is used up; earlier ones stay open and can still pair
                // with a later "]".
                opens.pop_back();
                while (!faces.empty() && faces.back().first >= start) faces.pop_back();
                // If "[x]" is a face, "hi[x]" shrinks from 5 units to 2, the placeholder makes it
                // 3, and the face is recorded at 2.
                units.resize(start);
                units.push_back(u'\uFFFC');
                faces.emplace_back(start, face);
            } else {
                opens.clear();
            }
            continue;
        }
        if (c == u'[') opens.push_back(units.size());
        units.push_back(c);
    }

    // Labels are for display only: the pictures carry no name.
    const gfx::Rect bounds = emojiBounds(font);
    // Keyed by model, so a face that occurs several times has its attachment built once.
    std::unordered_map<const EmojiModel*, gfx::AttributedString> pictures;
    const gfx::TextAttributes none;
    const std::u16string_view all(units);
    gfx::AttributedString out;
    // Each face adds at most a plain run and a picture, and the tail adds one more: 3 faces make
    // up to 7 pieces.
    out.reserve(units.size(), 2 * faces.size() + 1);
    std::size_t copied = 0;
    // Faces are stored in rising position, so one forward walk is enough.
    for (const auto& [at, face] : faces) {
        auto picture = pictures.find(face);
        if (picture == pictures.end()) {
            picture = pictures
                          .emplace(face, gfx::AttributedString::withAttachment(
                                             gfx::TextAttachment{face->pngImage, bounds, ""}))
                          .first;
        }
        out.append(all.substr(copied, at - copied), none);
        out.append(picture->second);
        // Steps over the placeholder, whose place the picture has taken.
        copied = at + 1;
    }
    out.append(all.substr(copied), none);
    return out;
}

void setEmojiText(ui::Label& label, std::string_view text) {
    label.setAttributedText(emojiLabelText(text, label.font()));
}
