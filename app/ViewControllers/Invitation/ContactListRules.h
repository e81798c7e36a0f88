// The pure rules behind the invitation screens: the phone text of an address-book
// number, the sort key and text order of contact rows, their alphabetic sections and
// index, the search filter, the number tests of the phone-number screen and the state a
// contact row shows. Free functions without screens, so that tests and benchmarks call
// them directly. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/Json.h"

namespace invitation {

// --- phone texts ----------------------------------------------------------------

// Removes every " ", "(", ")" and "-" in place; everything else (a "+", dots, other
// blanks, letters) stays as stored.
void stripPhonePunctuation(std::string& phone);
// What the phone-number screen sends for a typed text: dashes and blanks removed.
[[nodiscard]] std::string typedMobile(std::string_view typed);
// The suggestion key of a typed text: blanks (U+0020) removed.
[[nodiscard]] std::string suggestionKey(std::string_view typed);
// isPureInt: leading white space, an optional sign, one or more digits (any magnitude),
// then nothing but white space.
[[nodiscard]] bool isPureInt(std::string_view text);
// An optional "+" or "-" and decimal digits, within the signed 64-bit range.
[[nodiscard]] std::optional<std::int64_t> wholeNumber(std::string_view text);

// --- text order -------------------------------------------------------------------

// The form texts are compared in: canonically decomposed, UTF-16 code units. Two keys
// compare as the texts do (a proper prefix first).
[[nodiscard]] std::u16string orderKey(std::string_view text);
// <0, 0, >0 as `a` sorts before, with or after `b`.
[[nodiscard]] int compareText(std::string_view a, std::string_view b);
// The first character of the sort key lies between "a" and "z" or "A" and "Z" in the
// text order (a toned vowel counts, "ž" does not).
[[nodiscard]] bool startsWithLetter(std::string_view pinyin);

// --- rows ---------------------------------------------------------------------------

// A list's rows: a copy of each item (one that is no dictionary reads as an empty one)
// with "cellClass" = `cellClass`, in the items' order.
[[nodiscard]] std::vector<json::Value> rowsOfClass(const std::vector<json::Value>& items,
                                                   const std::string& cellClass);

inline constexpr const char* kPinyinKey = "pinyin";
// A copy of the row with "pinyin": the pinyin of "Name" when it has text, else of "Mobile".
[[nodiscard]] json::Value addPinyin(const json::Value& row);
// Every row with its key, in text order (equal keys keep their order), then split into
// the rows that begin with a letter followed by the others.
[[nodiscard]] std::vector<json::Value> sortedContactRows(const json::Value& rows);

struct ContactSections {
    std::vector<std::string> titles;
    std::vector<std::vector<json::Value>> rows;  // parallel to titles; none empty
};
// "+" (family), "★" (users) when `leading` and not empty, a section per run of rows whose
// key begins with the same letter (titled by its upper case), then "#" for the rest.
// Every row gets "cellClass" = `cellClass`.
[[nodiscard]] ContactSections buildContactSections(const std::vector<json::Value>& family,
                                                   const std::vector<json::Value>& users,
                                                   const std::vector<json::Value>& items, bool leading,
                                                   const std::string& cellClass);
// The header text of a section title.
[[nodiscard]] std::string sectionHeaderText(const std::string& title);
// The section a tapped index title stands for: the first equal title, else the number
// of titles (the search entry).
[[nodiscard]] std::int64_t sectionForIndexTitle(const std::vector<std::string>& titles,
                                                const std::string& title);

// --- search ---------------------------------------------------------------------------

// A canonical prefix test that ends on a character boundary; ASCII is compared by byte.
[[nodiscard]] bool beginsWith(std::string_view text, std::string_view prefix);
// The rows of `rows` whose "Mobile" (when `text` is a number), "Name" or "pinyin" (with
// `text` in lower case) begins with `text`, in their order.
[[nodiscard]] std::vector<json::Value> filterRowsWithKeyString(const std::string& text,
                                                               const std::vector<json::Value>& rows);

// --- row states -----------------------------------------------------------------------

enum class ContactRowState { Invite, Add, AwaitingVerification, Added, Own };
// The address-book row: by "Type" (whole number), the invited numbers winning.
[[nodiscard]] ContactRowState addressBookRowState(const json::Value& row,
                                                  std::optional<std::int64_t> memberId,
                                                  const std::vector<std::string>& invitedMobiles);
// The recommended row: no invite state; "Type" 0 reads as added (or own).
[[nodiscard]] ContactRowState recommendedRowState(const json::Value& row,
                                                  std::optional<std::int64_t> memberId);
// The row's "UserId" as a whole number (none when missing or not one).
[[nodiscard]] std::optional<std::int64_t> rowUserId(const json::Value& row);
// The member's own row: its "UserId" is the member's id, or both are none.
[[nodiscard]] bool isOwnRow(const json::Value& row, std::optional<std::int64_t> memberId);
// The row's "Type" as a whole number, none when the row has none.
[[nodiscard]] std::optional<std::int64_t> rowType(const json::Value& row);

}  // namespace invitation
