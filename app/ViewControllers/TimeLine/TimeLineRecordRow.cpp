/*
 * Decides what a tap in a record row leads to, and sets up the screen's comment bar for it. A
 * tapped line is resolved to a comment, whose author selects between removal and reply; a link
 * value is sorted by its prefix. The reply target lives on the host screen, so a new comment must
 * clear it.
 */
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"

#include "Reusable/API.h"
#include "ViewControllers/TimeLine/CommentBar.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ui/AlertController.h"

namespace timeline {

void prepareNewComment(TimeLineViewController& host) {
    host.textView()->setPlaceholder(commentbar::firstCommentHintDue()
                                        ? TimeLineViewController::kFirstCommentHint
                                        : TimeLineViewController::kCommentPlaceholder);
    host.setReplyComment(nullptr);
}

void commentLineTapped(const CommentNode& line, const std::shared_ptr<Feed>& entry,
                       const std::shared_ptr<TimeLineViewController>& host,
                       std::function<void(const std::shared_ptr<Comment>&)> remove,
                       const std::function<void()>& reply) {
    if (line.touchLink) return;
    auto comment = recordrows::commentOfLine(entry, line.name());
    if (!comment || !host) return;
    const auto me = recordrows::memberId();
    if (me && comment->userId() == *me) {
        // The sheet answers later, so the callback and the comment are held by value in the
        // lambda.
        recordrows::offerOwnCommentRemoval(*host, [remove = std::move(remove), comment] { remove(comment); });
        return;
    }
    // Target and placeholder are set before `reply` runs. Without a known member id, every comment
    // is treated as another member's.
    host->setReplyComment(comment);
    host->textView()->setPlaceholder(commentbar::replyPlaceholder(*comment));
    reply();
}

RowLink rowLinkOf(const nlohmann::json& value) {
    // get_ref throws on a value that is not a string, so this check must come first.
    if (!value.is_string()) return {};
    const auto& text = value.get_ref<const std::string&>();
    for (const char* prefix : {"User_", "Like_"}) {
        if (text.rfind(prefix, 0) == 0)
            return {RowLink::Kind::Member, recordrows::idAfterPrefix(text, prefix)};
    }
    if (text.rfind("delete", 0) == 0) return {RowLink::Kind::DeleteRecord, 0};
    return {};
}

}  // namespace timeline
