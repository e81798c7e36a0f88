/*
 * Carries accepted likes and comments into a feed entry. The objects are built first, then added
 * or removed through changeEntry, which picks between a database write and a direct change. Both
 * removals ask indexOf for the captured object's present position, so a list that changed while
 * the request ran does no harm. The remaining functions read ids out of link text and word the
 * failure and uploading notices.
 */
#include "ViewControllers/TimeLine/TimeLineRecordActions.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Share.h"
#include "db/Database.h"
#include "foundation/NumberFormat.h"
#include "log/Log.h"
#include "ui/Hud.h"

namespace timeline {

// A failed direct change only returns its status; the log line is written for a failed database
// write.
fnd::Status changeEntry(Feed& entry, const std::function<fnd::Status()>& change) {
    auto database = entry.database();
    if (!database) return change();
    fnd::Status status = database->write([&] { return change(); });
    if (!status.ok()) VLOG_ERROR("feed entry change not saved: {}", status.error().message);
    return status;
}

std::shared_ptr<Like> ownLike(const Feed& entry, std::int64_t memberId) {
    // Entries for which atAs gives null are skipped, and so are the member's likes of another
    // type.
    for (std::size_t i = 0; i < entry.like().size(); ++i) {
        auto like = entry.like().atAs<Like>(i);
        if (like && like->userId() == memberId && like->type() == 1) return like;
    }
    return nullptr;
}

std::shared_ptr<Like> makeOwnLike(const std::shared_ptr<Feed>& entry, std::int64_t memberId, std::string nick,
                                  std::string avatar) {
    auto like = std::make_shared<Like>();
    like->setUserId(memberId);
    like->setUserNick(std::move(nick));
    like->setUserAvatar(std::move(avatar));
    like->setOwner(entry);
    like->setStatus(2);
    return like;
}

fnd::Status applyLike(Feed& entry, const std::shared_ptr<Like>& like) {
    return changeEntry(entry, [&]() -> fnd::Status {
        if (auto record = entry.share()) record->setIsLike(1);
        return entry.like().append(like);
    });
}

fnd::Status applyUnlike(Feed& entry, const std::shared_ptr<Like>& like) {
    return changeEntry(entry, [&]() -> fnd::Status {
        // The removal comes before the flag: if it fails, the function returns with `isLike`
        // untouched, which matters for an entry in memory, where no write surrounds the two steps.
        // A like already gone still gets the flag cleared.
        if (auto at = entry.like().indexOf(like)) {
            if (auto removed = entry.like().removeAt(*at); !removed.ok()) return removed;
        }
        if (auto record = entry.share()) record->setIsLike(0);
        return {};
    });
}

// The text is the one sent, while ids, nicks and avatars come from the answer. The time is a fixed
// text, not a timestamp.
std::shared_ptr<Comment> makePostedComment(const json::Value& result, std::string content,
                                           const std::shared_ptr<Feed>& owner) {
    auto comment = std::make_shared<Comment>();
    comment->setStatus(0);
    comment->setCommentId(json::getInt64(result, "CommentId"));
    comment->setContent(std::move(content));
    comment->setOwner(owner);
    comment->setUserNick(json::getString(result, "UserNick"));
    comment->setUserAvatar(json::getString(result, "UserAvatar"));
    comment->setUserId(json::getInt64(result, "UserId"));
    comment->setTime("刚刚");
    comment->setReplyUserId(json::getInt64(result, "ReplyUserId"));
    comment->setReplyUserNick(json::getString(result, "ReplyUserNick"));
    comment->setReplyAvatar(json::getString(result, "ReplyUserAvatar"));
    return comment;
}

fnd::Status appendComment(Feed& entry, const std::shared_ptr<Comment>& comment) {
    return changeEntry(entry, [&] { return entry.comment().append(comment); });
}

// An error means the removal failed, an empty optional that the comment was already gone and no
// write was opened, and a number the index it held before removal.
fnd::Result<std::optional<std::size_t>> removeComment(Feed& entry, const std::shared_ptr<Comment>& comment) {
    const auto at = entry.comment().indexOf(comment);
    if (!at) return std::optional<std::size_t>{};
    fnd::Status status = changeEntry(entry, [&] { return entry.comment().removeAt(*at); });
    if (!status.ok()) return status.error();
    return at;
}

std::int64_t idAfterPrefix(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view rest = text.substr(prefix.size());
    // Eighteen nines stay below the int64 maximum of about 9.22e18, so the parse cannot overflow.
    // With prefix "User_", "User_42" gives 42, while "User_" and "User_-4" give 0.
    if (rest.empty() || rest.size() > 18) return 0;  // beyond 18 digits it cannot be an id
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
    }
    return fnd::num::parseInt64(rest);
}

std::string failureMessage(const APIError& error) {
    // A server error with an empty message falls through to the network text, so the alert is not
    // blank.
    if (error.errorModel && !error.errorModel->msg.empty()) return error.errorModel->msg;
    return "无法连接到网络，请稍后重试";
}

void showFailure(const APIError& error) {
    ToolUntil::showAlert(std::string(), failureMessage(error));
}

void flashUploading(const std::shared_ptr<ui::ViewController>& screen) {
    if (screen && screen->viewIfLoaded())
        ui::Hud::flash(screen->view(), kRecordUploadingNotice, kRecordUploadingNoticeSeconds);
}

}  // namespace timeline
