/*
 * Shows one feed entry's record in a full-width table row and carries out the taps made on it.
 * setFeed stores the entry and calls setInfo, which pushes the record into child nodes that are
 * made on first read; layoutSpecThatFits then stacks the ones that apply. Taps work on the entry
 * held in feed_, and rowPage gives access to the page's text input and list refresh. Answers can
 * arrive after the row has been given another entry, so the like and comment callbacks compare
 * feed_ with the entry they started from before they redraw.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyHomeDetailCellNode.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/BabyHome/BabyNode/RecordCellScreens.h"
#include "ViewControllers/BabyHome/BabyNode/RecordPhotoTiles.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/NodeTableView.h"
#include "ui/AlertController.h"
#include "ui/NavigationController.h"

using namespace nodes;

namespace {

// initPhotos and didTapImage both pass these options, so the tiles are built and the browser is
// opened with the same settings.
const recordtiles::Options kDetailTiles{300, true};

LayoutElementPtr padded(EdgeInsets insets, LayoutElementPtr child) {
    return InsetLayoutSpec::make(insets, std::move(child));
}

}  // namespace

void BabyHomeDetailCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setName("babyDetailCell");
    setSelectionStyle(CellSelectionStyle::None);
}

// Gives null when the row has no controller or its controller is not a BabyHomeRowPage, so test
// the result. The raw pointer does not keep the page alive; use it at once and do not store it.
BabyHomeRowPage* BabyHomeDetailCellNode::rowPage() const {
    return dynamic_cast<BabyHomeRowPage*>(viewController().get());
}

// A null entry, or one without a record, is still stored, but setInfo then returns early and the
// nodes keep what they showed before.
void BabyHomeDetailCellNode::setFeed(std::shared_ptr<Feed> feed) {
    feed_ = std::move(feed);
    setInfo();
}

void BabyHomeDetailCellNode::setTags(std::vector<std::string> tags) {
    tags_ = std::move(tags);
    tagsNode()->setupTags(tags_);
}

std::shared_ptr<BabyToolBarNode> BabyHomeDetailCellNode::toolBar() {
    if (!toolBar_) {
        toolBar_ = ui::make<BabyToolBarNode>();
        toolBar_->setName("toolBar");
        toolBar_->setType(1);
        addSubnode(toolBar_);
    }
    return toolBar_;
}

std::shared_ptr<BabyLikesNode> BabyHomeDetailCellNode::likeNode() {
    if (!likeNode_) {
        likeNode_ = ui::make<BabyLikesNode>();
        // The row owns this node, so the delegate is handed over as a weak pointer; a strong one
        // would make the two keep each other alive.
        likeNode_->setLikeDelegate(std::weak_ptr<LikeNodeDelegate>(fnd::weakFrom(this)));
        addSubnode(likeNode_);
    }
    return likeNode_;
}

std::shared_ptr<BabyCommentNode> BabyHomeDetailCellNode::commentNode() {
    if (!commentNode_) {
        commentNode_ = ui::make<BabyCommentNode>();
        commentNode_->setLikeDelegate(std::weak_ptr<LikeNodeDelegate>(fnd::weakFrom(this)));
        addSubnode(commentNode_);
    }
    return commentNode_;
}

std::shared_ptr<TextNode> BabyHomeDetailCellNode::descLabel() {
    if (!descLabel_) {
        descLabel_ = babynode::makeDescLabel();
        addSubnode(descLabel_);
    }
    return descLabel_;
}

std::shared_ptr<BabyUserInfoNode> BabyHomeDetailCellNode::userInfoNode() {
    if (!userInfoNode_) {
        userInfoNode_ = ui::make<BabyUserInfoNode>();
        userInfoNode_->setName("userInfoNode");
        addSubnode(userInfoNode_);
    }
    return userInfoNode_;
}

std::shared_ptr<TextNode> BabyHomeDetailCellNode::allBtn() {
    if (!allBtn_) {
        allBtn_ = babynode::makeAllButton();
        allBtn_->setDelegate(std::weak_ptr<TextNodeDelegate>(fnd::weakFrom(this)));
        addSubnode(allBtn_);
    }
    return allBtn_;
}

std::shared_ptr<BabyTagsNode> BabyHomeDetailCellNode::tagsNode() {
    if (!tagsNode_) {
        tagsNode_ = ui::make<BabyTagsNode>();
        addSubnode(tagsNode_);
    }
    return tagsNode_;
}

gfx::AttributedString BabyHomeDetailCellNode::createAllBtnText(const std::string& title) {
    return babynode::allButtonText(title);
}

gfx::AttributedString BabyHomeDetailCellNode::proccessDesc(const std::string& text) {
    return babynode::recordText(text);
}

void BabyHomeDetailCellNode::setLikeImage(bool liked) {
    toolBar()->likeBtn()->setImage(gfx::Image::named(liked ? "like_after" : "like_before"),
                                   ui::ControlState::Normal);
}

// Fills every part of the row from the current record and can run again for a new one. The child
// nodes are kept; only their contents change.
void BabyHomeDetailCellNode::setInfo() {
    if (!feed_ || !feed_->share()) return;
    auto record = feed_->share();
    auto bar = toolBar();
    bar->likeBtn()->addTarget(this, &BabyHomeDetailCellNode::likeDidTap, ui::ControlEvent::TouchUpInside);
    bar->commBtn()->addTarget(this, &BabyHomeDetailCellNode::commDidTap, ui::ControlEvent::TouchUpInside);
    bar->moreBtn()->addTarget(this, &BabyHomeDetailCellNode::moreDidTap, ui::ControlEvent::TouchUpInside);
    auto poster = userInfoNode();
    // The detail line puts the place straight after its pin.
    babynode::showPoster(*poster, *record, "");
    poster->avaterImage()->addTarget(this, &BabyHomeDetailCellNode::avaterDidTap,
                                     ui::ControlEvent::TouchUpInside);
    descLabel()->setAttributedText(proccessDesc(record->title()));
    // Measures the text now in descLabel, so it has to follow setAttributedText.
    canDescExp();
    setLikeImage(record->isLike() != 0);
    setTags(babynode::tagNames(*record));
    initPhotos(*record);
    likeNode()->setLikes(likesOf(*feed_));
    commentNode()->setComments(commentsOf(*feed_));
    // Comes last because canExp_, the tags and the photos, all set above, decide which lines the
    // stack contains.
    setNeedsLayout();
}

// A text over the limit is cut to kCollapsedLines and canExp_ brings in the fold button; a shorter
// one gets 0, meaning no line limit, and no button. Since setInfo calls this, refilling the row
// also folds a text the user had opened.
void BabyHomeDetailCellNode::canDescExp() {
    auto desc = descLabel();
    const bool collapse = babynode::exceedsCollapsedLines(desc->attributedText(), screenWidth());
    desc->setMaximumNumberOfLines(collapse ? babynode::kCollapsedLines : 0);
    canExp_ = collapse;
}

void BabyHomeDetailCellNode::initPhotos(const Share& record) {
    // The tiles are kept in photos_, which the row owns, so their tap handler holds the row weakly
    // to avoid an ownership cycle.
    recordtiles::build(record, *this, photos_, kDetailTiles, [weak = fnd::weakFrom(this)](ControlNode& tile) {
        if (auto self = weak.lock()) self->didTapImage(tile);
    });
}

LayoutElementPtr BabyHomeDetailCellNode::proccessPhoto() {
    return recordPhotoGrid(photos_);
}

// Builds the stack from top to bottom. The fold button, photo grid and tags take a line only when
// they have something to show, while the tool bar, likes and comments are always included.
LayoutElementPtr BabyHomeDetailCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    std::vector<LayoutElementPtr> rows;
    rows.push_back(padded({10, 20, 10, 20}, userInfoNode()));
    rows.push_back(padded({0, 20, 0, 20}, descLabel()));
    // Reads the field and not allBtn(), so a text that needs no folding does not create the
    // button. A button left from an earlier text is still a subnode and has to be hidden as well
    // as left out of the stack.
    if (allBtn_) allBtn_->setHidden(!canExp_);
    if (canExp_) rows.push_back(padded({0, 20, 0, 20}, allBtn()));
    if (auto grid = proccessPhoto()) rows.push_back(padded({0, 20, 0, 20}, grid));
    if (!tags_.empty()) rows.push_back(padded({0, 20, 0, 20}, tagsNode()));
    rows.push_back(padded({0, 0, 0, 0}, toolBar()));
    rows.push_back(padded({0, 20, 0, 20}, likeNode()));
    rows.push_back(commentNode());
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 9, JustifyContent::Center, AlignItems::Start,
                                       std::move(rows));
    stack->style().flexShrink = 1;
    return stack;
}

// --------------------------------------------------------------- actions

void BabyHomeDetailCellNode::didTapImage(ControlNode& sender) {
    auto vc = viewController();
    if (!vc) return;
    // Only a page with a text input has a keyboard to close before the browser opens; on other
    // pages this step is skipped.
    if (auto* host = dynamic_cast<ASTextInputViewController*>(vc.get())) host->dismissKeyboard(true);
    auto record = feed_ ? feed_->share() : nullptr;
    if (!record) return;
    recordtiles::openBrowser(*record, photos_, sender, vc, kDetailTiles);
}

// Offers edit and delete only when the matching permission flag is exactly 1. Without a record the
// sheet holds just the cancel action.
void BabyHomeDetailCellNode::moreDidTap() {
    auto vc = viewController();
    if (!vc) return;
    auto record = feed_ ? feed_->share() : nullptr;
    std::weak_ptr<BabyHomeDetailCellNode> weak = fnd::weakFrom(this);
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    if (record && record->allowEdit() == 1)
        sheet->addAction(
            ui::AlertAction{"编辑", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                                auto self = weak.lock();
                                if (!self) return;
                                // The composer is made from the entry held when the action is
                                // chosen, not the one held when the sheet was opened.
                                auto composer = recordcells::makeEditComposer(self->feed_);
                                if (auto page = self->viewController(); page && composer)
                                    page->present(composer, true);
                            }});
    if (record && record->allowDel() == 1)
        sheet->addAction(
            ui::AlertAction{"删除", ui::AlertActionStyle::Destructive, [weak](const ui::AlertAction&) {
                                if (auto self = weak.lock()) self->deleteRecord();
                            }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    vc->present(sheet, true);
}

void BabyHomeDetailCellNode::deleteRecord() {
    auto vc = viewController();
    auto record = feed_ ? feed_->share() : nullptr;
    // Permission is tested again here, since the entry may have changed while the sheet was open.
    // A record id below 1 also stops the deletion and shows the uploading notice instead.
    if (!record || record->shareId() < 1 || record->allowDel() < 1) {
        recordrows::flashUploading(vc);
        return;
    }
    if (!vc) return;
    // The id is copied now, so the request names the record the user was asked about even if the
    // row gets another entry before the answer.
    const std::int64_t shareId = record->shareId();
    // Held strongly through the dialog and the request, so the row still exists to refresh the
    // list and close the page afterwards.
    auto self = std::static_pointer_cast<BabyHomeDetailCellNode>(shared_from_this());
    recordrows::confirmRecordDeletion(*vc, [self, shareId] {
        recordrows::deleteRecordOnServer(shareId, [self] {
            // The page is looked up only after the server has answered; if the row no longer
            // belongs to one, there is nothing to refresh or pop.
            auto page = self->viewController();
            auto* host = self->rowPage();
            if (!page || !host) return;
            host->refreshListPage();
            if (auto nav = page->navigationController()) (void)nav->popViewController(true);
        });
    });
}

// Toggles the member's own like and shows the result before the server answers. For a record not
// yet liked, addOwnLike changes the entry, the image becomes like_after and the add request goes
// out; a failure undoes the change and brings like_before back. Nothing happens without a record
// or a member id.
void BabyHomeDetailCellNode::likeDidTap(ControlNode& sender) {
    if (!feed_ || !feed_->share() || !recordrows::memberId()) return;
    // Keeps the tapped entry for the callbacks, so an undo reaches the right one even if feed_ has
    // been replaced by then.
    auto entry = feed_;
    auto record = entry->share();
    // The state before the tap. It picks the local change and the request, and it is the state the
    // failure handler draws again.
    const bool liked = recordrows::ownLike(*entry) != nullptr;
    recordrows::LikeChange change;
    if (liked) {
        change = recordrows::removeOwnLike(entry, recordrows::ownLike(*entry));
        setLikeImage(false);
    } else {
        change = recordrows::addOwnLike(entry);
        setLikeImage(true);
    }
    likeNode()->setLikes(likesOf(*entry));
    likeNode()->setNeedsLayout();
    auto button = std::static_pointer_cast<ControlNode>(sender.shared_from_this());
    // Blocks a second tap while the request is running. Both callbacks hold the button strongly
    // and must switch it back on, or it would stay dead.
    button->setUserInteractionEnabled(false);
    json::Value params{{"itemid", record->shareId()}, {"type", "1"}};
    std::weak_ptr<BabyHomeDetailCellNode> weak = fnd::weakFrom(this);
    auto done = [button, weak](const ApiResult&) {
        button->setUserInteractionEnabled(true);
        if (auto self = weak.lock()) {
            if (auto* host = self->rowPage()) host->refreshListPage();
        }
    };
    auto failed = [button, weak, entry, change, liked](const APIError& error) {
        button->setUserInteractionEnabled(true);
        recordrows::undoLikeChange(entry, change);
        // The entry is restored in any case, but the nodes are redrawn only if the row still shows
        // it; otherwise another record would get these likes.
        if (auto self = weak.lock(); self && self->feed_ == entry) {
            self->setLikeImage(liked);
            self->likeNode()->setLikes(likesOf(*entry));
            self->likeNode()->setNeedsLayout();
        }
        recordrows::showFailure(error);
    };
    if (liked) {
        API::Common::Favorite::remove(params)->perform(done, failed);
    } else {
        API::Common::Favorite::add(params)->perform(done, failed);
    }
}

// Changes the entry and the row only and sends no request, unlike likeDidTap. Without an own like
// it leaves everything as it is.
void BabyHomeDetailCellNode::removeLike() {
    if (!feed_) return;
    auto own = recordrows::ownLike(*feed_);
    if (!own) return;
    setLikeImage(false);
    (void)recordrows::removeOwnLike(feed_, own);
    likeNode()->setLikes(likesOf(*feed_));
    likeNode()->setNeedsLayout();
}

// The local counterpart of removeLike: no request is sent, and the returned change is dropped, so
// it cannot be undone from here.
void BabyHomeDetailCellNode::addLike() {
    if (!feed_) return;
    setLikeImage(true);
    (void)recordrows::addOwnLike(feed_);
    likeNode()->setLikes(likesOf(*feed_));
    likeNode()->setNeedsLayout();
}

void BabyHomeDetailCellNode::commDidTap() {
    auto vc = viewController();
    auto* host = rowPage();
    if (!vc || !host) return;
    host->rowPageController().textView()->setPlaceholder(babynode::kCommentHint);
    // Clears any comment chosen earlier by commentDidTap, so that the input starts as a plain
    // comment and not as a reply.
    host->setReplyComment(nullptr);
    commInput();
}

// Opens the page's text input for this row. Callers set the placeholder and the reply comment
// first, since this method touches neither.
void BabyHomeDetailCellNode::commInput() {
    auto vc = viewController();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto& screen = host->rowPageController();
    // Stays 0 when there is no table or the table gives no path for this row.
    std::int64_t row = 0;
    if (auto table = screen.tableViewAs())
        if (auto path = table->indexPathForNode(*this)) row = path->row;
    host->setCommentIndex(row);
    (void)screen.textView()->becomeFirstResponder();
    host->setAddDetilCommentCell(fnd::weakFrom(this));
    screen.setTextInputbarHidden(false, true);
}

// Aligns the bottom of the first row with the bottom of the table, which is where the comments
// end. It addresses row 0 of section 0 directly and does not look up its own position.
void BabyHomeDetailCellNode::scrollRectToVisible() {
    auto vc = viewController();
    auto* host = rowPage();
    if (!vc || !host) return;
    if (auto table = host->rowPageController().tableViewAs())
        table->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Bottom, true);
}

// The link's value selects the action: "ALL" folds or unfolds the text, while "User_12" and
// "Like_12" both open the page of member 12. Values that are not strings, and other strings, are
// ignored.
void BabyHomeDetailCellNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                        const std::string& /*attributeName*/, Point /*point*/,
                                        gfx::Range /*range*/) {
    if (!value.is_string()) return;
    const auto text = value.get<std::string>();
    if (text == "ALL") {
        recordrows::toggleFold(*descLabel(), *allBtn(), createAllBtnText);
    } else if (text.rfind("User_", 0) == 0) {
        toUserPage(recordrows::idAfterPrefix(text, "User_"));
    } else if (text.rfind("Like_", 0) == 0) {
        toUserPage(recordrows::idAfterPrefix(text, "Like_"));
    }
}

// The liker's id is read from the avatar node's name, so that name must not be changed to
// something merely descriptive.
void BabyHomeDetailCellNode::likeAavaterDidTap(DisplayNode& avatar) {
    toUserPage(recordrows::idAfterPrefix(avatar.name(), ""));
}

void BabyHomeDetailCellNode::avaterDidTap() {
    toUserPage(feed_ && feed_->share() ? feed_->share()->userId() : 0);
}

void BabyHomeDetailCellNode::toUserPage(std::int64_t memberId) {
    recordrows::openMemberPage(viewController(), memberId);
}

void BabyHomeDetailCellNode::didLoad() {
    BaseTableViewCellNode::didLoad();
    setAllowsHighlightDrawing(true);
}

// Tapping one's own comment offers to remove it; tapping another's starts a reply. Without a
// member id no comment counts as own, so the tap leads to a reply.
void BabyHomeDetailCellNode::commentDidTap(CommentNode& line) {
    // A touch on a link inside the line is left to the link and must not start a reply as well.
    if (line.touchLink) return;
    auto comment = recordrows::commentOfLine(feed_, line.name());
    auto vc = viewController();
    auto* host = rowPage();
    if (!comment || !vc || !host) return;
    const auto me = recordrows::memberId();
    if (me && *me == comment->userId()) {
        std::weak_ptr<BabyHomeDetailCellNode> weak = fnd::weakFrom(this);
        recordrows::offerOwnCommentRemoval(*vc, [weak, comment] {
            if (auto self = weak.lock()) self->removeOwnComment(comment);
        });
        return;
    }
    // Has to be set before commInput opens the input, which does not choose between comment and
    // reply itself.
    host->setReplyComment(comment);
    host->rowPageController().textView()->setPlaceholder("回复 " + comment->userNick() + ":");
    commInput();
}

void BabyHomeDetailCellNode::removeOwnComment(const std::shared_ptr<Comment>& comment) {
    auto entry = feed_;
    auto self = std::static_pointer_cast<BabyHomeDetailCellNode>(shared_from_this());
    recordrows::removeOwnComment(entry, comment, [self, entry](std::optional<std::size_t> line) {
        // The index belongs to the entry the removal began with. If the row shows another one by
        // now, the same index would take out a wrong line, so only the list is refreshed.
        if (line && self->feed_ == entry) {
            self->commentNode()->removeComment(static_cast<std::int64_t>(*line));
            self->commentNode()->setNeedsLayout();
        }
        if (auto* host = self->rowPage()) host->refreshListPage();
    });
}
