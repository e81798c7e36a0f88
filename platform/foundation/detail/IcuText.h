// UTF-8 text to and from ICU's UTF-16 strings, for the foundation's ICU-backed parts (text
// operations, date formatting).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/bytestream.h>
#include <unicode/unistr.h>

namespace fnd::detail {

inline icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string fromUnicode(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace fnd::detail
