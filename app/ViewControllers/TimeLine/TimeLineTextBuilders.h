// The attributed texts of a feed record: the description with its grey tag runs, the time line
// with the delete link on the member's own records, the "全文"/"收起" toggle, the liker line and a
// comment line. Links carry gfx::kLinkAttributeName with a text value ("User_<id>",
// "Like_<id>", "delete", "ALL"). Faces are not replaced here: callers pass the result through
// ToolUntil::emojiAttributedText. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/AttributedString.h"
#include "graphics/Image.h"

namespace timeline {

inline constexpr const char* kLinkColourHex = "1C779A";

struct LikerName {
    std::int64_t userId = 0;
    std::string nick;
};

struct CommentLine {
    std::int64_t userId = 0;
    std::string userNick;
    std::int64_t replyUserId = 0;
    std::string replyUserNick;
    std::string content;
};

[[nodiscard]] gfx::AttributedString descriptionText(const std::string& text,
                                                    const std::vector<std::string>& tagNames);
[[nodiscard]] gfx::AttributedString timeLineText(const std::string& time, bool ownRecord);
[[nodiscard]] gfx::AttributedString allButtonText(const std::string& label);
// Empty without likes. `heart` (may be none) takes the place of the leading "love".
[[nodiscard]] gfx::AttributedString likerText(const std::vector<LikerName>& likes, gfx::ImagePtr heart);
[[nodiscard]] gfx::AttributedString commentText(const CommentLine& comment);

// The link value of a run, when it is text.
[[nodiscard]] std::optional<std::string> linkValueAt(const gfx::AttributedString& text, std::size_t index);

}  // namespace timeline
