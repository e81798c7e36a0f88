// Long and hostile face texts convert exactly as the conversions that replaced in
// place did; those are kept here, as they were, for reference.
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UILabel+Emoji.h"

namespace {

// The lookup rule itself, not the shared index the conversions use; each name is
// looked up once, as the rule normalises every face's name for every name it meets.
const EmojiModel* lookUp(const std::string& name) {
    static std::map<std::string, std::optional<EmojiModel>> known;
    static const std::vector<EmojiPackageModel>* packages = nullptr;
    if (packages != &EmojiPackageManager::packages()) {
        packages = &EmojiPackageManager::packages();
        known.clear();
    }
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, EmojiPackageManager::emojiForName(name, *packages)).first;
    return it->second ? &*it->second : nullptr;
}

// Every match from the last to the first, each known face replaced in place.
gfx::AttributedString referenceAttributed(gfx::AttributedString text, const gfx::Font& font) {
    std::string plain = text.string();
    if (fnd::text::trimmingWhitespaceAndNewlines(plain).empty()) return text;
    auto matches = emojiNamePattern().matches(plain);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const auto& r = it->range;
        const EmojiModel* face = lookUp(fnd::text::substring(plain, r));
        if (!face) continue;
        text.replaceCharacters(
            gfx::Range{static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length)},
            EmojiTextAttachment::forFace(*face, font).attributedString(font));
    }
    return text;
}

// Scan from the search position for the nearest "[" before the first "]"; a face is
// replaced and the search starts again at the same position, a name that is no face
// moves the position behind it.
gfx::AttributedString referenceLabel(std::string_view text, const gfx::Font& font) {
    gfx::AttributedString out(text);
    std::size_t position = 0;
    for (;;) {
        const std::u16string& units = out.utf16();
        std::optional<std::size_t> start;
        std::optional<gfx::Range> found;
        for (std::size_t i = position; i < units.size() && !found; ++i) {
            if (units[i] == u'[') {
                start = i;
            } else if (units[i] == u']' && start) {
                found = gfx::Range{*start, i - *start + 1};
            }
        }
        if (!found) break;
        const std::string name =
            fnd::text::toUtf8(std::u16string_view(units).substr(found->location, found->length));
        if (const EmojiModel* face = lookUp(name)) {
            gfx::TextAttachment picture{face->pngImage, emojiBounds(font), ""};
            out.replaceCharacters(*found, gfx::AttributedString::withAttachment(picture));
        } else {
            position = found->end();
        }
    }
    return out;
}

// Enough to see where two results part.
std::string describe(const gfx::AttributedString& text) {
    std::ostringstream out;
    out << text.length() << " units:";
    int shown = 0;
    text.enumerateRuns([&](gfx::Range r, const gfx::TextAttributes& a) {
        if (++shown > 40) return;
        out << " [" << r.location << "+" << r.length;
        if (a.attachment) out << " pic'" << a.attachment->name << "'";
        if (a.font) out << " font";
        if (a.foregroundColor) out << " colour";
        if (!a.custom.empty()) out << " link";
        out << "]";
    });
    return out.str();
}

// The text with attributes striped over it, so that run edges fall inside names,
// on brackets and between faces.
gfx::AttributedString striped(const std::string& text) {
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(13);
    gfx::AttributedString s(text, base);
    gfx::TextAttributes red;
    red.foregroundColor = gfx::Color::red();
    for (std::size_t at = 3; at < s.length(); at += 11) s.addAttributes({at, 4}, red);
    if (s.length() > 8) s.addCustomAttribute({1, 6}, gfx::kLinkAttributeName, "babyHome/7");
    return s;
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::vector<std::string> faceNames() {
    std::vector<std::string> names;
    for (const auto& face : *EmojiPackageManager::packages().front().emojis) {
        if (face.chs) names.push_back(*face.chs);
    }
    return names;
}

// Every face in turn with text, other bracketed words and system emoji between.
std::string mixedFaces(int faces) {
    const auto names = faceNames();
    const char* between[] = {"", "宝宝", " ok ", "[不是]", "😀", "]", "[", "\n", "👨‍👩‍👧", "[x]"};
    std::string out;
    for (int i = 0; i < faces; ++i) {
        out += names[static_cast<std::size_t>(i) % names.size()];
        out += between[(i * 7) % 10];
    }
    return out;
}

}  // namespace

using FaceTextLong = BundleTest;

TEST_F(FaceTextLong, BothConversionsGiveWhatReplacingInPlaceGave) {
    const gfx::Font font = gfx::Font::systemFont(15);
    const std::string cases[] = {
        mixedFaces(400),
        // Nested and unbalanced brackets.
        "[[微笑]]",
        "[[[微笑]",
        "[微笑]]]",
        "]]][微笑",
        "[微[笑]",
        "[微笑[大哭]]",
        "[a[微笑]b]",
        "[[微笑][大哭]]",
        "[x[微笑][微笑]",
        // Equal pictures side by side share one run.
        "[微笑][微笑][微笑]",
        repeat("[大哭]", 100) + "[微笑]",
        "[]][[]]",
        "[微笑",
        "微笑]",
        "][",
        repeat("[", 300) + "[微笑]" + repeat("]", 300),
        repeat("[微笑", 200) + repeat("]", 200),
        repeat("][微笑]", 300),
        // Multi-byte text, a name of a character outside the basic plane, system emoji.
        "宝宝今天[微笑]走路了𠀀[大哭]é",
        "[𠀀][😀][微笑😀][微笑]",
        "[微笑]😀[大哭]👍🏽[微笑]👨‍👩‍👧[嘻嘻]🇨🇳",
        "   ",
        "",
    };
    for (const auto& text : cases) {
        const std::string shown = text.substr(0, 60);

        gfx::AttributedString converted = striped(text);
        ToolUntil::emojiAttributedText(converted, font);
        const gfx::AttributedString expected = referenceAttributed(striped(text), font);
        EXPECT_TRUE(converted == expected)
            << shown << "\n got " << describe(converted) << "\n want " << describe(expected);
        EXPECT_EQ(getPlainString(converted), gfx::AttributedString(text).string()) << shown;

        const gfx::AttributedString label = emojiLabelText(text, font);
        const gfx::AttributedString expectedLabel = referenceLabel(text, font);
        EXPECT_TRUE(label == expectedLabel)
            << shown << "\n got " << describe(label) << "\n want " << describe(expectedLabel);
    }
}

// What the platform's text can hold that a plain text cannot: faces already pictures,
// lone surrogates and attribute runs that cut a surrogate pair.
TEST_F(FaceTextLong, AttributedTextKeepsWhatItAlreadyHeld) {
    const gfx::Font font = gfx::Font::systemFont(15);
    const auto smile = EmojiTextAttachment::forFace(*EmojiPackageManager::emojiForName("[微笑]"), font);
    gfx::TextAttributes red;
    red.foregroundColor = gfx::Color::red();

    gfx::AttributedString held = smile.attributedString(font);  // the same picture: the runs merge
    held.append(gfx::AttributedString("[微笑]a"));
    held.append(gfx::AttributedString("😀").attributedSubstring({0, 1}));  // a lone high surrogate
    held.append(gfx::AttributedString("[大哭]"));
    gfx::AttributedString cut("👶[微笑]");
    cut.addAttributes({1, 2}, red);  // colour from the pair's low half into the name

    for (const gfx::AttributedString& text : {held, cut}) {
        gfx::AttributedString converted = text;
        ToolUntil::emojiAttributedText(converted, font);
        const gfx::AttributedString expected = referenceAttributed(text, font);
        EXPECT_TRUE(converted == expected)
            << "got " << describe(converted) << "\nwant " << describe(expected);
    }
}

TEST_F(FaceTextLong, TenThousandFaces) {
    const gfx::Font font = gfx::Font::systemFont(15);
    const auto names = faceNames();
    std::string text;
    std::string shown;
    std::vector<std::string> tags;
    for (int i = 0; i < 10000; ++i) {
        const auto& name = names[static_cast<std::size_t>(i) % names.size()];
        text += name + "好";
        shown += "\uFFFC好";
        tags.push_back(name);
    }

    gfx::AttributedString converted(text);
    ToolUntil::emojiAttributedText(converted, font);
    EXPECT_EQ(converted.string(), shown);
    std::vector<std::string> got;
    converted.enumerateAttachments([&](std::size_t, const gfx::TextAttachment& a) { got.push_back(a.name); });
    EXPECT_EQ(got, tags);
    EXPECT_EQ(getPlainString(converted), text);

    const gfx::AttributedString label = emojiLabelText(text, font);
    EXPECT_EQ(label.string(), shown);
    std::size_t pictures = 0;
    label.enumerateAttachments(
        [&](std::size_t, const gfx::TextAttachment& a) { pictures += a.name.empty() && a.image ? 1 : 0; });
    EXPECT_EQ(pictures, 10000u);
}

// The reference would take minutes here; no word names a face, so nothing changes
// but the face at the end.
TEST_F(FaceTextLong, FiftyThousandWordsThatNameNoFace) {
    const gfx::Font font = gfx::Font::systemFont(15);
    const std::string words = repeat("[不是脸]", 25000) + repeat("[x]", 25000);
    const std::string text = words + "[微笑]";

    gfx::AttributedString converted(text);
    ToolUntil::emojiAttributedText(converted, font);
    gfx::AttributedString expected(words);
    expected.append(EmojiTextAttachment::forFace(*EmojiPackageManager::emojiForName("[微笑]"), font)
                        .attributedString(font));
    EXPECT_TRUE(converted == expected);

    gfx::AttributedString expectedLabel(words);
    expectedLabel.append(gfx::AttributedString::withAttachment(
        {EmojiPackageManager::emojiForName("[微笑]")->pngImage, emojiBounds(font), ""}));
    EXPECT_TRUE(emojiLabelText(text, font) == expectedLabel);
}
