/*
 * Checks the conversions between face names in brackets and pictures in text, in both directions.
 * A scanner and a pattern find the names, and labels and attributed texts swap the known ones for
 * attachments. Attachments that carry the name as a tag can be written back as text, while a
 * label's untagged ones cannot. Text view editing and the removal of system emoji build on the
 * same distinction between names, pictures and characters.
 */
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"
#include "Reusable/Base/String+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UILabel+Emoji.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "foundation/NotificationCenter.h"

namespace {

// An attachment shows up in string() as this character: three bytes in UTF-8, but a single unit in
// the ranges and positions used below.
const std::string kObject = "\xEF\xBF\xBC";  // U+FFFC

// An unknown name fails the test but does not stop it, since a function returning a value can't
// use ASSERT; the caller goes on with an empty face.
EmojiModel face(const char* name) {
    auto found = EmojiPackageManager::emojiForName(name);
    EXPECT_TRUE(found) << name;
    return found.value_or(EmojiModel());
}

// Lists the tags in text order, with nullopt for a picture that has none, so that untagged
// pictures are still counted.
std::vector<std::optional<std::string>> attachmentNames(const gfx::AttributedString& text) {
    std::vector<std::optional<std::string>> out;
    text.enumerateAttachments([&](std::size_t, const gfx::TextAttachment& a) {
        out.push_back(a.name.empty() ? std::nullopt : std::optional(a.name));
    });
    return out;
}

}  // namespace

TEST(FaceScanner, EnclosedText) {
    struct Case {
        std::string text;
        std::optional<std::string> found;
        std::int64_t location;
        std::int64_t length;
    };
    // The match runs from the last opening bracket before the first closing one that follows it:
    // in "[a[b]c]" that is "[b]" at 2, and in "a]b[c]" the early "]" is passed over. Ranges count
    // UTF-16 units, so the emoji in front moves "[微笑]" to 2, not to 1 or to its byte offset 4.
    const Case cases[] = {
        {"[a[b]c]", "[b]", 2, 3},     {"a]b[c]", "[c]", 3, 3},      {"[]", "[]", 0, 2},
        {"abc[", std::nullopt, 0, 0}, {"[abc", std::nullopt, 0, 0}, {"", std::nullopt, 0, 0},
        {"😀[微笑]", "[微笑]", 2, 4},
    };
    for (const auto& c : cases) {
        auto r = scanEnclosedText("[", "]", c.text);
        ASSERT_EQ(r.has_value(), c.found.has_value()) << c.text;
        if (!r) continue;
        EXPECT_EQ(r->first, *c.found) << c.text;
        EXPECT_EQ(r->second, (fnd::text::Range{c.location, c.length})) << c.text;
    }
}

using FaceText = BundleTest;

TEST_F(FaceText, LabelShowsKnownFacesAsUntaggedPictures) {
    ui::Label label;
    label.setFont(gfx::Font::systemFont(15));
    // An unknown name stays as text, and the lone "[" doesn't swallow the face after it, because
    // the nearer bracket starts the name.
    setEmojiText(label, "[不是][微笑][大哭] [ x[微笑]");
    ASSERT_TRUE(label.attributedText());
    const auto& text = *label.attributedText();
    EXPECT_EQ(text.string(), "[不是]" + kObject + kObject + " [ x" + kObject);
    EXPECT_EQ(attachmentNames(text).size(), 3u);
    for (const auto& n : attachmentNames(text)) EXPECT_FALSE(n) << "label pictures carry no tag";
    const double lineHeight = label.font().lineHeight();
    text.enumerateAttachments([&](std::size_t, const gfx::TextAttachment& a) {
        EXPECT_EQ(a.bounds, (gfx::Rect{0, -4, lineHeight, lineHeight}));
        EXPECT_TRUE(a.image);
    });
    EXPECT_EQ(getPlainString(text), text.string()) << "untagged pictures stay U+FFFC";

    setEmojiText(label, "no faces here");
    EXPECT_EQ(label.attributedText()->string(), "no faces here");
    setEmojiText(label, "[微笑");
    EXPECT_EQ(label.attributedText()->string(), "[微笑");
}

TEST_F(FaceText, PlainStringWritesTaggedFacesBack) {
    gfx::Font font = gfx::Font::systemFont(14);
    gfx::AttributedString text("a");
    // This face has a name but no picture, which shows that writing back depends on the tag and
    // not on an image.
    EmojiModel b;
    b.chs = "[b]";
    text.append(EmojiTextAttachment::forFace(b, font).attributedString(font));
    text.append(gfx::AttributedString("c"));
    text.append(gfx::AttributedString::withAttachment(gfx::TextAttachment{}));
    text.append(EmojiTextAttachment::forFace(face("[微笑]"), font).attributedString(font));
    EXPECT_EQ(getPlainString(text), "a[b]c" + kObject + "[微笑]");
    // Two equal attachments in a row can share one attribute run, so the names have to be written
    // per character, not per run.
    text.append(EmojiTextAttachment::forFace(face("[微笑]"), font).attributedString(font));
    EXPECT_EQ(getPlainString(text), "a[b]c" + kObject + "[微笑][微笑]") << "the same face twice is two faces";
}

TEST_F(FaceText, PatternCases) {
    const auto& pattern = emojiNamePattern();
    struct Case {
        std::string text;
        std::vector<std::string> matches;
    };
    // A second closing bracket belongs to the match, so "[微笑]]" is found whole and is then no
    // known face. Names of ASCII letters or digits aren't matched at all, nor are empty brackets.
    const Case cases[] = {
        {"[微笑]", {"[微笑]"}},
        {"[微笑]]", {"[微笑]]"}},
        {"[abc]", {}},
        {"[yz]", {}},
        {"[Ab]", {}},
        {"[12]", {}},
        {"[]", {}},
        {"你[好]吗[微笑]", {"[好]", "[微笑]"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& m : pattern.matches(c.text)) got.push_back(fnd::text::substring(c.text, m.range));
        EXPECT_EQ(got, c.matches) << c.text;
    }
}

TEST_F(FaceText, AttributedTextReplacesKnownFacesInPlace) {
    gfx::Font font = gfx::Font::systemFont(16);
    gfx::TextAttributes red;
    red.foregroundColor = gfx::Color::red();

    gfx::AttributedString text("[微笑]中间[大哭]", red);
    gfx::AttributedString& same = ToolUntil::emojiAttributedText(text, font);
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(text.string(), kObject + "中间" + kObject);
    EXPECT_EQ(attachmentNames(text), (std::vector<std::optional<std::string>>{"[微笑]", "[大哭]"}));
    // The first picture takes one unit, so position 1 is already the text after it.
    EXPECT_EQ(text.attributesAt(1).foregroundColor, gfx::Color::red())
        << "the text between keeps its attributes";
    EXPECT_EQ(text.attributesAt(0).font, font);
    EXPECT_EQ(getPlainString(text), "[微笑]中间[大哭]");

    // Left alone for different reasons: a match that names no face, a name the pattern passes
    // over, and texts with nothing in them but blanks or nothing at all.
    for (std::string unchanged : {"[微笑]]", "[abc]", "[不是脸]", "   ", ""}) {
        gfx::AttributedString t(unchanged);
        ToolUntil::emojiAttributedText(t, font);
        EXPECT_EQ(t.string(), unchanged);
        EXPECT_TRUE(attachmentNames(t).empty()) << unchanged;
    }
}

TEST_F(FaceText, InsertingFacesIntoATextView) {
    auto tv = ui::make<ui::TextView>(gfx::Rect{0, 0, 200, 100});
    tv->setFont(gfx::Font::systemFont(15));
    int changes = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kTextViewTextDidChangeNotification, [&](const fnd::Notification&) { ++changes; },
        static_cast<const ui::View*>(tv.get()));

    insertEmoji(*tv, EmojiModel::deleteKey());
    EXPECT_EQ(tv->text(), "") << "delete in an empty view changes nothing";

    tv->setText("abcdef");
    // Selects "bcd". The face replaces the selection and counts as one unit, so the caret goes
    // from 1 to 2.
    tv->setSelectedRange({1, 3});
    insertEmoji(*tv, face("[微笑]"));
    EXPECT_EQ(emojiText(*tv), "a[微笑]ef");
    EXPECT_EQ(tv->selectedRange(), (gfx::Range{2, 0})) << "caret behind the face";
    // The count covers the delete in the empty view, setText and the insertion together, and just
    // one of them notifies.
    EXPECT_EQ(changes, 1);

    insertEmoji(*tv, EmojiModel::deleteKey());
    EXPECT_EQ(emojiText(*tv), "aef") << "the face goes whole";

    // A face with a code and no png goes in as the character itself. The caret is at 1 after the
    // delete, so it lands between "a" and "ef".
    json::Value charFace = {{"code", "1F600"}};
    insertEmoji(*tv, EmojiModel(std::string(), &charFace));
    // The literal is split because "e" and "f" are hexadecimal digits and would otherwise be read
    // as part of the \x80 escape.
    EXPECT_EQ(emojiText(*tv),
              "a\xF0\x9F\x98\x80"
              "ef");
}

TEST(RemoveEmoji, DropsSystemEmojiKeepsFaceNames) {
    // The thumb in the third case is followed by a skin tone, a character of its own that must go
    // with it. Face names are ordinary text and stay.
    const std::pair<std::string, std::string> cases[] = {
        {"hello", "hello"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "ab"},
        {"[微笑]\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "[微笑]"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(removeEmoji(in), out) << in;
}
