/*
 * Carries out what a record row can do: like, unlike, comment, and delete a comment or the record.
 * Changes to an entry's lists go through a database write when the entry belongs to one, and are
 * made directly otherwise. Likes are changed locally and described by a change value that can
 * later be undone; deletions ask the server first and touch local data or call back only after it
 * succeeds. Failures reach the member as alerts, except a failed undo, which is only logged.
 */
#include "ViewControllers/RecordRows/RecordActions.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Share.h"
#include "db/Database.h"
#include "foundation/NumberFormat.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"

namespace recordrows {

fnd::Status changeEntry(Feed& entry, const std::function<fnd::Status()>& change) {
    auto database = entry.database();
    // An entry outside a database has nothing to write to, so the change runs at once and its
    // status is returned without a log line.
    if (!database) return change();
    fnd::Status status = database->write([&] { return change(); });
    if (!status.ok()) VLOG_ERROR("feed entry change not saved: {}", status.error().message);
    return status;
}

std::shared_ptr<Like> ownLike(const Feed& entry, std::int64_t memberId) {
    for (std::size_t i = 0; i < entry.like().size(); ++i) {
        auto like = entry.like().atAs<Like>(i);
        // Both the member and type 1 must match; a like of another type by the same member is
        // passed over.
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
        // The flag and the list change together inside one write, so they are saved as a unit when
        // there is a database.
        if (auto record = entry.share()) record->setIsLike(1);
        return entry.like().append(like);
    });
}

fnd::Status applyUnlike(Feed& entry, const std::shared_ptr<Like>& like) {
    return changeEntry(entry, [&]() -> fnd::Status {
        // A like that is not in the list is no error: the flag is still cleared. When the removal
        // itself fails, the early return leaves the flag alone.
        if (auto at = entry.like().indexOf(like)) {
            if (auto removed = entry.like().removeAt(*at); !removed.ok()) return removed;
        }
        if (auto record = entry.share()) record->setIsLike(0);
        return {};
    });
}

std::shared_ptr<Comment> makePostedComment(const json::Value& result, std::string content,
                                           const std::shared_ptr<Feed>& owner) {
    auto comment = std::make_shared<Comment>();
    comment->setStatus(0);
    comment->setCommentId(json::getInt64(result, "CommentId"));
    // The text is the caller's own, while ids, names and avatars come from the server's answer.
    // The time is fixed wording for "just now".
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

fnd::Result<std::optional<std::size_t>> removeComment(Feed& entry, const std::shared_ptr<Comment>& comment) {
    const auto at = entry.comment().indexOf(comment);
    // Three outcomes: an error when the write failed, an empty optional when the comment was not
    // in the list and nothing was written, else the index it had before removal, which a caller
    // can use to find its line.
    if (!at) return std::optional<std::size_t>{};
    fnd::Status status = changeEntry(entry, [&] { return entry.comment().removeAt(*at); });
    if (!status.ok()) return status.error();
    return at;
}

std::int64_t idAfterPrefix(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view rest = text.substr(prefix.size());
    // "comment_12" with prefix "comment_" gives 12; "comment_" and "comment_1a" give 0. Eighteen
    // digits always fit a signed 64-bit integer, and a sign is refused below, so the result is
    // never negative.
    if (rest.empty() || rest.size() > 18) return 0;  // beyond 18 digits it cannot be an id
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
    }
    return fnd::num::parseInt64(rest);
}

std::string failureMessage(const APIError& error) {
    return memberMessage(error);
}

void showFailure(const APIError& error) {
    ToolUntil::showAlert(std::string(), failureMessage(error));
}

void flashUploading(const std::shared_ptr<ui::ViewController>& screen) {
    // The loaded check comes before view() is called, so a screen that is not showing a view yet
    // gets no notice.
    if (screen && screen->viewIfLoaded())
        ui::Hud::flash(screen->view(), kRecordUploadingNotice, kRecordUploadingNoticeSeconds);
}

std::optional<std::int64_t> memberId() {
    const auto user = AppSession::sharedInstance().user();
    if (!user) return std::nullopt;
    // The user's id is itself optional, so a signed-in user without one also answers none.
    return user->userId;
}

std::shared_ptr<Like> ownLike(const Feed& entry) {
    const auto me = memberId();
    if (!me) return nullptr;
    return ownLike(entry, *me);
}

std::shared_ptr<Like> newOwnLike(const std::shared_ptr<Feed>& entry) {
    const auto user = AppSession::sharedInstance().user();
    const auto& info = AppSession::sharedInstance().userInfo;
    // Missing session data falls back to id 0 and empty texts. The avatar comes from userInfo, not
    // from the user object that supplies the id and nick.
    return makeOwnLike(entry, user ? user->userId.value_or(0) : 0,
                       user ? user->userNick.value_or("") : std::string(),
                       info ? json::getString(*info, "AvatarUrl") : std::string());
}

LikeChange addOwnLike(const std::shared_ptr<Feed>& entry) {
    LikeChange change;
    change.added = newOwnLike(entry);
    if (auto status = applyLike(*entry, change.added); !status.ok()) {
        reportWriteFailure(status.error());
        // Clearing the like after a failed write leaves an empty change, for which undoLikeChange
        // does nothing.
        change.added.reset();
    }
    return change;
}

LikeChange removeOwnLike(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Like>& own) {
    LikeChange change;
    change.removed = true;
    // The name and avatar are copied before the like is deleted, because undoing builds a new like
    // from them.
    change.nick = own->userNick();
    change.avatar = own->userAvatar();
    auto database = entry->database();
    // With a database the like object itself is deleted, in the same write that clears the flag;
    // without one it is only taken out of the entry's list.
    fnd::Status status = database ? database->write([&]() -> fnd::Status {
        if (auto record = entry->share()) record->setIsLike(0);
        return database->remove(own);
    })
                                  : applyUnlike(*entry, own);
    if (!status.ok()) reportWriteFailure(status.error());
    return change;
}

void undoLikeChange(const std::shared_ptr<Feed>& entry, const LikeChange& change) {
    fnd::Status status;
    if (change.removed) {
        // A removed like comes back as a new object at the end of the list, with the name and
        // avatar it had. An added one is taken out by the very pointer kept in the change.
        auto like = newOwnLike(entry);
        like->setUserNick(change.nick);
        like->setUserAvatar(change.avatar);
        status = applyLike(*entry, like);
    } else if (change.added) {
        status = applyUnlike(*entry, change.added);
    }
    if (!status.ok()) VLOG_ERROR("refused like not undone: {}", status.error().message);
}

void reportWriteFailure(const fnd::Error& error) {
    VLOG_ERROR("record change not saved: {}", error.message);
    // The member sees a fixed text; the error's own message goes to the log alone.
    ToolUntil::showAlert(std::string(), std::string(kWriteFailed));
}

std::shared_ptr<Comment> commentOfLine(const std::shared_ptr<Feed>& entry, const std::string& lineName) {
    const auto index = idAfterPrefix(lineName, "comment_");
    if (!entry || !entry->share()) return nullptr;
    // Indexes count from 0, so in a list of three "comment_2" is the last line and "comment_3"
    // gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= entry->comment().size()) return nullptr;
    return entry->comment().atAs<Comment>(static_cast<std::size_t>(index));
}

void offerOwnCommentRemoval(ui::ViewController& screen, std::function<void()> remove) {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    // Only the delete action runs the callback; it is called unchecked, so it must not be empty.
    // Cancel has no handler.
    sheet->addAction(ui::AlertAction{"删除", ui::AlertActionStyle::Destructive,
                                     [remove = std::move(remove)](const ui::AlertAction&) { remove(); }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    screen.present(sheet, true);
}

void removeOwnComment(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Comment>& comment,
                      std::function<void(std::optional<std::size_t>)> removed) {
    if (!entry || !comment) return;
    auto record = entry->share();
    json::Value params{
        {"itemid", record ? record->shareId() : 0}, {"type", 1}, {"commentid", comment->commentId()}};
    API::Common::Comment::remove(params)
        ->withHUD(std::nullopt)
        ->perform(
            [entry, comment, removed = std::move(removed)](const ApiResult&) {
                auto line = removeComment(*entry, comment);
                if (!line.ok()) {
                    reportWriteFailure(line.error());
                    return;
                }
                // The callback may be empty. It receives no index when the comment had already
                // left the list while the request ran.
                if (removed) removed(line.value());
            },
            [](const APIError& error) { showFailure(error); });
}

void confirmRecordDeletion(ui::ViewController& host, std::function<void()> confirmed) {
    auto alert = ui::AlertController::make(std::nullopt, std::string(recordrows::kDeleteRecordQuestion),
                                           ui::AlertStyle::Alert);
    // Nothing is deleted here: the caller does that in confirmed, which must be callable.
    alert->addAction(
        ui::AlertAction{"删除", ui::AlertActionStyle::Destructive,
                        [confirmed = std::move(confirmed)](const ui::AlertAction&) { confirmed(); }});
    alert->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    host.present(alert, true);
}

void deleteRecordOnServer(std::int64_t shareId, std::function<void()> deleted) {
    API::Center::Share::delShare(json::Value{{"shareid", shareId}})
        ->withHUD(std::nullopt)
        ->perform([deleted = std::move(deleted)](const ApiResult&) { deleted(); },
                  [](const APIError& error) { showFailure(error); });
}

}  // namespace recordrows
