// The pure rules of the invitation screens, table by table: phone texts, sort keys and
// text order, sections and index, the search filter, the number tests and row states.
#include <gtest/gtest.h>

#include "ViewControllers/Invitation/ContactListRules.h"
#include "foundation/Text.h"

namespace {

using invitation::ContactRowState;

// A null name leaves the Name key out, while an empty one is stored as it is, so the tables can
// tell an absent name from a blank one.
json::Value row(const char* name, const char* mobile = "13800000000") {
    json::Value r{{"Mobile", mobile}};
    if (name) r["Name"] = name;
    return r;
}

// A row without a Name gives an empty string and so keeps its place in the compared list.
std::vector<std::string> names(const std::vector<json::Value>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(json::getString(r, "Name"));
    return out;
}

// Makes rows that already have their sort key, with the same text serving as the number. The
// cellClass starts as "Other" so that the sections test can see it being replaced.
std::vector<json::Value> keyed(std::initializer_list<const char*> pinyins) {
    std::vector<json::Value> out;
    for (const char* p : pinyins) out.push_back({{"pinyin", p}, {"Mobile", p}, {"cellClass", "Other"}});
    return out;
}

// The plus sign, dots and no-break spaces (U+00A0) stay in the text. A text made of dashes alone
// ends up empty.
TEST(ContactRules, PhoneTextsLoseBlanksBracketsAndDashesOnly) {
    struct Case {
        const char* stored;
        const char* cleaned;
    } cases[] = {{"+86 138-0000-0001", "+8613800000001"},
                 {"(0571) 8888 6666", "057188886666"},
                 {"138.0000.0001", "138.0000.0001"},
                 {"138\u00a00000\u00a00001", "138\u00a00000\u00a00001"},
                 {"--", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        std::string phone = c.stored;
        // The call edits its argument in place, hence the copy of the table's text.
        invitation::stripPhonePunctuation(phone);
        EXPECT_EQ(phone, c.cleaned) << c.stored;
    }
}

TEST(ContactRules, TypedNumbersAndTheNumberScanner) {
    // Blanks go with the dashes, so that ten digits with a blank fail the length test.
    EXPECT_EQ(invitation::typedMobile("138-0000-0001"), "13800000001");
    EXPECT_EQ(invitation::typedMobile("138 0000 001"), "1380000001");
    // The dash survives here, unlike in typedMobile: only the blank goes.
    EXPECT_EQ(invitation::suggestionKey("13 8-0"), "138-0");
    struct Case {
        const char* text;
        bool pure;
    } cases[] = {{"13800000001", true}, {"+1380000000", true},  {"99999999999", true}, {" 12 ", true},
                 {"-5", true},          {"1380000000a", false}, {"", false},           {"+", false},
                 {"1 2", false},        {"１３８", false}};
    // Blanks around the number and a leading sign pass, but a sign alone, a blank between digits
    // and full-width digits do not. The value is not held to 32 bits: 99999999999 passes.
    for (const auto& c : cases) EXPECT_EQ(invitation::isPureInt(c.text), c.pure) << c.text;
    EXPECT_EQ(invitation::wholeNumber("+86"), 86);
    EXPECT_EQ(invitation::wholeNumber("-12"), -12);
    EXPECT_EQ(invitation::wholeNumber("04"), 4);
    // Twenty nines exceed what 64 bits can hold, and the result is no value rather than a clamped
    // one.
    EXPECT_FALSE(invitation::wholeNumber("99999999999999999999"));
    EXPECT_FALSE(invitation::wholeNumber("1 2"));
    EXPECT_FALSE(invitation::wholeNumber("-"));
}

// An absent, null or empty name falls back to the number, which becomes the key unchanged. A name
// of one blank still counts as a name, so its key is empty and the number is not used. Latin names
// are lowercased.
TEST(ContactRules, SortKeysFollowTheNameElseTheNumber) {
    struct Case {
        json::Value row;
        const char* key;
    } cases[] = {{row("张三"), "zhāngsān"},
                 {row("阿姨"), "ayi"},
                 {row("Tom"), "tom"},
                 {row(nullptr, "13800000001"), "13800000001"},
                 {row("", "+8613800000001"), "+8613800000001"},
                 {json::Value{{"Name", nullptr}, {"Mobile", "138"}}, "138"},
                 {row(" "), ""},
                 {json::Value::object(), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(json::getString(invitation::addPinyin(c.row), "pinyin"), c.key) << json::dump(c.row);
}

// The first character is compared in decomposed form against the ranges a to z and A to Z. "à"
// becomes "a" plus a mark and lies inside the range, but "ž" becomes "z" plus a mark, which sorts
// after a bare "z" and so falls outside.
TEST(ContactRules, LetterTestInTheTextOrder) {
    struct Case {
        const char* text;
        bool letter;
    } cases[] = {{"ayi", true},  {"Zoe", true}, {"ānān", true}, {"àx", true}, {"ž", false}, {"1", false},
                 {"+86", false}, {"#", false},  {"😀", false},   {"", false},  {"[", false}, {"_", false}};
    for (const auto& c : cases) EXPECT_EQ(invitation::startsWithLetter(c.text), c.letter) << c.text;
    EXPECT_LT(invitation::compareText("ān", "bai"), 0);
    // Marks sort after plain letters: the second unit is "y" (U+0079) on the left and the macron
    // (U+0304) on the right, so "ayi" comes first.
    EXPECT_LT(invitation::compareText("ayi", "ānān"), 0);
    EXPECT_LT(invitation::compareText("zhà", "zhā"), 0);  // grave before macron
    EXPECT_EQ(invitation::compareText("\u00e9", "e\u0301"), 0);
    EXPECT_LT(invitation::compareText("ab", "abc"), 0);
}

// Latin and pinyin letters are keyed without the platform's walks; the keys and the letter test
// must be what the full decomposition and grapheme walk give, for every such letter and whatever
// follows it.
TEST(ContactRules, QuickKeysAgreeWithTheFullDecomposition) {
    // The followers probe what may change the first character: U+0301 and U+200D attach to it, a
    // line feed joins a carriage return before it, U+00E1 decomposes itself, and U+02FF is the
    // last code point before the combining marks.
    const char* after[] = {"", "a", "\n", "\u00e1", "\u02ff", "\u0301", "\u4e00", "\u200d"};
    std::vector<std::string> wrong;
    // The range stops where the combining marks begin, and each value in it fits one UTF-16 unit,
    // so the cast loses nothing.
    for (char32_t cp = 1; cp < 0x300; ++cp) {
        std::string first = fnd::text::toUtf8(std::u16string(1, static_cast<char16_t>(cp)));
        for (const char* next : after) {
            const std::string text = first + next;
            const std::u16string full = fnd::text::toUtf16(fnd::text::nfd(text));
            // The character is cut off before decomposing, so a mark that follows counts as part
            // of it: "z" followed by U+0301 is no longer a letter by this test.
            const std::u16string c = fnd::text::toUtf16(fnd::text::nfd(fnd::text::graphemePrefix(text, 1)));
            const bool letter = (c >= u"a" && c <= u"z") || (c >= u"A" && c <= u"Z");
            if (invitation::orderKey(text) != full || invitation::startsWithLetter(text) != letter)
                wrong.push_back(text);
        }
    }
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " texts, the first " << wrong.front();
}

TEST(ContactRules, RowsSortByKeyWithLettersFirst) {
    const json::Value rows =
        json::Value::array({row("李四"), row("Tom"), row("阿姨"), row("张三"), row("赵六"),
                            row(nullptr, "13800000001"), row("😀"), row(nullptr, "+8613800000002"), row(" ")});
    const auto sorted = invitation::sortedContactRows(rows);
    // 赵六 precedes 张三 because the grave of "zhào" sorts before the macron of "zhāng". After the
    // letters come the blank name with its empty key, then "+86…" before "138…" as "+" sorts
    // before "1", and the emoji last. The two empty names are the rows known by number alone.
    EXPECT_EQ(names(sorted),
              (std::vector<std::string>{"阿姨", "李四", "Tom", "赵六", "张三", " ", "", "", "😀"}));
    EXPECT_EQ(json::getString(sorted[6], "Mobile"), "+8613800000002");
    EXPECT_EQ(json::getString(sorted[7], "Mobile"), "13800000001");
    // Equal keys keep their order.
    const json::Value twins = json::Value::array({row("Ann", "1"), row("Ann", "2"), row("Ann", "3")});
    const auto kept = invitation::sortedContactRows(twins);
    EXPECT_EQ(json::getString(kept[0], "Mobile"), "1");
    EXPECT_EQ(json::getString(kept[2], "Mobile"), "3");
    // Anything but an array gives an empty list.
    EXPECT_TRUE(invitation::sortedContactRows(json::Value("not a list")).empty());
}

// A section opens whenever the first letter differs from the row before, so items must arrive
// sorted: "ba", "ca", "bo" gives B, C and B again. Runs are split by the letter as written but
// titled in capitals, which is why "ba" and "Bo" make two B sections. Accents stay in the title,
// and "12" goes under "#".
TEST(ContactRules, SectionsFromRunsOfLetters) {
    const auto family = keyed({"ma", "ba"});
    struct Case {
        const char* what;
        std::vector<json::Value> family;
        std::vector<json::Value> items;
        // When false, the family rows are left out altogether: the first two cases differ just by
        // the "+" section and its two rows.
        bool leading;
        std::vector<std::string> titles;
        std::vector<std::size_t> counts;
    } cases[] = {
        {"all lists", family, keyed({"ba", "bo", "ca", "12"}), true, {"+", "B", "C", "#"}, {2, 2, 1, 1}},
        {"no leading", family, keyed({"ba", "bo", "ca", "12"}), false, {"B", "C", "#"}, {2, 1, 1}},
        {"broken run", {}, keyed({"ba", "ca", "bo"}), true, {"B", "C", "B"}, {1, 1, 1}},
        {"case opens a run", {}, keyed({"ba", "Bo"}), true, {"B", "B"}, {1, 1}},
        {"accented letter", {}, keyed({"ai", "àx"}), true, {"A", "À"}, {1, 1}},
        {"nothing", {}, {}, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto built =
            invitation::buildContactSections(c.family, {}, c.items, c.leading, "AddressBookInviteCell");
        EXPECT_EQ(built.titles, c.titles);
        // Must stop the test on a mismatch, since the loop below indexes the rows by the expected
        // counts.
        ASSERT_EQ(built.rows.size(), c.counts.size());
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(built.rows[i].size(), c.counts[i]);
            for (const auto& r : built.rows[i])
                EXPECT_EQ(json::getString(r, "cellClass"), "AddressBookInviteCell");
        }
    }
    const std::vector<std::string> withPlus{"+", "★", "B"};
    EXPECT_EQ(invitation::sectionForIndexTitle(withPlus, "★"), 1);
    EXPECT_EQ(invitation::sectionForIndexTitle({"★", "B"}, "★"), 0);
    // With repeated titles the first section wins.
    EXPECT_EQ(invitation::sectionForIndexTitle({"B", "C", "B"}, "B"), 0);
    // The search entry gives 3, one past the last index of this three-title list, so a caller must
    // not use the result as a section unchecked.
    EXPECT_EQ(invitation::sectionForIndexTitle(withPlus, "{search}"), 3);
    // "+" and "★" are replaced by a sentence; a letter is shown as it is. Both kinds get two
    // leading blanks.
    EXPECT_EQ(invitation::sectionHeaderText("+"), "  猜你想邀请的亲友");
    EXPECT_EQ(invitation::sectionHeaderText("★"), "  通迅录中有以下好友正在使用Dalmeno");
    EXPECT_EQ(invitation::sectionHeaderText("À"), "  À");
}

// A row is found by the start of its number, name or pinyin key. "zh" finds "zhāngsān" but "zhang"
// does not, because the key's "ā" is a different character from a typed "a". Blanks in the typed
// text are kept, so "1 38" finds nothing, and an empty text finds no rows rather than all of them.
// The "+86" match shows as an empty name.
TEST(ContactRules, SearchMatchesNumberNameOrPinyin) {
    std::vector<json::Value> rows;
    for (const auto& r : {row("张三", "13811112222"), row("Tom", "13922223333"),
                          row(nullptr, "+8613700001111"), row("138号", "15000000000")})
        rows.push_back(invitation::addPinyin(r));
    auto found = [&](const char* text) { return names(invitation::filterRowsWithKeyString(text, rows)); };
    struct Case {
        const char* text;
        std::vector<std::string> matches;
    } cases[] = {{"138", {"张三", "138号"}}, {"+86", {""}},   {"1 38", {}},
                 {"TOM", {"Tom"}},           {"to", {"Tom"}}, {"To", {"Tom"}},
                 {"zh", {"张三"}},           {"zhang", {}},   {"ZHANG", {}},
                 {"张", {"张三"}},           {"", {}}};
    for (const auto& c : cases) EXPECT_EQ(found(c.text), c.matches) << c.text;
    EXPECT_TRUE(invitation::beginsWith("e\u0301t\u00e9", "\u00e9"));
    // A prefix must end on a whole character, so a bare "e" does not begin "é", although its
    // decomposed form starts with that letter.
    EXPECT_FALSE(invitation::beginsWith("\u00e9t\u00e9", "e"));
    // The Kelvin sign is a K once decomposed: typed Latin still finds it past the quick refusals.
    EXPECT_TRUE(invitation::beginsWith("\u212Aate", "Ka"));
    EXPECT_FALSE(invitation::beginsWith("K", "Ka"));
}

// Typed Latin is decided on the bytes where it can be; those answers must be the full test's.
TEST(ContactRules, QuickPrefixAnswersAgreeWithTheCanonicalTest) {
    // Equal bytes do not settle the matter: "wa" is a byte prefix of "wa" + U+0301 + "ng", yet the
    // mark belongs to the "a". Unequal bytes do not either, as with the Kelvin sign against "K".
    struct Case {
        const char* text;
        const char* prefix;
    } cases[] = {{"zhāngsān", "zh"},     {"zhāngsān", "zha"}, {"wáng", "w"},    {"wáng", "wa"},
                 {"wa\u0301ng", "wa"},   {"wáng", "zh"},      {"lǐsì", "li"},   {"ǖ", "u"},
                 {"\u00c6on", "A"},      {"a\u212Ab", "aKb"}, {"ab张", "abc"},  {"ab张", "ab"},
                 {"Tom", "to"},          {"tom", "tom"},      {"to", "tom"},    {"", "a"},
                 {"13800000001", "138"}, {"+86138", "+86"},   {"a\u0301", "a"}, {"a\u00e9", "ae"}};
    // The expected answer is computed by the canonical test, so a new case needs just its two
    // texts.
    for (const auto& c : cases)
        EXPECT_EQ(invitation::beginsWith(c.text, c.prefix), fnd::text::canonicalHasPrefix(c.text, c.prefix))
            << c.text << " / " << c.prefix;
}

// Values stored as JSON numbers match by their digits: "138" finds the first row by its Mobile and
// the second by its Name. Entries that are not objects are passed over, even the array holding
// "138"; a match there would add an entry to the compared list.
TEST(ContactRules, SearchReadsEveryKindAsText) {
    const std::vector<json::Value> rows{json::Value{{"Mobile", 13811112222}, {"Name", "A"}},
                                        json::Value{{"Mobile", "139"}, {"Name", 138}, {"pinyin", nullptr}},
                                        json::Value{{"Mobile", "137"}, {"pinyin", true}},
                                        json::Value("not a row"), json::Value::array({"138"})};
    auto mobiles = [](const std::vector<json::Value>& found) {
        std::vector<std::string> out;
        for (const auto& r : found) out.push_back(json::getString(r, "Mobile"));
        return out;
    };
    EXPECT_EQ(mobiles(invitation::filterRowsWithKeyString("138", rows)),
              (std::vector<std::string>{"13811112222", "139"}));
    EXPECT_EQ(mobiles(invitation::filterRowsWithKeyString("1", rows)),
              (std::vector<std::string>{"13811112222", "139", "137"}));
}

TEST(ContactRules, RowStatesByType) {
    const std::optional<std::int64_t> me = 1001;
    // The two columns part only at Type 0, where the book invites even when the id is the member's
    // own, while the recommended list goes on to compare ids. Types 1 to 3 are settled without the
    // id. The other types tested give Own when UserId equals 1001 and Added otherwise, including
    // for the unreadable "x". Both fields may be numbers or text.
    struct Case {
        json::Value row;
        ContactRowState book;
        ContactRowState recommended;
    } cases[] = {
        {{{"Type", 0}, {"UserId", "0"}}, ContactRowState::Invite, ContactRowState::Added},
        {{{"Type", "1"}}, ContactRowState::Add, ContactRowState::Add},
        {{{"Type", 2}}, ContactRowState::AwaitingVerification, ContactRowState::AwaitingVerification},
        {{{"Type", "3"}}, ContactRowState::AwaitingVerification, ContactRowState::AwaitingVerification},
        {{{"Type", 4}, {"UserId", "1002"}}, ContactRowState::Added, ContactRowState::Added},
        {{{"Type", 7}, {"UserId", "1001"}}, ContactRowState::Own, ContactRowState::Own},
        {{{"Type", -1}, {"UserId", 1001}}, ContactRowState::Own, ContactRowState::Own},
        {{{"Type", 0}, {"UserId", "1001"}}, ContactRowState::Invite, ContactRowState::Own},
        {{{"Type", 4}, {"UserId", "x"}}, ContactRowState::Added, ContactRowState::Added},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invitation::addressBookRowState(c.row, me, {}), c.book) << json::dump(c.row);
        EXPECT_EQ(invitation::recommendedRowState(c.row, me), c.recommended) << json::dump(c.row);
    }
    // Signed out, a row without an id is the member's own.
    EXPECT_EQ(invitation::addressBookRowState({{"Type", 4}}, std::nullopt, {}), ContactRowState::Own);
    // An invited number waits, whatever the server said.
    const json::Value own{{"Type", 4}, {"UserId", "1001"}, {"Mobile", "138"}};
    EXPECT_EQ(invitation::addressBookRowState(own, me, {"138"}), ContactRowState::AwaitingVerification);
}

}  // namespace
