// The vCard reader's first step, apart so that its cost can be checked: the text's logical
// lines, folded lines joined and quoted-printable soft breaks undone. Linear in the text: a
// line's name and parameters are searched once for their colon, however many pieces the line
// is folded into; `charactersScanned` (when given) adds up that search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace services::detail {

std::vector<std::string> logicalVCardLines(std::string_view text, std::size_t* charactersScanned = nullptr);

}  // namespace services::detail
