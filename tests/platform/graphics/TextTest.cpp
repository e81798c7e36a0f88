#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/ShownText.h"
#include "graphics/TextMeasurer.h"

namespace {

using gfx::AttributedString;
using gfx::Font;
using gfx::Range;
using gfx::TextAttributes;
using gfx::TextMeasurer;

const std::string kChinese =
    "今天宝宝第一次自己走路了，从客厅走到厨房，一共走了七八步，全家人都高兴坏了。奶奶说要把这一天记下来，"
    "等宝宝长大了给他看。";
const std::string kMixed =
    "Baby 今天 learned to say \"mama\" 和 \"爸爸\"! 第一次 at 8:30 am, 在 the park 里 with 奶奶 🎉";

TEST(TextMeasurer, ChineseAndMixedTextWrapToStableLineCounts) {
    auto& m = TextMeasurer::shared();
    Font font = Font::systemFont(15);
    for (const std::string& text : {kChinese, kMixed}) {
        auto narrow = m.measure(text, font, {.width = 200});
        auto wide = m.measure(text, font, {.width = 600});
        EXPECT_GT(narrow.totalLineCount, wide.totalLineCount) << text;
        EXPECT_GE(wide.totalLineCount, 1);
        EXPECT_LE(narrow.size.width, 200.0);
        // Measuring again (cached or not) gives exactly the same answer.
        m.clearCache();
        EXPECT_EQ(m.measure(text, font, {.width = 200}), narrow);
        EXPECT_NEAR(narrow.size.height, narrow.totalLineCount * font.lineHeight(), font.lineHeight() * 0.25);
    }
    // Han characters are full-width: at 15 pt, 10 of them need no more than 150 pt plus a little.
    double tenHan = m.width("一二三四五六七八九十", font);
    EXPECT_NEAR(tenHan, 150, 3);
    EXPECT_EQ(m.measure(kChinese, font, {.width = 200}).totalLineCount, m.lineCount(kChinese, font, 200));
}

TEST(TextMeasurer, MaxLinesKeepsTheFirstLinesAndSaysItTruncated) {
    auto& m = TextMeasurer::shared();
    Font font = Font::systemFont(14);
    auto full = m.measure(kChinese, font, {.width = 150});
    ASSERT_GT(full.totalLineCount, 3);
    auto three = m.measure(
        kChinese, font, {.width = 150, .maxLines = 3, .lineBreakMode = gfx::LineBreakMode::TruncatingTail});
    EXPECT_EQ(three.lineCount, 3);
    EXPECT_EQ(three.totalLineCount, full.totalLineCount);
    EXPECT_TRUE(three.truncated);
    EXPECT_LT(three.size.height, full.size.height);
    EXPECT_FALSE(m.measure("短", font, {.width = 150, .maxLines = 3}).truncated);
    EXPECT_EQ(m.measure("", font).lineCount, 1);  // an empty label still has one line's height
}

// What is drawn: the kept lines, and "…" where a truncating mode cuts the last one.
TEST(TextMeasurer, ShownTextIsTheKeptLinesWithTheEllipsisWhereCut) {
    Font font = Font::systemFont(14);
    EXPECT_EQ(
        gfx::shownText("短", font,
                       {.width = 150, .maxLines = 1, .lineBreakMode = gfx::LineBreakMode::TruncatingTail}),
        "短");
    const std::string cut = gfx::shownText(
        kChinese, font, {.width = 150, .maxLines = 1, .lineBreakMode = gfx::LineBreakMode::TruncatingTail});
    ASSERT_GT(cut.size(), std::string("…").size());
    EXPECT_TRUE(cut.ends_with("…")) << cut;
    EXPECT_TRUE(std::string(kChinese).starts_with(cut.substr(0, cut.size() - std::string("…").size())))
        << cut;
    EXPECT_EQ(cut.find('\n'), std::string::npos);
    const std::string clipped = gfx::shownText(
        kChinese, font, {.width = 150, .maxLines = 1, .lineBreakMode = gfx::LineBreakMode::WordWrapping});
    EXPECT_FALSE(clipped.ends_with("…")) << "only a truncating mode draws an ellipsis";
}

// A run that allows no line breaks moves to the next line whole instead of breaking inside.
TEST(TextMeasurer, RunWithoutLineBreaksWrapsWhole) {
    auto& m = TextMeasurer::shared();
    const Font font = Font::systemFont(15);
    const std::string head = "小树今天第一次自己坐起来了";
    const std::string tag = "#第一次#";
    AttributedString text(head + " " + tag);
    // Wide enough for the head and part of the tag, not for all of it.
    const double width = m.width(head + " #第", font) + 1;
    ASSERT_LT(width, m.width(head + " " + tag, font));
    const auto split = gfx::shownText(text, font, {.width = width});
    ASSERT_NE(split.find('\n'), std::string::npos);
    EXPECT_FALSE(split.substr(split.find('\n') + 1).starts_with(tag)) << "breaks inside the tag by default";

    const auto tagStart = gfx::utf8ToUtf16(head + " ").size();
    text.addCustomAttribute({tagStart, gfx::utf8ToUtf16(tag).size()}, gfx::kKeepTogetherAttributeName, true);
    const auto kept = gfx::shownText(text, font, {.width = width});
    ASSERT_NE(kept.find('\n'), std::string::npos);
    EXPECT_EQ(kept.substr(kept.find('\n') + 1), tag) << kept;
    EXPECT_EQ(m.measure(text, font, {.width = width}).totalLineCount, 2);
}

// Character wrapping, as comment lines use it: Chinese breaks between any two characters, a Latin
// word that fits a line moves to the next line whole, and a word wider than a line is broken
// between letters. No line gains a hyphen the text does not hold.
TEST(TextMeasurer, CharWrappingBreaksChineseAnywhereAndKeepsLatinWordsWhole) {
    auto& m = TextMeasurer::shared();
    const Font font = Font::systemFont(15);
    auto wrapped = [&](const std::string& text, double width) {
        TextAttributes charWrapping;
        charWrapping.paragraphStyle =
            gfx::ParagraphStyle{gfx::TextAlignment::Left, 0, gfx::LineBreakMode::CharWrapping};
        const AttributedString s(text, charWrapping);
        std::vector<std::string> lines;
        const std::string shown = gfx::shownText(s, font, {.width = width});
        for (std::size_t at = 0;;) {
            const auto end = shown.find('\n', at);
            lines.push_back(shown.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        // Measuring agrees with what is drawn.
        EXPECT_EQ(m.measure(s, font, {.width = width}).totalLineCount, static_cast<int>(lines.size()))
            << shown;
        return lines;
    };
    const std::string head = "今天宝宝第一次";
    const auto chinese = wrapped(kChinese, m.width(head, font) + 1);
    ASSERT_GT(chinese.size(), 1u);
    EXPECT_EQ(chinese.front(), head);

    const std::string comment = "小雨奶奶: Grandma loves you";
    const auto latin = wrapped(comment, m.width("小雨奶奶: Gra", font) + 1);
    ASSERT_GT(latin.size(), 1u);
    EXPECT_TRUE(latin[1].starts_with("Grandma")) << latin[0] << " | " << latin[1];

    const std::string longWord = "Supercalifragilisticexpialidocious";
    const auto broken = wrapped(longWord, m.width("Supercali", font) + 1);
    ASSERT_GT(broken.size(), 1u);
    std::string joined;
    for (const auto& line : broken) joined += line;
    EXPECT_EQ(joined, longWord) << "a line ends in a hyphen the text does not hold";
    for (const auto& line : latin) EXPECT_FALSE(line.ends_with("-")) << line;
}

// An attributed text in one font measures as the plain text in that font; runs in no font take the
// default one, and so does the empty line after a closing line break.
TEST(TextMeasurer, AttributedRunsTakeTheirFontsAndTheDefaultElsewhere) {
    auto& m = TextMeasurer::shared();
    const Font big = Font::systemFont(20), small = Font::systemFont(12);
    TextAttributes inBig;
    inBig.font = big;
    inBig.foregroundColor = gfx::Color::gray();
    EXPECT_EQ(m.measure(AttributedString(kChinese, inBig), small, {.width = 200}),
              m.measure(AttributedString(kChinese), big, {.width = 200}));

    AttributedString mixed("大字", inBig);
    mixed.append(AttributedString("小字"));
    const auto both = m.measure(mixed, small);
    EXPECT_NEAR(both.size.width, m.width("大字", big) + m.width("小字", small), 1);

    // Runs split by what never changes a glyph (a link, a colour) measure as one run of their font,
    // between and after runs in the default.
    AttributedString linked("小", {});
    linked.append(AttributedString("大字一", inBig));
    linked.append(AttributedString("大字二", inBig));
    linked.append(AttributedString("小字"));
    linked.addCustomAttribute({1, 3}, "link", "one");
    linked.addCustomAttribute({4, 3}, "link", "two");
    AttributedString unlinked("小");
    unlinked.append(AttributedString("大字一大字二", inBig));
    unlinked.append(AttributedString("小字"));
    EXPECT_EQ(m.measure(linked, small), m.measure(unlinked, small));
    EXPECT_NEAR(m.measure(linked, small).size.width, m.width("大字一大字二", big) + m.width("小小字", small),
                1);

    const auto closed = m.measure(AttributedString("大字\n", inBig), small);
    EXPECT_EQ(closed.totalLineCount, 2);
    EXPECT_NEAR(closed.size.height, big.lineHeight() + small.lineHeight(), 1);
}

// Line spacing adds to or takes from the gap between lines, never before the first one.
TEST(TextMeasurer, LineSpacingWidensOrTightensTheLines) {
    auto& m = TextMeasurer::shared();
    Font font = Font::systemFont(15);
    const auto plain = m.measure(kChinese, font, {.width = 200});
    ASSERT_GE(plain.totalLineCount, 3);
    const double gaps = plain.totalLineCount - 1;
    for (double spacing : {4.0, -3.5}) {
        TextAttributes spaced;
        spaced.paragraphStyle.emplace().lineSpacing = spacing;
        const auto m1 = m.measure(AttributedString(kChinese, spaced), font, {.width = 200});
        EXPECT_EQ(m1.totalLineCount, plain.totalLineCount) << spacing;
        EXPECT_NEAR(m1.size.height, plain.size.height + gaps * spacing, 0.5) << spacing;
    }
}

// A hit makes its entry the most recent; a full cache drops the least recently used one.
// Keys differ by text, font or options alone, so each part of the key is looked at.
TEST(TextMeasurer, CacheHitsRefreshAndEvictionDropsTheLeastRecentlyUsed) {
    TextMeasurer m;
    m.setCacheCapacity(3);
    Font font = Font::systemFont(15);
    auto a = [&] { return m.measure("宝宝", font); };
    auto b = [&] { return m.measure("宝宝", Font::boldSystemFont(15)); };
    auto c = [&] { return m.measure("宝宝", font, {.width = 10}); };
    auto d = [&] { return m.measure("妈妈", font); };
    auto hitsOf = [&](auto measure) {
        std::uint64_t before = m.cacheHitsForTesting();
        const auto first = measure();
        EXPECT_EQ(measure(), first);  // a hit gives what was measured
        return m.cacheHitsForTesting() - before - 1;
    };

    const auto aMetrics = a();
    b();
    c();
    EXPECT_EQ(hitsOf(a), 1u);  // a is now the most recent: b is the least
    d();                       // evicts b
    EXPECT_EQ(hitsOf(c), 1u);
    EXPECT_EQ(hitsOf(a), 1u);
    EXPECT_EQ(hitsOf(d), 1u);
    EXPECT_EQ(hitsOf(b), 0u);  // measured afresh, which evicts c (least recent of c, a, d)
    EXPECT_EQ(hitsOf(a), 1u);
    EXPECT_EQ(hitsOf(c), 0u);
    EXPECT_EQ(a(), aMetrics);

    m.clearCache();
    EXPECT_EQ(hitsOf(a), 0u);
    m.setCacheCapacity(0);
    const std::uint64_t before = m.cacheHitsForTesting();
    a();
    a();
    EXPECT_EQ(m.cacheHitsForTesting(), before);
}

TEST(Font, PlatformNamesMapToInstalledFacesWithTheirWeight) {
    Font light = Font::named("HelveticaNeue-light", 16);
    EXPECT_EQ(light.family(), "Noto Sans CJK SC");
    EXPECT_EQ(light.weight(), gfx::FontWeight::Light);
    EXPECT_EQ(light.name(), "HelveticaNeue-light");
    EXPECT_EQ(Font::named("PingFangSC-Medium", 12).weight(), gfx::FontWeight::Medium);
    Font sys = Font::systemFont(18);
    EXPECT_GT(sys.ascender(), 0);
    EXPECT_LT(sys.descender(), 0);
    EXPECT_NEAR(sys.lineHeight(), sys.ascender() - sys.descender(), 1e-9);
    EXPECT_NEAR(Font::systemFont(36).lineHeight(), 2 * sys.lineHeight(), 0.5);
}

TEST(AttributedString, RangesAreUtf16AndRunsFollowEdits) {
    // "👶" is two UTF-16 units.
    TextAttributes base;
    base.font = Font::systemFont(14);
    AttributedString s("👶宝宝[微笑]好", base);
    ASSERT_EQ(s.length(), 9u);
    s.addCustomAttribute({2, 2}, gfx::kLinkAttributeName, "babyHome/12");
    Range run;
    const auto& linked = s.attributesAt(3, &run);
    EXPECT_EQ(run, (Range{2, 2}));
    ASSERT_NE(linked.customValue(gfx::kLinkAttributeName), nullptr);
    EXPECT_EQ(*linked.customValue(gfx::kLinkAttributeName), "babyHome/12");
    EXPECT_EQ(s.substring({2, 2}), "宝宝");

    // Replacing the face text with its attachment keeps the name and the neighbours' runs.
    auto face = AttributedString::withAttachment({nullptr, gfx::Rect(0, -3, 16, 16), "[微笑]"});
    s.replaceCharacters({4, 4}, face);
    EXPECT_EQ(s.string(), "👶宝宝\uFFFC好");
    int attachments = 0;
    s.enumerateAttachments([&](std::size_t index, const gfx::TextAttachment& a) {
        EXPECT_EQ(index, 4u);
        EXPECT_EQ(a.name, "[微笑]");
        ++attachments;
    });
    EXPECT_EQ(attachments, 1);
    // Typed text inherits the attributes before it, never an attachment.
    s.replaceCharacters({5, 0}, "!");
    EXPECT_FALSE(s.attributesAt(5).attachment);
    std::size_t covered = 0;
    s.enumerateRuns([&](Range r, const TextAttributes&) {
        EXPECT_EQ(r.location, covered);
        covered += r.length;
    });
    EXPECT_EQ(covered, s.length());
    // Out-of-range edits clamp instead of failing.
    s.replaceCharacters({100, 5}, "x");
    EXPECT_EQ(s.string().back(), 'x');
    // An attachment measures as its bounds.
    auto m = TextMeasurer::shared().measure(
        AttributedString::withAttachment({nullptr, gfx::Rect(0, 0, 40, 20), "x"}), Font::systemFont(10));
    EXPECT_NEAR(m.size.width, 40, 0.01);
}

// Appending is the cheap way to build a long text; it must give what an insertion at
// the end gives, runs merged at the seam included.
TEST(AttributedString, AppendingGivesWhatInsertingAtTheEndGives) {
    TextAttributes red;
    red.foregroundColor = gfx::Color::red();
    const auto face = AttributedString::withAttachment({nullptr, gfx::Rect(0, -4, 16, 16), "[微笑]"});
    const AttributedString pieces[] = {
        AttributedString("宝宝", red),
        AttributedString("好", red),
        face,
        face,
        AttributedString(""),
        AttributedString("👶x"),
        AttributedString("👶").attributedSubstring({0, 1}),
    };
    AttributedString appended, inserted;
    for (const auto& piece : pieces) {
        appended.append(piece);
        inserted.replaceCharacters({inserted.length(), 0}, piece);
        EXPECT_TRUE(appended == inserted) << appended.string();
    }
    appended.append(appended);
    inserted.replaceCharacters({inserted.length(), 0}, AttributedString(inserted));
    EXPECT_TRUE(appended == inserted) << "a text appended to itself";

    AttributedString units;
    units.append(u"a\xD83D", red);  // a lone surrogate stays as it is
    units.append(u"", TextAttributes{});
    units.append(u"b", red);
    EXPECT_EQ(units.utf16(),
              u"a\xD83D"
              u"b");
    Range run;
    units.attributesAt(0, &run);
    EXPECT_EQ(run, (Range{0, 3})) << "equal attributes continue the last run";
}

}  // namespace
