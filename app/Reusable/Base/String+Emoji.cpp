/*
 * Copies text cluster by cluster, leaving out emoji, with a shortcut for text that has none.
 */
#include "Reusable/Base/String+Emoji.h"
#include "foundation/Text.h"

std::string removeEmoji(std::string_view text) {
    if (!fnd::text::containsEmoji(text)) return std::string(text);
    std::string out;
    for (const auto& cluster : fnd::text::graphemes(text)) {
        if (!fnd::text::isEmoji(cluster)) out += cluster;
    }
    return out;
}
