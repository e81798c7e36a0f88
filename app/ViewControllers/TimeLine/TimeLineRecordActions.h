// The local half of the feed's record actions: the changes a like, an unlike, a posted comment
// and a comment deletion make to a feed entry once the server accepted them. Each change of an
// entry stored in the local database is made inside one write; an entry held only in memory is
// changed directly. An answer acts on the objects captured when its request was sent, found
// where they stand now, never on a position remembered then. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "Reusable/Like.h"
#include "foundation/Result.h"
#include "json/Json.h"
#include "ui/ViewController.h"

namespace timeline {

// Runs `change` inside a write of the entry's database when the entry is stored, else directly.
// A failed write is logged and returned; nothing of it stays.
[[nodiscard]] fnd::Status changeEntry(Feed& entry, const std::function<fnd::Status()>& change);

// The member's own like in the entry (first with the member's id and type 1), if any.
[[nodiscard]] std::shared_ptr<Like> ownLike(const Feed& entry, std::int64_t memberId);

// The like the member adds: status 2, owner the entry.
[[nodiscard]] std::shared_ptr<Like> makeOwnLike(const std::shared_ptr<Feed>& entry, std::int64_t memberId,
                                                std::string nick, std::string avatar);

// A like accepted: `isLike` 1 and the like appended.
[[nodiscard]] fnd::Status applyLike(Feed& entry, const std::shared_ptr<Like>& like);
// An unlike accepted: the captured like removed where it is now (nothing when it is gone), `isLike` 0.
[[nodiscard]] fnd::Status applyUnlike(Feed& entry, const std::shared_ptr<Like>& like);

// The comment the server accepted, from the answer's "Result" and the text as it was sent.
[[nodiscard]] std::shared_ptr<Comment> makePostedComment(const json::Value& result, std::string content,
                                                         const std::shared_ptr<Feed>& owner);
[[nodiscard]] fnd::Status appendComment(Feed& entry, const std::shared_ptr<Comment>& comment);

// A comment deletion accepted: the captured comment removed where it is now. Answers the position
// it had, none when it was no longer in the list (nothing changes then).
[[nodiscard]] fnd::Result<std::optional<std::size_t>> removeComment(Feed& entry,
                                                                    const std::shared_ptr<Comment>& comment);

// The number that follows `prefix` in `text`; 0 when it is missing or not a whole number.
[[nodiscard]] std::int64_t idAfterPrefix(std::string_view text, std::string_view prefix);

// The text a failed request of the feed shows: the server's message, else the no-network text.
[[nodiscard]] std::string failureMessage(const APIError& error);
// That text in an alert with an empty title and "确定".
void showFailure(const APIError& error);

// The notice of an action on a record still uploading, and how long it shows.
inline constexpr const char* kRecordUploadingNotice = "记录正在上传,请稍后";
inline constexpr double kRecordUploadingNoticeSeconds = 0.5;
// That notice flashed over `screen`, when it has a view.
void flashUploading(const std::shared_ptr<ui::ViewController>& screen);

}  // namespace timeline
