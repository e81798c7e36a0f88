#include "ViewControllers/TimeLine/TimeLineCellNode.h"

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Share.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLineModel.h"
#include "ViewControllers/TimeLine/TimeLineRecordActions.h"
#include "ViewControllers/TimeLine/TimeLineScreens.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Hud.h"

using namespace nodes;

namespace {

std::optional<std::int64_t> memberId() {
    const auto user = AppSession::sharedInstance().user();
    if (!user) return std::nullopt;
    return user->userId;
}

}  // namespace

void TimeLineCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setSelectionStyle(CellSelectionStyle::None);
    setAutomaticallyManagesSubnodes(true);
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    auto hide = [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->hiddenPopBar();
    };
    draggingObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(kTimeLineScrollDragging, hide);
    touchObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(kCellTourch, hide);
}

TimeLineCellNode::~TimeLineCellNode() {
    VLOG_DEBUG("TimeLineCellNode deinit");
}

std::shared_ptr<TimeLineViewController> TimeLineCellNode::screen() const {
    return std::dynamic_pointer_cast<TimeLineViewController>(viewController());
}

std::shared_ptr<TimeLineContentNode> TimeLineCellNode::contentNode() {
    if (!contentNode_) {
        contentNode_ = ui::make<TimeLineContentNode>();
        contentNode_->setHitTestSlop({0, -11, 0, -11});
        contentNode_->setLikeDelegate(std::weak_ptr<TextNodeDelegate>(fnd::weakFrom(this)));
        contentNode_->timeLine()->moreButtonNode()->addTarget(this, &TimeLineCellNode::moreDidTap,
                                                              ui::ControlEvent::TouchUpInside);
        contentNode_->setViewController(viewController());
    }
    return contentNode_;
}

std::shared_ptr<PopBarNode> TimeLineCellNode::popBar() {
    if (!popBar_) {
        popBar_ = ui::make<PopBarNode>();
        popBar_->style().layoutPosition = {2, 100};
        popBar_->style().width = Dimension::points(270);
        popBar_->style().height = Dimension::points(37);
        popBar_->setAlpha(0);
        popBar_->comm()->addTarget(this, &TimeLineCellNode::commDidTap, ui::ControlEvent::TouchUpInside);
        popBar_->like()->addTarget(this, &TimeLineCellNode::likeDidTap, ui::ControlEvent::TouchUpInside);
    }
    return popBar_;
}

std::shared_ptr<TimeLineLikeCommentNode> TimeLineCellNode::likeCommentNode() {
    if (!likeCommentNode_) {
        likeCommentNode_ = ui::make<TimeLineLikeCommentNode>();
        likeCommentNode_->setCell(fnd::weakFrom(this));
    }
    return likeCommentNode_;
}

void TimeLineCellNode::setInfo() {
    contentNode()->setFeed(feed_);
    likeCommentNode()->setFeed(feed_);
    setNeedsLayout();
}

LayoutElementPtr TimeLineCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto block = InsetLayoutSpec::make({0, 50, 5, 0}, likeCommentNode());
    block->style().flexShrink = 1;
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Start,
                                       AlignItems::Stretch, {contentNode(), block});
    auto bar = AbsoluteLayoutSpec::make({popBar()});
    auto overlay = OverlayLayoutSpec::make(stack, bar);
    overlay->style().flexShrink = 1;
    overlay->style().alignSelf = AlignSelf::Stretch;
    return InsetLayoutSpec::make({15, 11, 5, 11}, overlay);
}

void TimeLineCellNode::touchesBegan(const ui::Touch& touch) {
    BaseTableViewCellNode::touchesBegan(touch);
    fnd::NotificationCenter::defaultCenter().post(kCellTourch);
}

void TimeLineCellNode::moreDidTap() {
    auto record = feed_ ? feed_->share() : nullptr;
    if (record && record->shareId() == 0) {
        timeline::flashUploading(viewController());
        return;
    }
    popBar()->toggleBeside(*contentNode()->timeLine(), record && record->isLike() != 0);
    setNeedsLayout();
}

void TimeLineCellNode::hiddenPopBar() {
    if (popBar_) popBar_->fadeOut();
}

void TimeLineCellNode::refuseLike() {
    auto block = likeCommentNode();
    block->likeTextNode()->setAlpha(0);
    block->setNeedsLayout();
    std::weak_ptr<TextNode> likes = block->likeTextNode();
    ui::Animator::animate(0.3, [likes] {
        if (auto l = likes.lock()) l->setAlpha(1);
    });
}

void TimeLineCellNode::likeDidTap(ControlNode& /*sender*/) {
    hiddenPopBar();
    auto button = popBar()->like();
    if (button->isSelected()) return;
    auto host = screen();
    if (host && host->listVc()) host->listVc()->refresh();
    auto entry = feed_;
    auto record = entry ? entry->share() : nullptr;
    if (!entry || !record) return;
    button->setSelected(true);
    const auto me = memberId().value_or(0);
    json::Value params{{"itemid", record->shareId()}, {"type", 1}};
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    std::weak_ptr<ButtonNode> weakButton = button;
    auto clear = [weakButton] {
        if (auto b = weakButton.lock()) b->setSelected(false);
    };
    // The like to remove is captured now and removed where it stands when the answer comes.
    auto own = timeline::ownLike(*entry, me);
    if (own) {
        API::Common::Favorite::remove(params)->perform(
            [weak, entry, own, clear](const ApiResult&) {
                clear();
                auto self = weak.lock();
                if (!self) return;
                if (!timeline::applyUnlike(*entry, own).ok()) return;
                self->likeCommentNode()->setFeed(entry);
                self->refuseLike();
            },
            [clear](const APIError& error) {
                clear();
                timeline::showFailure(error);
            });
        return;
    }
    API::Common::Favorite::add(params)->perform(
        [weak, entry, me, clear](const ApiResult&) {
            clear();
            auto self = weak.lock();
            if (!self) return;
            const auto user = AppSession::sharedInstance().user();
            const auto& info = AppSession::sharedInstance().userInfo;
            auto like = timeline::makeOwnLike(entry, me, user ? user->userNick.value_or("") : std::string(),
                                              info ? json::getString(*info, "AvatarUrl") : std::string());
            if (!timeline::applyLike(*entry, like).ok()) return;
            self->likeCommentNode()->setFeed(entry);
            self->refuseLike();
        },
        [clear](const APIError& error) {
            clear();
            timeline::showFailure(error);
        });
}

void TimeLineCellNode::commDidTap() {
    hiddenPopBar();
    auto host = screen();
    if (!host) return;
    auto app = AppDelegate::shared();
    const bool first = app && app->isFristShowCommentTypeView();
    host->textView()->setPlaceholder(first ? TimeLineViewController::kFirstCommentHint
                                           : TimeLineViewController::kCommentPlaceholder);
    host->setReplyComment(nullptr);
    commentLast_.reset();
    commInput();
}

void TimeLineCellNode::commInput() {
    auto host = screen();
    if (!host) return;
    std::int64_t row = 0;
    if (auto path = host->tableViewAs()->indexPathForNode(*this)) row = path->row;
    host->openCommentInput(feed_, std::static_pointer_cast<TimeLineCellNode>(shared_from_this()), row);
    // Bring the block (or the time line, or the answered line) into view once the keyboard is up.
    std::shared_ptr<DisplayNode> anchor = likeCommentNode();
    if (feed_ && feed_->comment().empty()) anchor = contentNode()->timeLine();
    if (commentLast_) anchor = commentLast_;
    std::weak_ptr<TimeLineViewController> weakHost = host;
    std::weak_ptr<DisplayNode> weakAnchor = anchor;
    dispatch::main().after(0.5, [weakHost, weakAnchor] {
        auto h = weakHost.lock();
        auto a = weakAnchor.lock();
        if (!h || !a || !a->isNodeLoaded()) return;
        auto table = h->tableViewAs()->view();
        auto rect = a->view()->convertRectToView(a->view()->bounds(), table.get());
        table->scrollRectToVisible(rect, true);
    });
}

void TimeLineCellNode::toUserPage(std::int64_t memberId) {
    auto vc = viewController();
    if (!vc) return;
    if (auto nav = vc->navigationController()) nav->pushViewController(timeline::memberPage(memberId), true);
}

void TimeLineCellNode::likeAavaterDidTap(DisplayNode& avatar) {
    toUserPage(timeline::idAfterPrefix(avatar.name(), ""));
}

void TimeLineCellNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                  const std::string& /*attributeName*/, Point /*point*/,
                                  gfx::Range /*range*/) {
    if (!value.is_string()) return;
    const auto text = value.get<std::string>();
    if (text.rfind("User_", 0) == 0) {
        toUserPage(timeline::idAfterPrefix(text, "User_"));
    } else if (text.rfind("Like_", 0) == 0) {
        toUserPage(timeline::idAfterPrefix(text, "Like_"));
    } else if (text.rfind("delete", 0) == 0) {
        deleteRecord();
    }
}

void TimeLineCellNode::commentDidTap(CommentNode& line) {
    if (line.touchLink) return;
    if (!feed_) return;
    const auto index = timeline::idAfterPrefix(line.name(), "comment_");
    if (index < 0 || static_cast<std::size_t>(index) >= feed_->comment().size()) return;
    auto comment = feed_->comment().atAs<Comment>(static_cast<std::size_t>(index));
    if (!comment) return;
    auto host = screen();
    if (!host) return;
    const auto me = memberId();
    if (me && comment->userId() == *me) {
        auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
        std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
        sheet->addAction(ui::AlertAction{"删除", ui::AlertActionStyle::Destructive,
                                         [weak, comment](const ui::AlertAction&) {
                                             if (auto self = weak.lock()) self->deleteComment(comment);
                                         }});
        sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
        host->present(sheet, true);
        return;
    }
    host->setReplyComment(comment);
    host->textView()->setPlaceholder("回复 " + comment->userNick() + ":");
    commentLast_ = std::static_pointer_cast<CommentNode>(line.shared_from_this());
    commInput();
}

void TimeLineCellNode::deleteComment(const std::shared_ptr<Comment>& comment) {
    auto entry = feed_;
    auto record = entry ? entry->share() : nullptr;
    json::Value params{
        {"itemid", record ? record->shareId() : 0}, {"type", 1}, {"commentid", comment->commentId()}};
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    API::Common::Comment::remove(params)
        ->withHUD(std::nullopt)
        ->perform(
            [weak, entry, comment](const ApiResult&) {
                auto self = weak.lock();
                if (!self || !entry) return;
                // The comment is removed where it stands now: lines may have come and gone since.
                auto removed = timeline::removeComment(*entry, comment);
                if (!removed.ok() || !removed.value()) return;
                self->likeCommentNode()->removeComment(static_cast<std::int64_t>(*removed.value()));
            },
            [](const APIError& error) { timeline::showFailure(error); });
}

void TimeLineCellNode::deleteRecord() {
    auto host = screen();
    auto record = feed_ ? feed_->share() : nullptr;
    if (!record || record->shareId() < 1 || record->allowDel() < 1) {
        timeline::flashUploading(host);
        return;
    }
    if (!host) return;
    auto alert =
        ui::AlertController::make(std::nullopt, std::string("确定删除分享吗?"), ui::AlertStyle::Alert);
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    const std::int64_t shareId = record->shareId();
    alert->addAction(
        ui::AlertAction{"删除", ui::AlertActionStyle::Destructive, [weak, shareId](const ui::AlertAction&) {
                            API::Center::Share::delShare(json::Value{{"shareid", shareId}})
                                ->withHUD(std::nullopt)
                                ->perform(
                                    [weak, shareId](const ApiResult&) {
                                        auto self = weak.lock();
                                        if (!self) return;
                                        auto h = self->screen();
                                        if (!h) return;
                                        h->removeRecordRow(*self, shareId);
                                    },
                                    [](const APIError& error) { timeline::showFailure(error); });
                        }});
    alert->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    host->present(alert, true);
}
