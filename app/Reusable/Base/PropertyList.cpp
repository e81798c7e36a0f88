/*
 * Turns property list XML into a JSON value in one forward pass, by recursive descent. A Reader
 * moves a single cursor over borrowed text: document() checks the outer plist element and hands
 * its content to element(), which calls itself for the members of dictionaries and arrays. The tag
 * readers report a mismatch as false, and their callers decide whether that is an error or just
 * the end of a container. An error at any depth ends the whole parse, without a partial result.
 */
#include "Reusable/Base/PropertyList.h"

#include <cstdlib>
#include <string>

#include "foundation/Paths.h"

namespace plist {
namespace {

// Bounds the recursion of element(), so that deeply nested input gives an error instead of using
// up the stack. The outermost element has depth 0, so 65 levels pass and the next one fails.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view xml) : s_(xml) {}

    // The plist element must hold exactly one element; none or a second one is an error. Whatever
    // follows its closing tag is not looked at.
    fnd::Result<json::Value> document() {
        skipProlog();
        std::string tag;
        if (!openTag(tag) || tag != "plist") return fail("no <plist> element");
        VELMOR_TRY_ASSIGN(auto value, element(0));
        skipSpace();
        if (!closeTag("plist")) return fail("unclosed <plist>");
        return value;
    }

private:
    fnd::Result<json::Value> fail(const std::string& why) const {
        return fnd::makeError("plist", 1, why + " at offset " + std::to_string(pos_));
    }

    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Skips "<?xml ...?>", "<!DOCTYPE ...>" and comments.
    void skipProlog() {
        // Several such pieces may follow one another, hence the loop. An unterminated one puts the
        // cursor at the end of the text and not beyond: compare() throws for a start past the
        // size, so the cursor must never exceed it.
        for (;;) {
            skipSpace();
            if (s_.compare(pos_, 2, "<?") == 0 || s_.compare(pos_, 2, "<!") == 0) {
                bool comment = s_.compare(pos_, 4, "<!--") == 0;
                auto end = s_.find(comment ? "-->" : ">", pos_);
                pos_ = end == std::string_view::npos ? s_.size() : end + (comment ? 3 : 1);
            } else {
                return;
            }
        }
    }

    // "<name ...>" or "<name/>"; `selfClosing` tells which.
    bool openTag(std::string& name, bool* selfClosing = nullptr) {
        skipProlog();
        // A closing tag is refused with the cursor still in front of it.
        if (pos_ >= s_.size() || s_[pos_] != '<' || s_.compare(pos_, 2, "</") == 0) return false;
        auto end = s_.find('>', pos_);
        if (end == std::string_view::npos) return false;
        std::string_view inner = s_.substr(pos_ + 1, end - pos_ - 1);
        bool closes = !inner.empty() && inner.back() == '/';
        // The slash goes first, then the cut at the first blank: "true /" becomes "true".
        // Attributes are dropped by the same cut.
        if (closes) inner.remove_suffix(1);
        auto space = inner.find_first_of(" \t\r\n");
        name = std::string(inner.substr(0, space));
        if (selfClosing) *selfClosing = closes;
        pos_ = end + 1;
        // A caller that passes no selfClosing has no way to handle an element without content, so
        // such a tag counts as a failure for it, although the cursor has already moved past the
        // tag.
        return closes ? selfClosing != nullptr : true;
    }

    // After a mismatch the cursor has passed blanks and comments but still stands before the tag.
    // The dict and array loops rely on this: they ask for their end first and, if it is not there,
    // read the next member from the same place.
    bool closeTag(std::string_view name) {
        skipProlog();
        std::string expect = "</" + std::string(name) + ">";
        if (s_.compare(pos_, expect.size(), expect) != 0) return false;
        pos_ += expect.size();
        return true;
    }

    fnd::Result<std::string> textUntilClose(std::string_view name) {
        auto end = s_.find('<', pos_);
        if (end == std::string_view::npos) return fnd::makeError("plist", 1, "unterminated text");
        std::string raw(s_.substr(pos_, end - pos_));
        pos_ = end;
        if (!closeTag(name)) return fnd::makeError("plist", 1, "unclosed <" + std::string(name) + ">");
        // Entities are decoded only after the text has been cut at the next tag, so an escaped
        // less-than sign does not end it.
        return unescape(raw);
    }

    // Works in one pass and does not look at decoded characters again, so "&amp;lt;" becomes
    // "&lt;" and stays so. An ampersand without a semicolon after it and an unknown entity are
    // copied as they stand.
    static std::string unescape(const std::string& raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            auto semi = raw.find(';', i);
            if (semi == std::string::npos) {
                out += raw[i];
                continue;
            }
            std::string entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "amp")
                out += '&';
            else if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (!entity.empty() && entity[0] == '#') {
                // Numeric references stay as written when malformed.
                char32_t c = static_cast<char32_t>(entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                                                       ? std::strtoul(entity.c_str() + 2, nullptr, 16)
                                                       : std::strtoul(entity.c_str() + 1, nullptr, 10));
                // Zero is also what strtoul() returns when it finds no digits. Surrogates and
                // values above 10FFFF hex are no characters that UTF-8 may encode.
                if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                    out += raw.substr(i, semi - i + 1);
                } else {
                    std::string utf8;
                    // The value decides the number of bytes: E9 hex takes two, C3 A9, and 1F600
                    // hex takes four, F0 9F 98 80.
                    if (c < 0x80)
                        utf8 += static_cast<char>(c);
                    else if (c < 0x800) {
                        utf8 += static_cast<char>(0xC0 | (c >> 6));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    } else if (c < 0x10000) {
                        utf8 += static_cast<char>(0xE0 | (c >> 12));
                        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    } else {
                        utf8 += static_cast<char>(0xF0 | (c >> 18));
                        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                        utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    }
                    out += utf8;
                }
            } else {
                out += raw.substr(i, semi - i + 1);
            }
            // Lands on the semicolon; the loop's own increment then steps over it.
            i = semi;
        }
        return out;
    }

    fnd::Result<json::Value> element(int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        std::string tag;
        bool empty = false;
        if (!openTag(tag, &empty)) return fail("expected an element");
        if (tag == "true")
            return empty || closeTag(tag) ? fnd::Result<json::Value>(json::Value(true)) : fail("bad <true>");
        if (tag == "false") {
            return empty || closeTag(tag) ? fnd::Result<json::Value>(json::Value(false))
                                          : fail("bad <false>");
        }
        if (tag == "dict") {
            json::Value dict = json::Value::object();
            if (empty) return dict;
            for (;;) {
                if (closeTag("dict")) return dict;
                std::string keyTag;
                if (!openTag(keyTag) || keyTag != "key") return fail("expected <key>");
                VELMOR_TRY_ASSIGN(auto key, textUntilClose("key"));
                VELMOR_TRY_ASSIGN(auto value, element(depth + 1));
                // When a key occurs twice, the later value replaces the earlier one.
                dict[key] = std::move(value);
            }
        }
        if (tag == "array") {
            json::Value array = json::Value::array();
            if (empty) return array;
            for (;;) {
                if (closeTag("array")) return array;
                VELMOR_TRY_ASSIGN(auto value, element(depth + 1));
                array.push_back(std::move(value));
            }
        }
        if (tag == "string" || tag == "integer" || tag == "real" || tag == "date" || tag == "data") {
            std::string text;
            // A self-closing tag leaves the text empty, which is a valid string but fails below as
            // an integer or a real.
            if (!empty) {
                VELMOR_TRY_ASSIGN(text, textUntilClose(tag));
            }
            if (tag == "integer") {
                char* end = nullptr;
                long long v = std::strtoll(text.c_str(), &end, 10);
                // Empty text needs its own test, because strtoll() then stops at the terminator
                // just as it does after a full number. "42" passes; "42x" stops at the x and
                // fails.
                if (text.empty() || *end != '\0') return fail("bad <integer>");
                return json::Value(v);
            }
            if (tag == "real") {
                char* end = nullptr;
                double v = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0') return fail("bad <real>");
                return json::Value(v);
            }
            return json::Value(text);
        }
        return fail("unknown element <" + tag + ">");
    }

    // Not owned: the text must outlive the Reader. The values handed out hold copies, so they do
    // not depend on it.
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

fnd::Result<json::Value> parse(std::string_view xml) {
    return Reader(xml).document();
}

fnd::Result<json::Value> readFile(const std::filesystem::path& path) {
    VELMOR_TRY_ASSIGN(auto text, fnd::readFile(path));
    return parse(text);
}

}  // namespace plist
