#include <cctype>
#include <string>

#include "Reusable/NSData+Velmor.h"
#include "foundation/Text.h"

namespace {

bool isWebAddress(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    auto startsWith = [&](std::string_view scheme) {
        if (text.size() - start < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[start + i])) != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void cutText(std::string& text, std::int64_t maxCharacters) {
    // A text of no more bytes than the bound has no more characters either.
    if (text.size() <= static_cast<std::size_t>(maxCharacters)) return;
    if (isWebAddress(text)) {
        if (fnd::text::graphemeCount(text) > maxCharacters) text.clear();
        return;
    }
    // The walk stops at the bound's character, however long the text.
    const std::size_t keep = fnd::text::graphemePrefix(text, maxCharacters).size();
    if (keep < text.size()) {
        text.resize(keep);
        text.shrink_to_fit();
    }
}

}  // namespace

void cutLongTexts(json::Value& value, std::int64_t maxCharacters) {
    if (value.is_string()) {
        cutText(value.get_ref<std::string&>(), maxCharacters);
    } else if (value.is_array() || value.is_object()) {
        // Nesting is bounded by the reader (json::kMaxDepth).
        for (auto& child : value) cutLongTexts(child, maxCharacters);
    }
}

fnd::Result<json::Value> parseToAnyObject(std::string_view data) {
    if (data.size() > kMaxAnswerBytes) {
        // The reader's kind of error: the request layer reports it as any body that is not JSON.
        return fnd::makeError(json::kErrorDomain, json::kErrorCodeInvalid,
                              "The answer's " + std::to_string(data.size()) + " bytes are more than the " +
                                  std::to_string(kMaxAnswerBytes) + " an answer may have.");
    }
    auto parsed = json::parse(data, json::ParseOptions::AllowFragments);
    if (!parsed.ok()) return parsed;
    json::Value value = std::move(parsed).value();
    cutLongTexts(value);
    return value;
}
