#include "ViewControllers/TimeLine/TimeLineRecordRow.h"

#include "Reusable/API.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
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
    auto comment = babynode::commentOfLine(entry, line.name());
    if (!comment || !host) return;
    const auto me = babynode::memberId();
    if (me && comment->userId() == *me) {
        babynode::offerOwnCommentRemoval(*host, [remove = std::move(remove), comment] { remove(comment); });
        return;
    }
    host->setReplyComment(comment);
    host->textView()->setPlaceholder(commentbar::replyPlaceholder(*comment));
    reply();
}

RowLink rowLinkOf(const nlohmann::json& value) {
    if (!value.is_string()) return {};
    const auto& text = value.get_ref<const std::string&>();
    for (const char* prefix : {"User_", "Like_"}) {
        if (text.rfind(prefix, 0) == 0) return {RowLink::Kind::Member, idAfterPrefix(text, prefix)};
    }
    if (text.rfind("delete", 0) == 0) return {RowLink::Kind::DeleteRecord, 0};
    return {};
}

void confirmRecordDeletion(ui::ViewController& host, std::function<void()> confirmed) {
    auto alert = ui::AlertController::make(std::nullopt, std::string(babynode::kDeleteRecordQuestion),
                                           ui::AlertStyle::Alert);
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

}  // namespace timeline
