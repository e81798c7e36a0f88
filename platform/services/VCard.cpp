/*
 * Reads vCard text in steps: physical lines are joined into logical ones, each logical line is
 * parsed into a name, parameters and a raw value, and the builder of the open card takes what it
 * needs from them. A problem is recorded as a string and reading goes on: a failed card is
 * reported when it ends, while a lost photo costs a warning. Parsed values are views into the
 * logical lines, so those strings must outlive each property.
 */
#include "services/VCard.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <unicode/ucnv.h>

namespace services {
namespace {

std::string upper(std::string_view s) {
    // The cast to unsigned char matters for bytes above 0x7F, because toupper has undefined
    // behaviour for a negative char.
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    return upper(a) == upper(b);
}

// Returns a view into the caller's buffer. A carriage return is removed at the end but not at the
// front.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Walks one code point at a time: the lead byte gives the number of continuation bytes and the
// first bits, and each continuation byte adds six more. For C3 A9 the lead leaves 3, and 3 * 64 +
// 0x29 is 0xE9. Empty input is valid.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte read below is s[i + extra], so a sequence cut off by the end of the text
        // is refused here.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// An equals sign without two hex digits after it is copied as it stands: =41 becomes A, but =4G
// stays =4G. The result is bytes in the property's charset, not yet text.
std::string decodeQuotedPrintable(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '=' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]);
            const int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        if (s[i] == '=' && i + 1 == s.size()) break;  // a soft break left at the end
        out.push_back(s[i]);
    }
    return out;
}

// Splits on `sep` outside double quotes; keeps backslash escapes as they are.
std::vector<std::string_view> splitUnquoted(std::string_view s, char sep) {
    // There is at least one part, even for empty input, so callers may take the first unchecked.
    // Empty fields are kept: a;;b gives three parts. The parts are views into s.
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        // Stepping over the escaped character keeps it from splitting the text or toggling the
        // quotes.
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (s[i] == sep && !quoted) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(s.substr(start));
    return parts;
}

// Must run after splitting, or an escaped separator could no longer be told from a real one. A
// lone backslash at the end is kept.
std::string unescapeText(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out.push_back(n == 'n' || n == 'N' ? '\n' : n);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Older phones write names in the charset of their locale (GBK, Big5, ...).
std::optional<std::string> toUtf8(const std::string& bytes, const std::string& charset) {
    // Bytes with one of these labels, or none, pass through unchecked; Property::text validates
    // them afterwards.
    if (charset.empty() || iequals(charset, "UTF-8") || iequals(charset, "US-ASCII")) return bytes;
    if (bytes.empty()) return bytes;
    UErrorCode status = U_ZERO_ERROR;
    std::string out(bytes.size() * 4 + 4, '\0');
    const auto length = ucnv_convert("UTF-8", charset.c_str(), out.data(), static_cast<int32_t>(out.size()),
                                     bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // The warning means that the output filled the buffer with no room for a terminator. ICU does
    // not count it as a failure, so it is tested separately.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The name and parameters are copies, but the value points into the line given to parseProperty
// and must not outlive it.
struct Property {
    std::string name;                                         // upper case, group removed
    std::vector<std::pair<std::string, std::string>> params;  // upper-case names; bare values have name ""
    std::string_view value;

    // The name must be given in upper case, since it is compared exactly; the value is matched
    // without regard to case, item by item in a comma list. An empty name looks through the bare
    // parameters, such as BASE64 in PHOTO;BASE64.
    bool hasParam(std::string_view name, std::string_view value) const {
        for (const auto& [k, v] : params) {
            if (k == name || (name.empty() && k.empty())) {
                for (auto part : splitUnquoted(v, ',')) {
                    std::string_view p = part;
                    if (!p.empty() && p.front() == '"') p.remove_prefix(1);
                    if (!p.empty() && p.back() == '"') p.remove_suffix(1);
                    if (iequals(p, value)) return true;
                }
            }
        }
        return false;
    }
    std::string charset() const {
        for (const auto& [k, v] : params) {
            if (k == "CHARSET") return v;
        }
        return {};
    }
    // The value as UTF-8 text: quoted-printable undone, the charset converted.
    std::optional<std::string> text(std::string_view raw) const {
        // The order matters: quoted-printable yields bytes in the declared charset, so it is
        // undone before the conversion, and validity is checked on the final result.
        std::string bytes = isQuotedPrintable() ? decodeQuotedPrintable(raw) : std::string(raw);
        auto converted = toUtf8(bytes, charset());
        if (!converted || !isValidUtf8(*converted)) return std::nullopt;
        return converted;
    }
    bool isQuotedPrintable() const {
        return hasParam("ENCODING", "QUOTED-PRINTABLE") || hasParam("", "QUOTED-PRINTABLE");
    }
};

// Finds the colon that ends the name and parameters (not one inside quotes).
std::optional<std::size_t> valueColon(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::nullopt;
}

// For item1.TEL;TYPE=cell:123 the name is TEL, the parameter is TYPE with cell, and the value is
// 123. Gives nullopt when there is no colon outside quotes or the name is empty.
std::optional<Property> parseProperty(std::string_view line) {
    const auto colon = valueColon(line);
    if (!colon) return std::nullopt;
    Property p;
    auto head = splitUnquoted(line.substr(0, *colon), ';');
    std::string_view name = trim(head.front());
    if (auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
    if (name.empty()) return std::nullopt;
    p.name = upper(name);
    for (std::size_t i = 1; i < head.size(); ++i) {
        auto param = trim(head[i]);
        if (auto eq = param.find('='); eq != std::string_view::npos) {
            p.params.emplace_back(upper(trim(param.substr(0, eq))), std::string(trim(param.substr(eq + 1))));
        } else {
            p.params.emplace_back("", std::string(param));
        }
    }
    // The value stays undecoded here, because its decoding depends on the property and its
    // parameters.
    p.value = line.substr(*colon + 1);
    return p;
}

// Logical lines: folded lines joined, quoted-printable soft breaks joined. Linear in the text:
// a line's name and parameters are looked at once, as far as its colon, however many pieces
// it is folded into.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> lines;
    // Of the last line: how far it was searched for its colon, whether that search is inside
    // quotes, and (once the colon is found) whether its value is quoted-printable.
    enum class Encoding { NotYetKnown, QuotedPrintable, Other };
    std::size_t scanned = 0;
    bool quoted = false;
    Encoding encoding = Encoding::NotYetKnown;
    std::size_t pos = 0;
    bool continueSoftBreak = false;
    // The bound includes text.size(), so text ending in a newline gives one last empty piece,
    // which also completes a soft break at the end.
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        pos = end + 1;
        // The soft break is tested before folding, because the next piece of a quoted-printable
        // value may begin with a blank that belongs to the text. Folding removes one blank and
        // keeps further ones.
        if (!lines.empty() && continueSoftBreak) {
            lines.back().pop_back();  // the "=" of the soft break (in the value, past the colon)
            lines.back().append(raw);
        } else if (!lines.empty() && !raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
            lines.back().append(raw.substr(1));
        } else {
            lines.emplace_back(raw);
            scanned = 0;
            quoted = false;
            encoding = Encoding::NotYetKnown;
        }
        const std::string& last = lines.back();
        for (; encoding == Encoding::NotYetKnown && scanned < last.size(); ++scanned) {
            if (last[scanned] == '"') quoted = !quoted;
            if (last[scanned] == ':' && !quoted) {
                const bool qp = upper(std::string_view(last).substr(0, scanned)).find("QUOTED-PRINTABLE") !=
                                std::string::npos;
                encoding = qp ? Encoding::QuotedPrintable : Encoding::Other;
            }
        }
        // Base64 data may also end in an equals sign, as padding; without the encoding test it
        // would swallow the next line.
        continueSoftBreak = !last.empty() && last.back() == '=' && encoding == Encoding::QuotedPrintable;
        if (end == text.size()) break;
    }
    return lines;
}

struct CardBuilder {
    Person person;
    std::string problem;  // empty while the card is sound
    std::vector<std::string> warnings;

    void fail(std::string reason) {
        // The first problem is kept, and it becomes the reason reported for the card.
        if (problem.empty()) problem = std::move(reason);
    }

    // Other property names are ignored and do not spoil the card. When a property repeats, a later
    // name replaces the earlier one, phone numbers add up, and a later photo replaces the earlier
    // one if it decodes.
    void add(const Property& p) {
        if (p.name == "VERSION") {
            const auto v = trim(p.value);
            if (v != "2.1" && v != "3.0" && v != "4.0") fail("unsupported version");
        } else if (p.name == "N") {
            // Converted before splitting, because in GBK and Big5 the second byte of a character
            // can be 0x5C and would be taken for a backslash.
            auto value = p.text(p.value);
            if (!value) {
                fail("name is not UTF-8");
                return;
            }
            // The family name comes first: Doe;Jane;; gives the last name Doe and the first name
            // Jane, and the remaining parts are dropped.
            auto parts = splitUnquoted(*value, ';');
            person.lastName = unescapeText(trim(parts[0]));
            person.firstName = parts.size() > 1 ? unescapeText(trim(parts[1])) : std::string();
        } else if (p.name == "TEL") {
            std::string_view value = trim(p.value);
            // Strips the URI scheme, so tel:+123 becomes +123. A value left empty is not added to
            // the phones.
            if (value.size() >= 4 && iequals(value.substr(0, 4), "tel:")) value.remove_prefix(4);
            auto text = p.text(value);
            if (!text) {
                fail("phone is not UTF-8");
                return;
            }
            std::string phone = p.isQuotedPrintable() ? *text : unescapeText(*text);
            if (!phone.empty()) person.phones.push_back(std::move(phone));
        } else if (p.name == "PHOTO") {
            addPhoto(p);
        }
    }

    void addPhoto(const Property& p) {
        std::string_view value = trim(p.value);
        std::string_view data;
        // For data:image/png;base64,AAAA the part before the first comma must name base64, and the
        // rest is the picture.
        if (value.size() > 5 && iequals(value.substr(0, 5), "data:")) {
            const auto comma = value.find(',');
            if (comma == std::string_view::npos ||
                upper(value.substr(0, comma)).find(";BASE64") == std::string::npos) {
                warnings.push_back("photo data URI is not base64");
                return;
            }
            data = value.substr(comma + 1);
        } else if (p.hasParam("ENCODING", "B") || p.hasParam("ENCODING", "BASE64") ||
                   p.hasParam("", "BASE64")) {
            data = value;
        } else {
            // A picture by address: never fetched.
            return;
        }
        auto bytes = decodeBase64(data);
        // The card survives a bad photo, and a picture decoded earlier stays in place.
        if (!bytes || bytes->empty()) {
            warnings.push_back("photo is not valid base64");
            return;
        }
        person.imageData = std::move(*bytes);
    }
};

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Built once, on first use; C++ makes this initialisation thread-safe. Characters outside the
    // alphabet map to -1.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;
    }();
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0 || padding) return std::nullopt;  // a bad character, or data after padding
        // Each character adds six bits, and a byte leaves once eight are held, so TWFu yields Man.
        // Older bits may shift off the top of the unsigned buffer, since only the low ones are
        // read.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // Leftover bits show the length: 0 after full groups of four, 4 after two extra characters, 2
    // after three. Six means a single extra character, too little for a byte.
    if (bits >= 6) return std::nullopt;  // a lone trailing character
    return out;
}

VCardReadResult readVCards(std::string_view text) {
    VCardReadResult result;
    // Holds a value while a card is open. The index counts BEGIN lines from 1, so skipped cards
    // keep their numbers too.
    std::optional<CardBuilder> card;
    int index = 0;
    auto skip = [&](const std::string& reason) {
        result.skipped.push_back("card " + std::to_string(index) + ": " + reason);
    };
    // The loop keeps the returned vector alive, and with it the views held by l and by each
    // property.
    for (const auto& line : logicalLines(text)) {
        const std::string_view l = trim(line);
        if (l.empty()) continue;
        if (iequals(l, "BEGIN:VCARD")) {
            // Must run before the index moves on, or the report would name the new card instead of
            // the unfinished one.
            if (card) skip("no END:VCARD");
            card.emplace();
            ++index;
            continue;
        }
        if (!card) continue;  // text between cards
        if (iequals(l, "END:VCARD")) {
            if (card->problem.empty()) {
                for (const auto& w : card->warnings)
                    result.warnings.push_back("card " + std::to_string(index) + ": " + w);
                result.people.push_back(std::move(card->person));
            } else {
                skip(card->problem);
            }
            card.reset();
            continue;
        }
        auto property = parseProperty(l);
        if (!property) {
            // The card stays open after a failure, so its remaining lines are still consumed up to
            // END:VCARD.
            card->fail("a line without a value");
            continue;
        }
        card->add(*property);
    }
    if (card) skip("no END:VCARD");
    return result;
}

}  // namespace services
