/*
 * Cuts query parameters out of URL text with a regular expression.
 */
#include "Reusable/String+Velmor.h"
#include "foundation/Text.h"

// Removing "time" turns "?a=1&time=12&b=2" into "?a=1&b=2"; a parameter right after "?" stays, as
// the match starts at "&".
std::string removeURLParameter(std::string_view text, std::string_view name) {
    std::string pattern = "&";
    pattern.append(name).append("=[0-9A-Za-z]*");
    auto regex = fnd::text::Regex::compile(pattern, fnd::text::RegexOptions::CaseInsensitive);
    if (!regex.ok()) return std::string(text);
    auto replaced = regex.value().replacingMatches(text, "");
    return replaced.ok() ? replaced.value() : std::string(text);
}

std::string responseCacheKey(std::string_view url) {
    return removeURLParameter(removeURLParameter(url, "time"), "hash");
}
