/*
 * Shows one record in full and runs its actions. setFeed leads to setInfo, which fills the lazily
 * made subnodes; layoutSpecThatFits then stacks the content above the like and comment block, with
 * the pop-up bar over both. An action captures the feed it started with, sends its request and,
 * when the answer comes, changes that record first and the nodes only if the cell still shows the
 * same feed. Likes, comment removal and record deletion also refresh the list page when the screen
 * has one.
 */
#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineLikeCommentNode.h"
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "log/Log.h"
#include "nodes/CompositeLayouts.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

using namespace nodes;

void TimeLineDetailCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setName("detailCell");
    setSelectionStyle(CellSelectionStyle::None);
    // backImage() does not add its node itself, unlike the other getters, so it is added here,
    // before the nodes that have to lie above it.
    addSubnode(backImage());
    popBarHiding_ = timeline::hidePopBarOnDragOrTouch(this);
}

TimeLineDetailCellNode::~TimeLineDetailCellNode() {
    VLOG_DEBUG("TimeLineDetailCellNode deinit");
}

// Null when the cell has no controller or one of another class, which is why callers check the
// result before using it.
std::shared_ptr<TimeLineViewController> TimeLineDetailCellNode::screen() const {
    return std::dynamic_pointer_cast<TimeLineViewController>(viewController());
}

std::shared_ptr<DisplayNode> TimeLineDetailCellNode::line() {
    if (!line_) {
        line_ = DisplayNode::make();
        line_->setName("detailLine");
        line_->setBackgroundColor(gfx::Color::fromHex(colorE4E4E4));
        // One physical pixel high: at a screen scale of 3 this is 1/3 of a point.
        line_->style().setPreferredSize({screenWidth(), 1.0 / ui::Screen::main().scale});
        addSubnode(line_);
    }
    return line_;
}

std::shared_ptr<ImageNode> TimeLineDetailCellNode::backImage() {
    if (!backImage_) {
        backImage_ = ImageNode::make();
        backImage_->setName("detailBackImage");
        backImage_->setImage(TimeLineLikeCommentNode::bubbleImage());
    }
    return backImage_;
}

std::shared_ptr<BabyLikesNode> TimeLineDetailCellNode::likeNode() {
    if (!likeNode_) {
        likeNode_ = ui::make<BabyLikesNode>();
        // The cell owns this node, so the node gets only a weak reference back; a strong one would
        // keep both alive for good.
        likeNode_->setLikeDelegate(std::weak_ptr<LikeNodeDelegate>(fnd::weakFrom(this)));
        likeNode_->setType(1);
        addSubnode(likeNode_);
    }
    return likeNode_;
}

std::shared_ptr<BabyCommentNode> TimeLineDetailCellNode::commentNode() {
    if (!commentNode_) {
        commentNode_ = ui::make<BabyCommentNode>();
        commentNode_->setLikeDelegate(std::weak_ptr<LikeNodeDelegate>(fnd::weakFrom(this)));
        commentNode_->setType(1);
        addSubnode(commentNode_);
    }
    return commentNode_;
}

std::shared_ptr<TimeLineContentNode> TimeLineDetailCellNode::contentNode() {
    if (!contentNode_) {
        contentNode_ = ui::make<TimeLineContentNode>();
        addSubnode(contentNode_);
        timeline::wireRowContent(*contentNode_, this);
    }
    return contentNode_;
}

std::shared_ptr<PopBarNode> TimeLineDetailCellNode::popBar() {
    if (!popBar_) {
        popBar_ = PopBarNode::makeFor(this);
        addSubnode(popBar_);
    }
    return popBar_;
}

void TimeLineDetailCellNode::applyBackgroundRule() {
    // Likes are counted in the like node but comments in the feed, so both must be up to date
    // before this runs. No likes and no comments hides the bubble; no likes and one comment keeps
    // it. Without a feed the test is false and the bubble stays visible.
    const bool empty = likeNode()->likes().empty() && feed_ && feed_->comment().size() == 0;
    backImage()->setHidden(empty);
}

void TimeLineDetailCellNode::setInfo() {
    contentNode()->setFeed(feed_);
    if (feed_) {
        likeNode()->setLikes(likesOf(*feed_));
        commentNode()->setComments(commentsOf(*feed_));
    }
    // Comes after setLikes because the rule, like the hairline below, reads the likes back from
    // the node.
    applyBackgroundRule();
    line()->setHidden(likeNode()->likes().empty());
    // Made here, on the main thread, so that the bar is the topmost subnode from the start.
    (void)popBar();
    setNeedsLayout();
}

LayoutElementPtr TimeLineDetailCellNode::setupLikeComment() {
    auto stack = StackLayoutSpec::vertical(
        {InsetLayoutSpec::make({0, 10, 0, 10}, likeNode()), line(), commentNode()}, 2);
    auto inset = InsetLayoutSpec::make({13, 0, 0, 0}, stack);
    // The bubble is laid behind the inset block, so it also covers the 13 points left free above
    // the likes.
    auto block = InsetLayoutSpec::make({0, 0, 0, 0}, BackgroundLayoutSpec::make(inset, backImage()));
    block->style().flexShrink = 1;
    return block;
}

LayoutElementPtr TimeLineDetailCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Center, AlignItems::Start,
                                       {contentNode(), setupLikeComment()});
    stack->style().flexShrink = 1;
    auto bar = PopBarNode::layer(popBar());
    // The bar is an overlay, so the row's size comes from the stack alone and does not change when
    // the bar appears or fades.
    auto overlay = OverlayLayoutSpec::make(stack, bar);
    overlay->style().flexShrink = 1;
    overlay->style().alignSelf = AlignSelf::Stretch;
    auto outer = InsetLayoutSpec::make({20, 10, 20, 10}, overlay);
    outer->style().flexShrink = 1;
    return outer;
}

void TimeLineDetailCellNode::moreDidTap() {
    timeline::toggleRowPopBar(*this);
}

void TimeLineDetailCellNode::hiddenPopBar() {
    // Reads the field, not popBar(), so that hiding never creates a bar.
    if (popBar_) popBar_->fadeOut();
}

void TimeLineDetailCellNode::touchesBegan(const ui::Touch& touch) {
    BaseTableViewCellNode::touchesBegan(touch);
    fnd::NotificationCenter::defaultCenter().post(kCellTourch);
}

// --------------------------------------------------------------- actions

void TimeLineDetailCellNode::likeDidTap(ControlNode& /*sender*/) {
    hiddenPopBar();
    auto button = popBar()->like();
    // The selected state marks a request in flight: a second tap is ignored until the answer
    // clears it.
    if (button->isSelected()) return;
    auto host = screen();
    if (host && host->listVc()) host->listVc()->refresh();
    button->setSelected(true);
    auto entry = feed_;
    auto record = entry ? entry->share() : nullptr;
    json::Value params{{"itemid", record ? record->shareId() : 0}, {"type", "1"}};
    std::weak_ptr<TimeLineDetailCellNode> weak = fnd::weakFrom(this);
    // Runs on success and on failure; otherwise the button would stay selected and block every
    // later tap. It holds the button itself, so it works even when the cell is gone.
    auto clear = [button] { button->setSelected(false); };
    auto failed = [clear](const APIError& error) {
        clear();
        recordrows::showFailure(error);
    };
    // The like to remove is taken now and found again by identity when the answer comes.
    auto own = entry ? recordrows::ownLike(*entry) : nullptr;
    // The same button works both ways: with an own like on the record the tap removes it, without
    // one it adds a like.
    if (own) {
        API::Common::Favorite::remove(params)->perform(
            [weak, entry, own, clear](const ApiResult&) {
                clear();
                auto self = weak.lock();
                if (!self) return;
                // A failed local write is reported, but the row is still redrawn from whatever the
                // record now holds.
                if (auto status = recordrows::applyUnlike(*entry, own); !status.ok())
                    recordrows::reportWriteFailure(status.error());
                // The cell may have been given another feed while the request ran. The captured
                // record has been updated by now; the nodes belong to the other feed and are left
                // alone.
                if (self->feed_ != entry) return;
                self->likeNode()->setLikes(likesOf(*entry));
                self->likeNode()->setNeedsLayout();
                self->applyBackgroundRule();
            },
            failed);
        return;
    }
    API::Common::Favorite::add(params)->perform(
        [weak, entry, clear](const ApiResult&) {
            clear();
            auto self = weak.lock();
            if (!self || !entry) return;
            (void)recordrows::addOwnLike(entry);
            if (self->feed_ == entry) {
                self->likeNode()->setLikes(likesOf(*entry));
                self->likeNode()->setNeedsLayout();
                self->applyBackgroundRule();
            }
            // The list is refreshed even if this cell has moved on to another feed, since the
            // record itself has changed.
            if (auto host = self->screen(); host && host->listVc()) host->listVc()->refresh();
        },
        failed);
}

void TimeLineDetailCellNode::commDidTap() {
    hiddenPopBar();
    auto host = screen();
    if (!host) return;
    timeline::prepareNewComment(*host);
    // An empty commentLast_ stands for a new comment; commentDidTap stores the tapped line there
    // before it opens the same input for a reply.
    commentLast_.reset();
    commInput();
}

void TimeLineDetailCellNode::commInput() {
    auto host = screen();
    if (!host) return;
    // Row 0 is passed when the table has no index path for this cell.
    std::int64_t row = 0;
    if (auto path = host->tableViewAs()->indexPathForNode(*this)) row = path->row;
    host->openCommentInput(feed_, nullptr, row);
    host->setAddDetailCommentCell(fnd::weakFrom(this));
    scrollRectToVisible();
}

void TimeLineDetailCellNode::scrollRectToVisible() {
    auto host = screen();
    if (!host) return;
    // Targets the first row whatever row commInput found, and aligns its bottom edge with the
    // table's, which brings the end of the comments into view.
    host->tableViewAs()->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Bottom, true);
}

bool TimeLineDetailCellNode::shouldHighlightLink(TextNode& /*node*/, const std::string& /*attributeName*/,
                                                 const nlohmann::json& /*value*/, Point /*point*/) {
    return true;
}

void TimeLineDetailCellNode::likeAavaterDidTap(DisplayNode& avatar) {
    // The like node's avatars carry the member's id in their node name.
    toUserPage(recordrows::idAfterPrefix(avatar.name(), ""));
}

void TimeLineDetailCellNode::toUserPage(std::int64_t memberId) {
    recordrows::openMemberPage(viewController(), memberId);
}

void TimeLineDetailCellNode::avaterDidTap() {
    toUserPage(feed_ && feed_->share() ? feed_->share()->userId() : 0);
}

void TimeLineDetailCellNode::didLoad() {
    BaseTableViewCellNode::didLoad();
    setAllowsHighlightDrawing(true);
}

void TimeLineDetailCellNode::commentDidTap(CommentNode& line) {
    std::weak_ptr<TimeLineDetailCellNode> weak = fnd::weakFrom(this);
    // The helper gets two continuations: one deletes the tapped comment, the other remembers the
    // line and opens the input for a reply.
    timeline::commentLineTapped(
        line, feed_, screen(),
        [weak](const std::shared_ptr<Comment>& comment) {
            if (auto self = weak.lock()) self->removeOwnComment(comment);
        },
        [this, &line] {
            commentLast_ = std::static_pointer_cast<CommentNode>(line.shared_from_this());
            commInput();
        });
}

void TimeLineDetailCellNode::removeOwnComment(const std::shared_ptr<Comment>& comment) {
    auto entry = feed_;
    auto record = entry ? entry->share() : nullptr;
    json::Value params{
        {"itemid", record ? record->shareId() : 0}, {"type", 1}, {"commentid", comment->commentId()}};
    // Held strongly, unlike in the like requests: the cell lives until the answer arrives, so the
    // record is updated even if the page has been left.
    auto self = std::static_pointer_cast<TimeLineDetailCellNode>(shared_from_this());
    API::Common::Comment::remove(params)->perform(
        [self, entry, comment](const ApiResult&) {
            if (!entry) return;
            auto removed = recordrows::removeComment(*entry, comment);
            if (!removed.ok()) {
                recordrows::reportWriteFailure(removed.error());
                return;
            }
            // A successful result can still be empty, meaning no comment was taken out, and then
            // no line is removed. Otherwise it holds the comment's position, which is used as the
            // line's index in the comment node; this needs both lists in the same order. With
            // position 2, the third line goes.
            if (removed.value() && self->feed_ == entry) {
                self->commentNode()->removeComment(static_cast<std::int64_t>(*removed.value()));
                self->commentNode()->setNeedsLayout();
                self->applyBackgroundRule();
            }
            if (auto host = self->screen(); host && host->listVc()) host->listVc()->refresh();
        },
        [](const APIError& error) { recordrows::showFailure(error); });
}

void TimeLineDetailCellNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                        const std::string& /*attributeName*/, Point /*point*/,
                                        gfx::Range /*range*/) {
    const auto link = timeline::rowLinkOf(value);
    if (link.kind == timeline::RowLink::Kind::Member) toUserPage(link.memberId);
    if (link.kind == timeline::RowLink::Kind::DeleteRecord) deleteRecord();
}

void TimeLineDetailCellNode::deleteRecord() {
    auto record = feed_ ? feed_->share() : nullptr;
    // A feed without a share record cannot be deleted on the server; the user sees the uploading
    // notice instead.
    if (!record) {
        recordrows::flashUploading(viewController());
        return;
    }
    // Both values must be at least 1: a deletable record whose shareId is 0 is ignored without a
    // message.
    if (record->allowDel() < 1 || record->shareId() < 1) return;
    auto host = screen();
    if (!host) return;
    // Copied before the question is shown, so the confirmed deletion concerns this record even if
    // the cell's feed changes meanwhile.
    const std::int64_t shareId = record->shareId();
    std::weak_ptr<TimeLineDetailCellNode> weak = fnd::weakFrom(this);
    recordrows::confirmRecordDeletion(*host, [weak, shareId] {
        // If the cell is gone by the time the user confirms, no request is sent.
        if (!weak.lock()) return;
        recordrows::deleteRecordOnServer(shareId, [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto h = self->screen();
            if (!h) return;
            if (h->listVc()) h->listVc()->refresh();
            if (auto nav = h->navigationController()) (void)nav->popViewController(true);
        });
    });
}
