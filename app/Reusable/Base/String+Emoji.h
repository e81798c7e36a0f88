// System emoji out of a text before it is sent: every character (grapheme cluster)
// that is an emoji is removed. Face names are plain text and stay. Pure.
#pragma once

#include <string>
#include <string_view>

std::string removeEmoji(std::string_view text);
