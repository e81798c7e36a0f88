/*
 * Turns raw body text into ordered fields or parts, copying the results out of the views it is
 * given. parseForm splits first and decodes each half with urlDecode. parseMultipart takes the
 * boundary from the content type with parameter, walks the body from delimiter to delimiter, and
 * uses parameter again on each part's Content-Disposition. A broken multipart body yields none,
 * not the parts read so far.
 */
#include "Multipart.h"

#include <cctype>

namespace fixture {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned char matters: isspace is undefined for negative values, which UTF-8 bytes
// are where char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value of `key="..."` (or unquoted) in a header line.
std::optional<std::string> parameter(std::string_view line, std::string_view key) {
    // For `form-data; name="a"; filename="b.jpg"` and the key filename, the first ";" leads to
    // name, which does not match, and the second to filename, giving b.jpg. Text before the first
    // ";" is never taken as a parameter.
    std::size_t pos = 0;
    while ((pos = line.find(';', pos)) != std::string_view::npos) {
        ++pos;
        std::string_view rest = trim(line.substr(pos));
        const auto eq = rest.find('=');
        if (eq == std::string_view::npos) continue;
        if (!iequals(trim(rest.substr(0, eq)), key)) continue;
        std::string_view v = rest.substr(eq + 1);
        if (!v.empty() && v.front() == '"') {
            const auto close = v.find('"', 1);
            // With `"ab"` the closing quote is at 3, so 2 characters are taken; without a closing
            // quote the rest of the line is the value.
            return std::string(
                v.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        }
        return std::string(trim(v.substr(0, v.find(';'))));
    }
    return std::nullopt;
}

}  // namespace

std::string urlDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%e4" gives 14 * 16 + 4 = 228. A "%" without two hex digits after it is copied as it
        // stands, so "100%" stays "100%".
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skipping both digits keeps a decoded byte from being looked at again: "%2B" stays a
            // plus even when plusIsSpace is set.
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

Fields parseForm(std::string_view text, bool plusIsSpace) {
    Fields fields;
    while (!text.empty()) {
        // Splitting comes before decoding, so "%26" and "%3D" inside a value do not act as
        // separators. "a=1&&b" gives a = "1" and b = "", and "a=b=c" gives a = "b=c". Repeated
        // names are all kept.
        const auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        fields.emplace_back(
            urlDecode(pair.substr(0, eq), plusIsSpace),
            eq == std::string_view::npos ? std::string{} : urlDecode(pair.substr(eq + 1), plusIsSpace));
    }
    return fields;
}

std::optional<std::vector<RecordedPart>> parseMultipart(std::string_view body, std::string_view contentType) {
    const auto boundary = parameter(contentType, "boundary");
    if (!boundary || boundary->empty()) return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    std::vector<RecordedPart> parts;
    std::size_t pos = body.find(delimiter);
    // The body has to open with the delimiter; text before it is refused.
    if (pos != 0) return std::nullopt;
    for (;;) {
        pos += delimiter.size();
        // Here pos is just behind a delimiter: "--" ends the body and whatever follows is ignored,
        // while a line break starts another part.
        if (body.substr(pos, 2) == "--") return parts;  // closing delimiter
        if (body.substr(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        const auto headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        RecordedPart part;
        std::string_view headers = body.substr(pos, headersEnd - pos);
        while (!headers.empty()) {
            const auto eol = headers.find("\r\n");
            std::string_view line = headers.substr(0, eol);
            headers = eol == std::string_view::npos ? std::string_view{} : headers.substr(eol + 2);
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view name = trim(line.substr(0, colon));
            const std::string_view value = trim(line.substr(colon + 1));
            if (iequals(name, "Content-Disposition")) {
                part.name = parameter(value, "name").value_or("");
                // Stays none when no filename is given, which is how Call::param and Call::file
                // tell a field from a file.
                part.fileName = parameter(value, "filename");
            } else if (iequals(name, "Content-Type")) {
                part.contentType = std::string(value);
            }
        }
        const std::size_t dataStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so it is searched for with
        // it and left out of the data.
        const auto next = body.find("\r\n" + delimiter, dataStart);
        if (next == std::string_view::npos) return std::nullopt;
        part.data = std::string(body.substr(dataStart, next - dataStart));
        parts.push_back(std::move(part));
        // Skips that line break, so pos is at the delimiter again, as the loop's start expects.
        pos = next + 2;
    }
}

}  // namespace fixture
