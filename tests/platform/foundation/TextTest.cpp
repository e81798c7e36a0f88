/*
 * Pins down how text is measured, cut, compared and searched when it is stored as UTF-8 but
 * addressed in UTF-16 units. Offsets and ranges, including those the regex matches report, count
 * such units, while the grapheme functions count what a reader sees as one character. Most tests
 * run a table of inputs through one or two free functions and print the text of the failing row.
 * Ranges from a match can be passed straight to substring(), which is how the two halves meet.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Text.h"

namespace {

using namespace fnd::text;

// Emoji spelled out so that the sequences are unambiguous in the source.
const std::string kFamily =
    "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";     // 👨‍👩‍👧‍👦
const std::string kFlagChina = "\U0001F1E8\U0001F1F3";                // 🇨🇳
const std::string kThumbDark = "\U0001F44D\U0001F3FF";                // 👍🏿
const std::string kRainbowFlag = "\U0001F3F3\uFE0F\u200D\U0001F308";  // 🏳️‍🌈
const std::string kKeycapOne = "1\uFE0F\u20E3";                       // 1️⃣
const std::string kEPrecomposed = "\u00E9";                           // é
// The same letter as two code points. As UTF-8 it takes three bytes, 65 CC 81, against C3 A9 for
// the precomposed form, so comparing the strings with == tells them apart.
const std::string kEDecomposed = "e\u0301";                           // e + ◌́

TEST(TextTest, Utf16LengthsAndOffsetsCountSurrogatePairs) {
    struct Case {
        std::string text;
        // Code points above U+FFFF take two units, others one. The family is four emoji and three
        // joiners: 4 * 2 + 3 = 11. An ill-formed byte counts as one unit, so a, FF, b gives 3;
        // that literal is split because "\xFFb" would be read as a single hex escape.
        std::int64_t utf16;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"你好", 2},
        {"\U0001F600", 2},
        {kFamily, 11},
        {kEDecomposed, 2},
        {"a\xFF"
         "b",
         3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Length(c.text), c.utf16) << c.text;
        // The length has to agree with the real conversion, ill-formed input included, or offsets
        // computed from one would not fit the other.
        EXPECT_EQ(static_cast<std::int64_t>(toUtf16(c.text).size()), c.utf16) << c.text;
    }
    EXPECT_EQ(toUtf8(toUtf16("你好\U0001F600")), "你好\U0001F600");
    EXPECT_EQ(toUtf8(std::u16string(1, u'\xD83D')), "\uFFFD");  // a lone surrogate

    const std::string mixed = "a你\U0001F600b";  // bytes: 1, 3, 4, 1; units: 1, 1, 2, 1
    // Two units cover "a" and "你", which are 1 + 3 = 4 bytes.
    EXPECT_EQ(utf8OffsetFromUtf16(mixed, 2), 4u);
    EXPECT_EQ(utf8OffsetFromUtf16(mixed, 3), 4u);  // inside the pair: start of the emoji
    EXPECT_EQ(utf8OffsetFromUtf16(mixed, 4), 8u);
    // Offsets past the end are clamped to the length, here 9 bytes, and 5 units in the other
    // direction.
    EXPECT_EQ(utf8OffsetFromUtf16(mixed, 99), mixed.size());
    EXPECT_EQ(utf16OffsetFromUtf8(mixed, 4), 2);
    EXPECT_EQ(utf16OffsetFromUtf8(mixed, 6), 2);  // inside the emoji's bytes
    EXPECT_EQ(utf16OffsetFromUtf8(mixed, 8), 4);
    EXPECT_EQ(utf16OffsetFromUtf8(mixed, 99), 5);
}

TEST(TextTest, SubstringAndReplaceUseClampedUtf16Ranges) {
    // Units: 你 0, 好 1, [ 2, 微 3, 笑 4, ] 5, ! 6, so the length is 7. A Range is a start and a
    // length, not a start and an end.
    const std::string s = "你好[微笑]!";
    EXPECT_EQ(substring(s, Range{2, 4}), "[微笑]");
    EXPECT_EQ(substring(s, Range{5, 100}), "]!");
    // Units -3 to 1 are asked for and 0 and 1 exist. Clamping the start to 0 while keeping the
    // length of 5 would wrongly return "你好[微笑".
    EXPECT_EQ(substring(s, Range{-3, 5}), "你好");  // only the part inside the text
    EXPECT_EQ(substring(s, Range{-3, 2}), "");
    EXPECT_EQ(substring(s, Range{1, -1}), "");
    EXPECT_EQ(substring(s, Range{}), "");  // not found
    EXPECT_EQ(substring(s, Range{100, 1}), "");
    EXPECT_EQ(substringFrom(s, 6), "!");
    EXPECT_EQ(substringTo(s, 2), "你好");
    EXPECT_EQ(substring("\U0001F600x", Range{1, 2}), "\uFFFDx");  // half a pair cannot survive in UTF-8

    EXPECT_EQ(replacing(s, Range{2, 4}, "\U0001F600"), "你好\U0001F600!");
    // An empty range at the very end is valid and appends.
    EXPECT_EQ(replacing(s, Range{7, 0}, "?"), "你好[微笑]!?");
    EXPECT_EQ(replacing(s, Range{6, 50}, ""), "你好[微笑]");
}

TEST(TextTest, GraphemesKeepEmojiSequencesAndMarksWhole) {
    struct Case {
        std::string text;
        std::int64_t count;
        // The number of characters to keep. A number above the count returns the whole text, and
        // zero or less returns nothing.
        std::int64_t cutTo;
        // Three flags in a row are six regional indicators, which pair up from the left, so
        // cutting to 2 must leave four of them. CR LF is one character as well: "\r\n\r\n" counts
        // 2.
        std::string prefix;
    } cases[] = {
        {"", 0, 3, ""},
        {"张三丰", 3, 2, "张三"},
        {"ab" + kFamily + "c", 4, 3, "ab" + kFamily},
        {kFamily + kFamily, 2, 1, kFamily},
        {kFlagChina + kFlagChina + kFlagChina, 3, 2, kFlagChina + kFlagChina},
        {kThumbDark + "x", 2, 1, kThumbDark},
        {kRainbowFlag + kKeycapOne, 2, 1, kRainbowFlag},
        {"cafe\u0301s", 5, 4, "cafe\u0301"},
        {"\r\n\r\n", 2, 1, "\r\n"},
        {"a\xFF\xFE"
         "b",
         4, 2, "a\xFF"},  // each ill-formed byte is one character
        {"你好", 2, 5, "你好"},
        {"你好", 2, 0, ""},
        {"你好", 2, -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
        EXPECT_EQ(graphemePrefix(c.text, c.cutTo), c.prefix) << c.text << " cut to " << c.cutTo;
    }
    EXPECT_EQ(graphemes("a" + kThumbDark + "你"), (std::vector<std::string>{"a", kThumbDark, "你"}));
}

TEST(TextTest, GraphemesWorkOnManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread adds to its own element
    // without a lock.
    std::vector<std::int64_t> counts(8);
    for (std::size_t t = 0; t < counts.size(); ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) counts[t] += graphemeCount(kFamily + "你" + kFlagChina);
        });
    }
    for (auto& th : threads) th.join();
    // The family, 你 and the flag are 3 characters, counted 200 times: 600.
    for (auto c : counts) EXPECT_EQ(c, 600);
}

TEST(TextTest, NormalisationAndCanonicalEquivalence) {
    EXPECT_EQ(nfd(kEPrecomposed), kEDecomposed);
    EXPECT_EQ(nfc(kEDecomposed), kEPrecomposed);
    EXPECT_NE(kEPrecomposed, kEDecomposed);

    EXPECT_TRUE(canonicallyEqual("caf" + kEPrecomposed, "caf" + kEDecomposed));
    EXPECT_TRUE(canonicallyEqual("[微笑]", "[微笑]"));
    EXPECT_FALSE(canonicallyEqual("cafe", "caf" + kEPrecomposed));

    struct Case {
        // Both sides may be composed differently, so the prefix can be longer in bytes than the
        // part of the text it matches.
        std::string text, prefix;
        bool expected;
    } cases[] = {
        {kEPrecomposed + "t" + kEPrecomposed, kEDecomposed, true},
        {kEDecomposed + "t", kEPrecomposed + "t", true},
        {kEPrecomposed, "e", false},  // a prefix never ends inside a character
        {kEDecomposed, "e", false},
        {"abc", "", true},
        {"ab", "abc", false},
        {kFamily, "\U0001F468", false},
    };
    // The family is one character, so its first code point alone is no prefix of it, just as "e"
    // is none of the decomposed é.
    for (const auto& c : cases) EXPECT_EQ(canonicalHasPrefix(c.text, c.prefix), c.expected) << c.text;
}

TEST(TextTest, CaseFoldingAndLowerCaseFollowTheLocale) {
    EXPECT_EQ(foldCase("Straße ABC"), "strasse abc");
    // The lower-case word ends in the final sigma ς, which folding turns into σ; lower-casing
    // alone would keep the two apart.
    EXPECT_EQ(foldCase("ΣΊΣΥΦΟΣ"), foldCase("σίσυφος"));
    EXPECT_EQ(lowercase("HELLO 你好"), "hello 你好");
    EXPECT_EQ(lowercase("I"), "i");
    EXPECT_EQ(lowercase("I", "tr"), "\u0131");  // dotless ı
    // A locale with a region has to select the same Turkish rule as the bare language.
    EXPECT_EQ(foldCase("I", "tr_TR"), "\u0131");
    EXPECT_EQ(uppercase("zhāng"), "ZHĀNG");
}

TEST(TextTest, TrimmingTellsWhiteSpaceFromNewlines) {
    struct Case {
        // Trimming stops at the first character outside the set. In "\n abc \n" the outermost
        // characters are newlines, so the white-space form leaves even the inner spaces. U+2028
        // counts as a newline, not as white space.
        std::string text, whitespace, whitespaceAndNewlines;
    } cases[] = {
        {"  abc \t", "abc", "abc"},
        {"\n abc \n", "\n abc \n", "abc"},
        {"\u3000你好\u00A0", "你好", "你好"},  // ideographic and no-break spaces
        {"\u2028x\r\n", "\u2028x\r\n", "x"},
        {" a b ", "a b", "a b"},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmingWhitespace(c.text), c.whitespace) << c.text;
        EXPECT_EQ(trimmingWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines) << c.text;
    }
}

TEST(TextTest, FacePatternReadsItsClassLiterallyAndReportsUtf16Ranges) {
    auto regex = Regex::compile("\\[[^x00-xff]+\\]{1,2}", RegexOptions::CaseInsensitive);
    ASSERT_TRUE(regex.ok());
    const auto matches = regex->matches("你好[微笑]");
    ASSERT_EQ(matches.size(), 1u);
    // 你 and 好 are units 0 and 1, so the bracket opens at 2; in bytes it would be 6.
    EXPECT_EQ(matches[0].range, (Range{2, 4}));
    EXPECT_EQ(substring("你好[微笑]", matches[0].range), "[微笑]");

    // Read literally, the class excludes "x", "f" and the span '0'..'x' (digits,
    // most ASCII letters, the brackets), so ASCII names do not match.
    const auto more = regex->matches("\U0001F600[哈哈][xf][a][哈]]");
    // The emoji takes units 0 and 1, [哈哈] 2 to 5, [xf] 6 to 9, [a] 10 to 12, and [哈]] 13 to 16. As
    // the class excludes the brackets, a match cannot run on from one name into the next.
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].range, (Range{2, 4}));
    EXPECT_EQ(more[1].range, (Range{13, 4}));  // "]{1,2}" takes the second bracket too
    EXPECT_EQ(regex->numberOfMatches("[x]"), 0);
}

TEST(TextTest, RegexGroupsOptionsAndReplacement) {
    auto sensitive = Regex::compile("(ab)(c)?d");
    auto insensitive = Regex::compile("(ab)(c)?d", RegexOptions::CaseInsensitive);
    ASSERT_TRUE(sensitive.ok() && insensitive.ok());
    EXPECT_EQ(sensitive->groupCount(), 2);
    EXPECT_FALSE(sensitive->matchesAny("ABD"));

    const auto all = insensitive->matches("\U0001F600ABd abcd");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].range, (Range{2, 3}));
    // The groups leave out the whole match: groups[0] is the pattern's first group. An optional
    // group that took no part keeps its place, so the indexes stay fixed.
    ASSERT_EQ(all[0].groups.size(), 2u);
    EXPECT_EQ(all[0].groups[0], (Range{2, 2}));
    EXPECT_FALSE(all[0].groups[1].found());  // "(c)?" took no part
    // Units: the emoji 0 and 1, ABd 2 to 4, a space 5, abcd 6 to 9, so "c" stands at 8.
    EXPECT_EQ(all[1].groups[1], (Range{8, 1}));

    EXPECT_TRUE(Regex::compile("\\d+")->matchesWhole("123"));
    EXPECT_FALSE(Regex::compile("\\d+")->matchesWhole("123a"));
    EXPECT_FALSE(sensitive->firstMatch("").has_value());

    auto replaced = insensitive->replacingMatches("xABd-abcd", "<$1>");
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(*replaced, "x<AB>-<ab>");
    // The pattern has two groups, so $7 is an error and not literal text.
    EXPECT_FALSE(insensitive->replacingMatches("abd", "$7").ok());

    const auto bad = Regex::compile("([a-z");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().domain, "regex");
}

TEST(TextTest, PinyinCarriesToneMarksUntilRemoved) {
    EXPECT_EQ(pinyin("张三"), "zhāng sān");
    EXPECT_EQ(removingToneMarks(pinyin("张三")), "zhang san");
    EXPECT_EQ(pinyin("abc"), "abc");
    // The umlaut of ü goes along with its tone mark, and é loses its accent in either form: what
    // is removed is wider than the four tones.
    EXPECT_EQ(removingToneMarks("lǜ " + kEPrecomposed + kEDecomposed), "lu ee");
    // Emoji style selectors are no tone marks.
    EXPECT_EQ(removingToneMarks("\u2764\uFE0F"), "\u2764\uFE0F");
}

TEST(TextTest, EmojiDetection) {
    struct Case {
        std::string text;
        // True just when the whole text is a single emoji. Digits and "#" carry Unicode's Emoji
        // property, so testing that property alone would accept them; the keycap row passes
        // because of the code points after its digit.
        bool isEmoji;
        bool containsEmoji;
    } cases[] = {
        {"\U0001F600", true, true},  // 😀
        {kFamily, true, true},
        {kFlagChina, true, true},
        {kThumbDark, true, true},
        {kRainbowFlag, true, true},
        {kKeycapOne, true, true},
        {"\u2764\uFE0F", true, true},                                                            // ❤️
        {"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", true, true},  // tag flag
        {"\U0001F468\u200D\U0001F9B0\u200D\U0001F680", true, true},  // a ZWJ sequence outside the RGI set
        {"\u00A9", false, false},                                    // © in text style
        {"1", false, false},
        {"#", false, false},
        {"\U0001F1E8", false, false},  // half a flag
        {"", false, false},
        {"你好", false, false},
        {"[微笑]", false, false},
        {"\U0001F600\U0001F600", false, true},  // two emoji are not one
        {"ok\U0001F44D", false, true},
        {"e\u0301", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isEmoji(c.text), c.isEmoji) << c.text;
        EXPECT_EQ(containsEmoji(c.text), c.containsEmoji) << c.text;
    }
}

}  // namespace
