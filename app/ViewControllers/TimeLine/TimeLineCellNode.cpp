/*
 * Runs one row of the family timeline and carries out what its taps ask for. A new feed goes first
 * to the likes and comments block, then to the content node; both are built on first use. Likes,
 * unlikes and deletions go to the server first, and the feed, block or list changes only once it
 * has answered, by which time the row may be gone, so the answers reach it through weak pointers.
 * commentLast_ decides what commInput scrolls to: a new comment clears it and a reply sets it, in
 * both cases before commInput runs.
 */
#include "ViewControllers/TimeLine/TimeLineCellNode.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLineModel.h"
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"
#include "ui/Hud.h"

using namespace nodes;

void TimeLineCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setSelectionStyle(CellSelectionStyle::None);
    // The layout decides which subnodes the row shows, so the content node and the block are never
    // added by hand.
    setAutomaticallyManagesSubnodes(true);
}

TimeLineCellNode::~TimeLineCellNode() {
    VLOG_DEBUG("TimeLineCellNode deinit");
}

// Null when the row has no controller or sits in a screen of another type; whatever needs the
// screen has to allow for that.
std::shared_ptr<TimeLineViewController> TimeLineCellNode::screen() const {
    return std::dynamic_pointer_cast<TimeLineViewController>(viewController());
}

// The wiring happens at creation, and so before setInfo hands over the first feed: the content
// node already uses its like delegate while it takes the feed in.
std::shared_ptr<TimeLineContentNode> TimeLineCellNode::contentNode() {
    if (!contentNode_) {
        contentNode_ = ui::make<TimeLineContentNode>();
        // The negative slop widens the touch area by 11 points on the left and right, the same 11
        // points by which the layout insets the row, so touches count out to its edges.
        contentNode_->setHitTestSlop({0, -11, 0, -11});
        timeline::wireRowContent(*contentNode_, this);
    }
    return contentNode_;
}

std::shared_ptr<PopBarNode> TimeLineCellNode::popBar() {
    // Made on the first tap of "more", not with the row: most rows never show their bar, and a
    // long list would build and lay out two buttons per row for nothing. It joins as the topmost
    // subnode at once, so that its first fade-in is drawn; from then on a drag of the list or a
    // touch on a row hides it.
    if (!popBar_) {
        popBar_ = PopBarNode::makeFor(this);
        addSubnode(popBar_);
        popBarHiding_ = timeline::hidePopBarOnDragOrTouch(this);
    }
    return popBar_;
}

std::shared_ptr<TimeLineLikeCommentNode> TimeLineCellNode::likeCommentNode() {
    if (!likeCommentNode_) {
        likeCommentNode_ = ui::make<TimeLineLikeCommentNode>();
        // The block gets only a weak reference back, since the row owns the block and a strong one
        // would keep both alive for good.
        likeCommentNode_->setCell(fnd::weakFrom(this));
    }
    return likeCommentNode_;
}

void TimeLineCellNode::setInfo() {
    // The content goes last: it ends by measuring the text for its fold, and a measurement costs
    // more after a stretch of other work (building nodes and texts) than right after another
    // one, so the row pays that once, here, rather than again at its layout's first text.
    likeCommentNode()->setFeed(feed_);
    contentNode()->setFeed(feed_);
    setNeedsLayout();
}

LayoutElementPtr TimeLineCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // The left inset of 50 is the avatar's 40 points plus the 10 beside it, which lines the block
    // up with the text column of the content above.
    auto block = InsetLayoutSpec::make({0, 50, 5, 0}, likeCommentNode());
    block->style().flexShrink = 1;
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Start,
                                       AlignItems::Stretch, {contentNode(), block});
    LayoutElementPtr content = stack;
    // Reads the member and not popBar(), which would build a bar for every row that is laid out.
    if (popBar_) content = OverlayLayoutSpec::make(stack, PopBarNode::layer(popBar_));
    content->style().flexShrink = 1;
    content->style().alignSelf = AlignSelf::Stretch;
    // The 11 points on each side are the 22 that TimeLineContentNode::kColumnInset counts as the
    // row's sides; changing them here alone would make the fold be measured at the wrong width.
    return InsetLayoutSpec::make({15, 11, 5, 11}, content);
}

void TimeLineCellNode::touchesBegan(const ui::Touch& touch) {
    BaseTableViewCellNode::touchesBegan(touch);
    fnd::NotificationCenter::defaultCenter().post(kCellTourch);
}

void TimeLineCellNode::moreDidTap() {
    timeline::toggleRowPopBar(*this);
}

// Goes by the member, so hiding a bar that was never shown does not build one.
void TimeLineCellNode::hiddenPopBar() {
    if (popBar_) popBar_->fadeOut();
}

// Fades in the likes text. The like and unlike answers call it after handing the block the changed
// feed, so the fade shows the new list.
void TimeLineCellNode::refuseLike() {
    auto block = likeCommentNode();
    recordrows::fadeInLikes(*block, *block->likeTextNode());
}

// One button both likes and unlikes: the request is a removal when the feed already holds the
// member's own like, and an addition otherwise.
void TimeLineCellNode::likeDidTap(ControlNode& /*sender*/) {
    hiddenPopBar();
    auto button = popBar()->like();
    // A selected button means that a request is still under way, so further taps are dropped until
    // `clear` runs, which both the success and the failure answers do first.
    if (button->isSelected()) return;
    auto host = screen();
    if (host && host->listVc()) host->listVc()->refresh();
    auto entry = feed_;
    auto record = entry ? entry->share() : nullptr;
    if (!entry || !record) return;
    // Set only after the feed and record are known to exist; returning early after this line would
    // leave the button selected and deaf to taps.
    button->setSelected(true);
    const auto me = recordrows::memberId().value_or(0);
    json::Value params{{"itemid", record->shareId()}, {"type", 1}};
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    std::weak_ptr<ButtonNode> weakButton = button;
    auto clear = [weakButton] {
        if (auto b = weakButton.lock()) b->setSelected(false);
    };
    // The like to remove is captured now and removed where it stands when the answer comes.
    auto own = recordrows::ownLike(*entry, me);
    if (own) {
        API::Common::Favorite::remove(params)->perform(
            [weak, entry, own, clear](const ApiResult&) {
                clear();
                auto self = weak.lock();
                if (!self) return;
                // When the feed refuses the change, the block is left as it is and nothing fades
                // in.
                if (!recordrows::applyUnlike(*entry, own).ok()) return;
                self->likeCommentNode()->setFeed(entry);
                self->refuseLike();
            },
            [clear](const APIError& error) {
                clear();
                recordrows::showFailure(error);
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
            // The like is put together when the answer arrives, from the session's nickname and
            // avatar at that moment; a missing one becomes an empty string. The member id is the
            // one read at the tap.
            auto like = recordrows::makeOwnLike(entry, me, user ? user->userNick.value_or("") : std::string(),
                                                info ? json::getString(*info, "AvatarUrl") : std::string());
            if (!recordrows::applyLike(*entry, like).ok()) return;
            self->likeCommentNode()->setFeed(entry);
            self->refuseLike();
        },
        [clear](const APIError& error) {
            clear();
            recordrows::showFailure(error);
        });
}

void TimeLineCellNode::commDidTap() {
    hiddenPopBar();
    auto host = screen();
    if (!host) return;
    timeline::prepareNewComment(*host);
    // Without this, commInput would scroll to the line answered last time instead of to the block
    // or the time line.
    commentLast_.reset();
    commInput();
}

// Opens the screen's comment bar for this row and then scrolls to what is being commented on.
// Expects commentLast_ to be settled already: empty for a new comment, the tapped line for a
// reply.
void TimeLineCellNode::commInput() {
    auto host = screen();
    if (!host) return;
    // The row number stays 0 when the table does not know this node.
    std::int64_t row = 0;
    if (auto path = host->tableViewAs()->indexPathForNode(*this)) row = path->row;
    host->openCommentInput(feed_, std::static_pointer_cast<TimeLineCellNode>(shared_from_this()), row);
    // Bring the block (or the time line, or the answered line) into view once the keyboard is up.
    std::shared_ptr<DisplayNode> anchor = likeCommentNode();
    // The later choice wins: the block by default, the time line when there are no comments yet,
    // and the answered line above both.
    if (feed_ && feed_->comment().empty()) anchor = contentNode()->timeLine();
    if (commentLast_) anchor = commentLast_;
    std::weak_ptr<TimeLineViewController> weakHost = host;
    std::weak_ptr<DisplayNode> weakAnchor = anchor;
    dispatch::main().after(0.5, [weakHost, weakAnchor] {
        auto h = weakHost.lock();
        auto a = weakAnchor.lock();
        // After the half second the screen or the anchor may be gone, and an anchor whose view was
        // never loaded has no place in the table to scroll to.
        if (!h || !a || !a->isNodeLoaded()) return;
        auto table = h->tableViewAs()->view();
        auto rect = a->view()->convertRectToView(a->view()->bounds(), table.get());
        table->scrollRectToVisible(rect, true);
    });
}

void TimeLineCellNode::toUserPage(std::int64_t memberId) {
    recordrows::openMemberPage(viewController(), memberId);
}

// The avatar node carries the member's id in its name.
void TimeLineCellNode::likeAavaterDidTap(DisplayNode& avatar) {
    toUserPage(recordrows::idAfterPrefix(avatar.name(), ""));
}

void TimeLineCellNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                  const std::string& /*attributeName*/, Point /*point*/,
                                  gfx::Range /*range*/) {
    // Other kinds of link do nothing here.
    const auto link = timeline::rowLinkOf(value);
    if (link.kind == timeline::RowLink::Kind::Member) toUserPage(link.memberId);
    if (link.kind == timeline::RowLink::Kind::DeleteRecord) deleteRecord();
}

void TimeLineCellNode::commentDidTap(CommentNode& line) {
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    timeline::commentLineTapped(
        line, feed_, screen(),
        [weak](const std::shared_ptr<Comment>& comment) {
            if (auto self = weak.lock()) self->deleteComment(comment);
        },
        [this, &line] {
            // Has to come before commInput, which takes its scroll target from commentLast_.
            commentLast_ = std::static_pointer_cast<CommentNode>(line.shared_from_this());
            commInput();
        });
}

// The feed entry and the comment are held from the moment of the request, so the answer changes
// the entry it was sent for even if the row has been given another feed meanwhile.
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
                auto removed = recordrows::removeComment(*entry, comment);
                // The removal can fail or find no such comment; only a found position is passed
                // on, so that the block drops the same line as the feed.
                if (!removed.ok() || !removed.value()) return;
                self->likeCommentNode()->removeComment(static_cast<std::int64_t>(*removed.value()));
            },
            [](const APIError& error) { recordrows::showFailure(error); });
}

void TimeLineCellNode::deleteRecord() {
    auto host = screen();
    auto record = feed_ ? feed_->share() : nullptr;
    // A record without a server id (below 1) or without leave to delete gets the uploading notice
    // and no request.
    if (!record || record->shareId() < 1 || record->allowDel() < 1) {
        recordrows::flashUploading(host);
        return;
    }
    if (!host) return;
    std::weak_ptr<TimeLineCellNode> weak = fnd::weakFrom(this);
    // Copied now, so that the request and the row's removal both name the record that was
    // confirmed, whatever feed the row holds later.
    const std::int64_t shareId = record->shareId();
    recordrows::confirmRecordDeletion(*host, [weak, shareId] {
        recordrows::deleteRecordOnServer(shareId, [weak, shareId] {
            auto self = weak.lock();
            if (!self) return;
            if (auto h = self->screen()) h->removeRecordRow(*self, shareId);
        });
    });
}
