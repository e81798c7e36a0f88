#include "ViewControllers/Invitation/ContactListRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "Reusable/Base/ToolUntil.h"
#include "foundation/Text.h"

namespace invitation {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The code point below U+0300 that starts at byte `i` (ASCII, or a well-formed two-byte sequence
// with a lead byte from C2 to CB), its length in `size`; -1 for anything else.
int smallCodePointAt(std::string_view text, std::size_t i, std::size_t& size) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        size = 1;
        return b0;
    }
    if (b0 < 0xC2 || b0 > 0xCB || i + 1 >= text.size()) return -1;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if ((b1 & 0xC0) != 0x80) return -1;
    size = 2;
    return ((b0 & 0x1F) << 6) | (b1 & 0x3F);
}

// The canonical decomposition, in UTF-16, of every code point below U+0300: the letters of
// pinyin and of most Latin names. Made once with the platform's normalisation, so that the quick
// paths below answer what it answers. Every one of these code points is a starter and decomposes
// to a starter first, so a text made of them decomposes character by character.
const std::array<std::u16string, 0x300>& smallDecompositions() {
    static const auto table = [] {
        std::array<std::u16string, 0x300> t;
        for (int cp = 0; cp < 0x300; ++cp) {
            if (cp < 0x80) {
                t[cp] = std::u16string(1, static_cast<char16_t>(cp));
                continue;
            }
            const char utf8[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
            t[cp] = fnd::text::toUtf16(fnd::text::nfd(std::string_view(utf8, 2)));
        }
        return t;
    }();
    return table;
}

std::u16string decomposedKey(std::string_view text) {
    return fnd::text::toUtf16(fnd::text::nfd(text));
}

// The first character (grapheme) of a text and its order key. Below U+0300 nothing extends the
// character before it, so a code point there followed by another (or by nothing) is a character
// of its own, "\r\n" aside; anything else takes the platform's grapheme walk.
struct FirstCharacter {
    std::string text;
    std::u16string key;
};

FirstCharacter firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    std::size_t size = 0, next = 0;
    const int cp = smallCodePointAt(text, 0, size);
    if (cp >= 0 && cp != '\r' && (size == text.size() || smallCodePointAt(text, size, next) >= 0))
        return {std::string(text.substr(0, size)), smallDecompositions()[static_cast<std::size_t>(cp)]};
    std::string c = fnd::text::graphemePrefix(text, 1);
    std::u16string key = decomposedKey(c);
    return {std::move(c), std::move(key)};
}

// The order key of a first character lies between "a" and "z" or "A" and "Z".
bool isLetterKey(std::u16string_view key) {
    auto within = [&](char16_t lo, char16_t hi) {
        return key.compare(std::u16string_view(&lo, 1)) >= 0 && key.compare(std::u16string_view(&hi, 1)) <= 0;
    };
    return within(u'a', u'z') || within(u'A', u'Z');
}

bool startsWithLetterKey(const FirstCharacter& c) {
    return !c.text.empty() && isLetterKey(c.key);
}

// The first code point of `text` is U+2E80 or above (a lead byte of E2 BA 80 or more).
bool startsAtOrAboveCjk(std::string_view text) {
    if (text.size() < 3) return false;
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    if (b0 >= 0xE3) return true;
    return b0 == 0xE2 && b1 >= 0xBA;
}

std::string textOf(const json::Value& row, std::string_view key) {
    return json::getString(row, key);
}

// The text at `key` without a copy when it is stored as text; other kinds are read as textOf
// reads them, into `scratch`.
std::string_view textView(const json::Value& row, std::string_view key, std::string& scratch) {
    const json::Value* v = json::member(row, key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    scratch = v ? json::getString(*v) : std::string();
    return scratch;
}

}  // namespace

void stripPhonePunctuation(std::string& phone) {
    std::erase_if(phone, [](char c) { return c == ' ' || c == '(' || c == ')' || c == '-'; });
}

std::string typedMobile(std::string_view typed) {
    std::string out(typed);
    std::erase_if(out, [](char c) { return c == '-' || c == ' '; });
    return out;
}

std::string suggestionKey(std::string_view typed) {
    std::string out(typed);
    std::erase(out, ' ');
    return out;
}

bool isPureInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return false;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    return i == text.size();
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // "-" keeps its digits for from_chars; anything else is no number.
        if (!(text.front() == '-' && text.size() > 1 &&
              std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })))
            return std::nullopt;
        digits = text;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::u16string orderKey(std::string_view text) {
    if (isAscii(text)) return std::u16string(text.begin(), text.end());
    const auto& decompositions = smallDecompositions();
    std::u16string key;
    key.reserve(text.size() + 4);
    std::size_t size = 0;
    for (std::size_t i = 0; i < text.size(); i += size) {
        const int cp = smallCodePointAt(text, i, size);
        if (cp < 0) return decomposedKey(text);
        key += decompositions[static_cast<std::size_t>(cp)];
    }
    return key;
}

int compareText(std::string_view a, std::string_view b) {
    const int c = orderKey(a).compare(orderKey(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool startsWithLetter(std::string_view pinyin) {
    return startsWithLetterKey(firstCharacter(pinyin));
}

namespace {

// The pinyin of "Name" when it has text, else of "Mobile".
std::string pinyinOf(const json::Value& row) {
    std::string scratch;
    std::string_view source;
    const json::Value* name = json::member(row, "Name");
    if (name && !name->is_null()) {
        if (name->is_string())
            source = name->get_ref<const std::string&>();
        else
            source = scratch = json::getString(*name);
    }
    if (source.empty()) source = textView(row, "Mobile", scratch);
    return ToolUntil::pinyin(source);
}

json::Value withPinyin(const json::Value& row, std::string pinyin) {
    json::Value out = row.is_object() ? row : json::Value::object();
    out[kPinyinKey] = std::move(pinyin);
    return out;
}

}  // namespace

json::Value addPinyin(const json::Value& row) {
    return withPinyin(row, pinyinOf(row));
}

std::vector<json::Value> sortedContactRows(const json::Value& rows) {
    if (!rows.is_array()) return {};
    struct Key {
        std::u16string order;
        bool letter = false;
    };
    std::vector<Key> keys;
    std::vector<json::Value> keyed;
    keys.reserve(rows.size());
    keyed.reserve(rows.size());
    for (const auto& r : rows) {
        std::string pinyin = pinyinOf(r);
        keys.push_back({orderKey(pinyin), startsWithLetterKey(firstCharacter(pinyin))});
        keyed.push_back(withPinyin(r, std::move(pinyin)));
    }
    // Letter rows first, each part in text order: the sort and the split in one. Stable, so that
    // rows of equal keys stay in the server's order on every visit. Positions are sorted, not
    // the rows with their keys.
    std::vector<std::uint32_t> order(keyed.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (keys[a].letter != keys[b].letter) return keys[a].letter;
        return keys[a].order < keys[b].order;
    });
    std::vector<json::Value> out;
    out.reserve(keyed.size());
    for (const std::uint32_t i : order) out.push_back(std::move(keyed[i]));
    return out;
}

namespace {

json::Value rowOfClass(const json::Value& item, const std::string& cellClass) {
    static const std::string key = "cellClass";
    json::Value row = item.is_object() ? item : json::Value::object();
    auto& members = row.get_ref<json::Value::object_t&>();
    const auto at = members.lower_bound(key);
    if (at != members.end() && at->first == key)
        at->second = cellClass;
    else
        members.emplace_hint(at, key, cellClass);
    return row;
}

}  // namespace

std::vector<json::Value> rowsOfClass(const std::vector<json::Value>& items, const std::string& cellClass) {
    std::vector<json::Value> rows;
    rows.reserve(items.size());
    for (const auto& item : items) rows.push_back(rowOfClass(item, cellClass));
    return rows;
}

ContactSections buildContactSections(const std::vector<json::Value>& family,
                                     const std::vector<json::Value>& users,
                                     const std::vector<json::Value>& items, bool leading,
                                     const std::string& cellClass) {
    ContactSections out;
    auto tagged = [&](const json::Value& row) { return rowOfClass(row, cellClass); };
    auto addLeading = [&](const std::vector<json::Value>& rows, const char* title) {
        if (rows.empty() || !leading) return;
        std::vector<json::Value> group;
        group.reserve(rows.size());
        for (const auto& r : rows) group.push_back(tagged(r));
        out.titles.emplace_back(title);
        out.rows.push_back(std::move(group));
    };
    addLeading(family, "+");
    addLeading(users, "★");

    std::vector<json::Value> current, others;
    std::optional<std::string> letter;
    std::u16string letterKey;
    auto close = [&] {
        if (current.empty() || !letter) return;
        out.titles.push_back(
            isAscii(*letter)
                ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>((*letter)[0]))))
                : fnd::text::uppercase(*letter));
        out.rows.push_back(std::move(current));
        current.clear();
    };
    std::string scratch;
    for (const auto& r : items) {
        json::Value row = tagged(r);
        FirstCharacter c = firstCharacter(textView(row, kPinyinKey, scratch));
        if (!startsWithLetterKey(c)) {
            others.push_back(std::move(row));
            continue;
        }
        if (!letter || c.key != letterKey) {
            close();
            letter = std::move(c.text);
            letterKey = std::move(c.key);
        }
        current.push_back(std::move(row));
    }
    close();
    if (!others.empty()) {
        out.titles.emplace_back("#");
        out.rows.push_back(std::move(others));
    }
    return out;
}

std::string sectionHeaderText(const std::string& title) {
    if (title.starts_with("+")) return "  猜你想邀请的亲友";
    if (title.starts_with("★")) return "  通迅录中有以下好友正在使用Dalmeno";
    return "  " + fnd::text::uppercase(title);
}

std::int64_t sectionForIndexTitle(const std::vector<std::string>& titles, const std::string& title) {
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return static_cast<std::int64_t>(i);
    return static_cast<std::int64_t>(titles.size());
}

bool beginsWith(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    const std::size_t n = prefix.size();
    if (!isAscii(prefix)) return fnd::text::canonicalHasPrefix(text, prefix);
    // Typed Latin, the common case, is decided on the bytes wherever the decomposition cannot
    // differ from them. An ASCII character is its own decomposition and, a starter, keeps its
    // place: while the text is ASCII the bytes must match the prefix's.
    std::size_t i = 0;
    while (i < n && i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
        if (text[i] != prefix[i]) return false;
        ++i;
    }
    if (i == n) {
        // A combining mark after the prefix would end it inside a character; below U+0300 (the
        // toned pinyin vowels included) nothing combines with what comes before.
        if (text.size() == n || static_cast<unsigned char>(text[n]) < 0x80) return true;
        const auto lead = static_cast<unsigned char>(text[n]);
        if (lead >= 0xC2 && lead <= 0xCB) return true;
        return fnd::text::canonicalHasPrefix(text, prefix);
    }
    // Plain ASCII shorter than the prefix cannot hold it.
    if (i == text.size()) return false;
    // Inside the prefix a character from U+0080 to U+02FF (a toned pinyin vowel, as in "wáng"
    // against "zh") is either its own decomposition or a base letter followed by a combining
    // mark: no ASCII follows the base, so the prefix fails there or ends inside the character.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC2 && lead <= 0xCB) return false;
    // From U+2E80 on (CJK, kana, Hangul, emoji ...) nothing decomposes to a text that starts with
    // ASCII: a Chinese name cannot begin with typed Latin letters or digits.
    if (startsAtOrAboveCjk(text.substr(i))) return false;
    return fnd::text::canonicalHasPrefix(text, prefix);
}

namespace {

// The three texts a search reads of a row, found in one walk over its members rather than a
// lookup each. A missing key reads as empty; a value of another kind as json::getString reads it.
class SearchTexts {
public:
    std::string_view mobile, name, pinyin;

    explicit SearchTexts(const json::Value& row) {
        if (!row.is_object()) return;
        using namespace std::string_view_literals;
        for (const auto& [key, value] : row.get_ref<const json::Value::object_t&>()) {
            const std::string_view k = key;
            if (k == "Mobile"sv)
                mobile = read(value, scratch_[0]);
            else if (k == "Name"sv)
                name = read(value, scratch_[1]);
            else if (k == "pinyin"sv)
                pinyin = read(value, scratch_[2]);
        }
    }

private:
    static std::string_view read(const json::Value& value, std::string& scratch) {
        if (value.is_string()) return value.get_ref<const std::string&>();
        scratch = json::getString(value);
        return scratch;
    }
    std::string scratch_[3];
};

}  // namespace

std::vector<json::Value> filterRowsWithKeyString(const std::string& text,
                                                 const std::vector<json::Value>& rows) {
    std::vector<json::Value> out;
    if (text.empty()) return out;
    const bool number = wholeNumber(text).has_value();
    const std::string lower = isAscii(text) ? [&] {
        std::string s = text;
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }()
                                            : fnd::text::lowercase(text);
    for (const auto& r : rows) {
        const SearchTexts row(r);
        if ((number && beginsWith(row.mobile, text)) || beginsWith(row.name, text) ||
            beginsWith(row.pinyin, lower))
            out.push_back(r);
    }
    return out;
}

std::optional<std::int64_t> rowUserId(const json::Value& row) {
    const json::Value* v = json::member(row, "UserId");
    if (!v || v->is_null()) return std::nullopt;
    if (auto n = json::optInt64(*v)) return n;
    if (auto s = json::optString(*v)) return wholeNumber(*s);
    return std::nullopt;
}

std::optional<std::int64_t> rowType(const json::Value& row) {
    const json::Value* v = json::member(row, "Type");
    if (!v || v->is_null()) return std::nullopt;
    if (auto n = json::optInt64(*v)) return n;
    if (auto s = json::optString(*v)) return wholeNumber(*s);
    return std::nullopt;
}

bool isOwnRow(const json::Value& row, std::optional<std::int64_t> memberId) {
    return rowUserId(row) == memberId;
}

namespace {
ContactRowState addedOrOwn(const json::Value& row, std::optional<std::int64_t> memberId) {
    return isOwnRow(row, memberId) ? ContactRowState::Own : ContactRowState::Added;
}
}  // namespace

ContactRowState addressBookRowState(const json::Value& row, std::optional<std::int64_t> memberId,
                                    const std::vector<std::string>& invitedMobiles) {
    if (json::member(row, "Mobile") && std::find(invitedMobiles.begin(), invitedMobiles.end(),
                                                 textOf(row, "Mobile")) != invitedMobiles.end())
        return ContactRowState::AwaitingVerification;
    const auto type = rowType(row).value_or(-1);
    if (type == 0) return ContactRowState::Invite;
    if (type == 1) return ContactRowState::Add;
    if (type == 2 || type == 3) return ContactRowState::AwaitingVerification;
    return addedOrOwn(row, memberId);
}

ContactRowState recommendedRowState(const json::Value& row, std::optional<std::int64_t> memberId) {
    const auto type = rowType(row).value_or(-1);
    if (type == 1) return ContactRowState::Add;
    if (type == 2 || type == 3) return ContactRowState::AwaitingVerification;
    return addedOrOwn(row, memberId);
}

}  // namespace invitation
