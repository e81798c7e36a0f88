// What a record row does to its record, in the family feed and on a child's page alike: the
// changes a like, an unlike, a posted comment and a comment deletion make to a feed entry once
// the server accepted them, the member's own like made at once and put back when refused, the
// removal of an own comment, the deletion of a record, and how a failure is told. Each change of
// an entry stored in the local database is made inside one write; an entry held only in memory is
// changed directly. An answer acts on the objects captured when its request was sent, found where
// they stand now, never on a position remembered then. The names keep the timeline's namespace,
// where they began. Main thread.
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

namespace recordrows {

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

// The signed-in member's id, if any.
[[nodiscard]] std::optional<std::int64_t> memberId();
// The member's own like of the entry (the first with the member's id and type 1).
[[nodiscard]] std::shared_ptr<Like> ownLike(const Feed& entry);
// The like the member adds now: the member's nick and avatar (empty when unknown), status 2.
[[nodiscard]] std::shared_ptr<Like> newOwnLike(const std::shared_ptr<Feed>& entry);

// The member's like made locally before the server is asked: added (the new like) or removed
// (what the like was), so that a refused change can be put back.
struct LikeChange {
    bool removed = false;
    std::shared_ptr<Like> added;
    std::string nick;
    std::string avatar;
};
// Adds the member's like: appended, `isLike` 1.
[[nodiscard]] LikeChange addOwnLike(const std::shared_ptr<Feed>& entry);
// Removes `own`: deleted from its database when stored (which takes it out of the list), else
// taken out of the list; `isLike` 0.
[[nodiscard]] LikeChange removeOwnLike(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Like>& own);
// Puts the entry back as it was before `change`.
void undoLikeChange(const std::shared_ptr<Feed>& entry, const LikeChange& change);
// A change of a record of this device that the database did not take: logged, and the member
// told kWriteFailed.
inline constexpr const char* kWriteFailed = "保存失败，请稍后重试";
void reportWriteFailure(const fnd::Error& error);

// The comment of `entry` that the comment line named `lineName` ("comment_<i>") shows; none when
// the record or that comment is not there.
[[nodiscard]] std::shared_ptr<Comment> commentOfLine(const std::shared_ptr<Feed>& entry,
                                                     const std::string& lineName);
// The sheet a member gets for a tap on an own comment: "删除" runs `remove`, "取消" nothing.
void offerOwnCommentRemoval(ui::ViewController& screen, std::function<void()> remove);
// Asks the server to remove the member's own `comment` of `entry`. Once it has, the comment is
// taken out of the record where it stands then (lines may have come and gone while the request
// ran) and `removed` learns the line it was at, if it was still there; a local write that fails
// is reported instead, a refused request shown.
void removeOwnComment(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Comment>& comment,
                      std::function<void(std::optional<std::size_t>)> removed);

// The question before a record is deleted, on `host`: "删除" runs `confirmed`, "取消" nothing.
inline constexpr const char* kDeleteRecordQuestion = "确定删除分享吗?";
void confirmRecordDeletion(ui::ViewController& host, std::function<void()> confirmed);
// Asks the server to delete record `shareId`, with the HUD; `deleted` runs once it has, a failure
// shows its alert.
void deleteRecordOnServer(std::int64_t shareId, std::function<void()> deleted);

}  // namespace recordrows
