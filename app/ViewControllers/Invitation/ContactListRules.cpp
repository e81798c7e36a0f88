#include "ViewControllers/Invitation/ContactListRules.h"

#include <algorithm>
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

// The first character (grapheme) of a text; plain ASCII without the ICU walk.
std::string firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80 && b0 != '\r' && (text.size() == 1 || static_cast<unsigned char>(text[1]) < 0x80))
        return std::string(text.substr(0, 1));
    return fnd::text::graphemePrefix(text, 1);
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

bool hasText(const json::Value& row, std::string_view key) {
    const json::Value* v = json::member(row, key);
    return v && !v->is_null() && !json::getString(*v).empty();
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
    return fnd::text::toUtf16(fnd::text::nfd(text));
}

int compareText(std::string_view a, std::string_view b) {
    const int c = orderKey(a).compare(orderKey(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool startsWithLetter(std::string_view pinyin) {
    const std::string c = firstCharacter(pinyin);
    if (c.empty()) return false;
    const std::u16string k = orderKey(c);
    auto within = [&](char16_t lo, char16_t hi) {
        return k.compare(std::u16string(1, lo)) >= 0 && k.compare(std::u16string(1, hi)) <= 0;
    };
    return within(u'a', u'z') || within(u'A', u'Z');
}

json::Value addPinyin(const json::Value& row) {
    json::Value out = row.is_object() ? row : json::Value::object();
    const std::string source = hasText(row, "Name") ? textOf(row, "Name") : textOf(row, "Mobile");
    out[kPinyinKey] = ToolUntil::pinyin(source);
    return out;
}

std::vector<json::Value> sortedContactRows(const json::Value& rows) {
    struct Keyed {
        std::u16string key;
        bool letter = false;
        json::Value row;
    };
    std::vector<Keyed> keyed;
    if (rows.is_array()) {
        keyed.reserve(rows.size());
        for (const auto& r : rows) {
            json::Value row = addPinyin(r);
            const std::string pinyin = json::getString(row, kPinyinKey);
            keyed.push_back({orderKey(pinyin), startsWithLetter(pinyin), std::move(row)});
        }
    }
    // Stable, so that rows of equal keys stay in the server's order on every visit.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::stable_partition(keyed.begin(), keyed.end(), [](const Keyed& k) { return k.letter; });
    std::vector<json::Value> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(std::move(k.row));
    return out;
}

namespace {

json::Value rowOfClass(json::Value row, const std::string& cellClass) {
    if (!row.is_object()) row = json::Value::object();
    row["cellClass"] = cellClass;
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
        const std::string_view pinyin = textView(row, kPinyinKey, scratch);
        std::string c;
        std::u16string key;
        const auto b0 = pinyin.empty() ? 0u : static_cast<unsigned char>(pinyin[0]);
        if (b0 != 0 && b0 < 0x80 && b0 != '\r' &&
            (pinyin.size() == 1 || static_cast<unsigned char>(pinyin[1]) < 0x80)) {
            // A plain ASCII first character, the common key: no grapheme walk, no decomposition.
            if ((b0 | 0x20u) < 'a' || (b0 | 0x20u) > 'z') {
                others.push_back(std::move(row));
                continue;
            }
            c.assign(1, static_cast<char>(b0));
            key.assign(1, static_cast<char16_t>(b0));
        } else {
            if (!startsWithLetter(pinyin)) {
                others.push_back(std::move(row));
                continue;
            }
            c = firstCharacter(pinyin);
            key = orderKey(c);
        }
        if (!letter || key != letterKey) {
            close();
            letter = c;
            letterKey = std::move(key);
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
    // The matches are marked first and copied into a list made once at their number: growing
    // it row by row would reallocate among the row copies.
    std::vector<bool> matched(rows.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SearchTexts row(rows[i]);
        if ((number && beginsWith(row.mobile, text)) || beginsWith(row.name, text) ||
            beginsWith(row.pinyin, lower)) {
            matched[i] = true;
            ++count;
        }
    }
    out.reserve(count);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (matched[i]) out.push_back(rows[i]);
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

namespace {
ContactRowState addedOrOwn(const json::Value& row, std::optional<std::int64_t> memberId) {
    return rowUserId(row) == memberId ? ContactRowState::Own : ContactRowState::Added;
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
