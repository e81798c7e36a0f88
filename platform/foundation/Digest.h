// Message digests of bytes, as lower-case hexadecimal text. Safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace fnd {

// MD5 (RFC 1321) of the bytes: 32 lower-case hexadecimal digits.
[[nodiscard]] std::string md5Hex(std::string_view bytes);

}  // namespace fnd
