// Text helpers of the request layer.
#pragma once

#include <string>
#include <string_view>

// Removes every "&<name>=<letters and digits>" from a URL text, letter case ignored.
// A name that does not make a valid pattern leaves the text unchanged.
[[nodiscard]] std::string removeURLParameter(std::string_view text, std::string_view name);

// The response cache's key of a URL: the URL without its "time" and then its "hash".
[[nodiscard]] std::string responseCacheKey(std::string_view url);
