// The plain texts of record rows: whether a text is blank, whether an address may be loaded, and
// a text in the system font of a size and a colour. Pure functions, any thread.
#pragma once

#include <optional>
#include <string_view>

#include "graphics/AttributedString.h"

namespace recordrows {

// The link colours of a record's list row and of its detail rows.
inline constexpr const char* kListLinkHex = "1C779A";
inline constexpr const char* kDetailLinkHex = "1D779A";

// Empty or white space only.
[[nodiscard]] bool blank(std::string_view text);
// An address the record nodes load: http or https, nothing else.
[[nodiscard]] bool isWebAddress(std::string_view text);

// `text` in the system font of `size` points and the colour `hex`, optionally aligned.
[[nodiscard]] gfx::AttributedString styledText(std::string_view text, double size, std::string_view hex,
                                               std::optional<gfx::TextAlignment> alignment = std::nullopt);

}  // namespace recordrows
