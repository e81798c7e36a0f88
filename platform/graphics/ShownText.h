// What a member reads of a laid-out text, and the custom attribute that keeps a run on one line.
#pragma once

#include <string>
#include <string_view>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"

namespace gfx {

// A run carrying this custom attribute (any value) is never broken across lines: it wraps whole
// (a record's tags: the line may break at the space before "#tag#", never inside it). The
// measurer and the renderer both honour it.
inline constexpr std::string_view kKeepTogetherAttributeName = "velmor.keepTogether";

// The text as it is drawn with these options: the lines kept, joined by "\n", with "…" where the
// drawing cuts the text (an ellipsis needs a truncating line-break mode and a line limit). Not
// cached: for checks of what a member reads. Thread-safe.
std::string shownText(std::string_view text, const Font& font, const TextLayoutOptions& options = {});
std::string shownText(const AttributedString& text, const Font& defaultFont,
                      const TextLayoutOptions& options = {});

}  // namespace gfx
