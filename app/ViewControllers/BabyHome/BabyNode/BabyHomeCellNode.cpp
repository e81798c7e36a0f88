/*
 * Binds one feed entry to a table row and carries out what the user does with it. setFeed leads to
 * setInfo, which fills the content block, registers the button targets and decides the text's
 * fold; the date column waits for a layout that shows it. Taps look up the page at that moment and
 * give up quietly where they need one and find none. Likes change the local entry first and are
 * undone if the server refuses, whereas a record leaves the list only after the server call's
 * callback. Replies that arrive late compare feed_ with the entry they began with, because the row
 * may have been bound to another one meanwhile.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"

#include "AppDelegate.h"
#include "Picker/ImageManager.h"
#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Like.h"
#include "Reusable/Pics.h"
#include "Reusable/Tags.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/BabyHome/BabyNode/RecordCellScreens.h"
#include "ViewControllers/BabyHome/BabyNode/RecordPhotoTiles.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "db/Database.h"
#include "log/Log.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/NodeTableView.h"
#include "ui/AlertController.h"
#include "ui/NavigationController.h"

using namespace nodes;

void BabyHomeCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setSelectionStyle(CellSelectionStyle::None);
    constexpr double kGrey = 242.0 / 255.0;
    setBackgroundColor(gfx::Color::rgba(kGrey, kGrey, kGrey, kGrey));
}

BabyHomeCellNode::~BabyHomeCellNode() {
    VLOG_DEBUG("BabyHomeCellNode deinit");
}

// Null when the row is on no page or on one that does not implement BabyHomeRowPage, so test it
// before use. The pointer owns nothing: holding the shared pointer from page() beside it keeps the
// page alive while it is used.
BabyHomeRowPage* BabyHomeCellNode::rowPage() const {
    return dynamic_cast<BabyHomeRowPage*>(viewController().get());
}

void BabyHomeCellNode::setFeed(std::shared_ptr<Feed> feed) {
    feed_ = std::move(feed);
    setInfo();
}

std::shared_ptr<BabyDateNode> BabyHomeCellNode::dateNode() {
    if (!dateNode_) {
        dateNode_ = ui::make<BabyDateNode>();
        addSubnode(dateNode_);
    }
    return dateNode_;
}

std::shared_ptr<BabyContentNode> BabyHomeCellNode::contentNode() {
    if (!contentNode_) {
        contentNode_ = ui::make<BabyContentNode>();
        addSubnode(contentNode_);
    }
    return contentNode_;
}

std::shared_ptr<BabyHomeLikeCommentNode> BabyHomeCellNode::likeCommentNode() {
    if (!likeCommentNode_) {
        likeCommentNode_ = ui::make<BabyHomeLikeCommentNode>();
        likeCommentNode_->setName("likeCommentNode");
        // The row owns the block, so the way back has to be weak or the two would keep each other
        // alive. Unlike the date column and the content block, this node is not added to the row
        // here; setInfo puts it into the content block.
        likeCommentNode_->setCell(fnd::weakFrom(this));
    }
    return likeCommentNode_;
}

void BabyHomeCellNode::setLikeImage(bool liked) {
    contentNode()->toolBar()->likeBtn()->setImage(gfx::Image::named(liked ? "like_after" : "like_before"),
                                                  ui::ControlState::Normal);
}

// Without an entry or its record nothing is touched, so the row keeps showing what it showed
// before.
void BabyHomeCellNode::setInfo() {
    if (!feed_ || !feed_->share()) return;
    auto record = feed_->share();
    // Marks the date column as out of date. The next layout that shows the column then fills it
    // from the new record; a row that never shows it skips that work.
    dayShown_ = false;
    proccessUserInfo(*record);
    auto content = contentNode();
    content->setStatus(record->status());
    auto bar = content->toolBar();
    // Binding again registers the targets again: drop the earlier ones so a tap acts once.
    auto self = shared_from_this();
    bar->likeBtn()->removeTarget(self, ui::ControlEvent::TouchUpInside);
    bar->commBtn()->removeTarget(self, ui::ControlEvent::TouchUpInside);
    bar->moreBtn()->removeTarget(self, ui::ControlEvent::TouchUpInside);
    bar->likeBtn()->addTarget(this, &BabyHomeCellNode::likeDidTap, ui::ControlEvent::TouchUpInside);
    bar->commBtn()->addTarget(this, &BabyHomeCellNode::commDidTap, ui::ControlEvent::TouchUpInside);
    bar->moreBtn()->addTarget(this, &BabyHomeCellNode::moreDidTap, ui::ControlEvent::TouchUpInside);
    content->setLinkDelegate(std::weak_ptr<TextNodeDelegate>(fnd::weakFrom(this)));
    setLikeImage(record->isLike() != 0);
    // Tags and photo tiles are built only while the content block has none, so binding the same
    // entry again, after a like for instance, does not lay a second set over the first.
    if (content->tags().empty()) {
        auto names = babynode::tagNames(*record);
        if (!names.empty()) content->setTags(std::move(names));
    }
    if (content->photos().empty()) proccessPhoto(*record);
    auto block = likeCommentNode();
    block->setFeed(feed_);
    content->setLikeComment(block);
    content->addSubnode(block);
    // The text and its fold come last: the fold's measurement costs more after a stretch of other
    // work than right after another measurement, so the row pays that once, here, rather than
    // again at its layout's first text.
    content->descLabel()->setAttributedText(proccessDesc(record->title()));
    canExp();
    setNeedsLayout();
}

// Runs from the layout when the column is first shown, and from removeFromList when a row takes
// the column over from a deleted neighbour. Setting dayShown_ here keeps the following layout from
// filling it again.
void BabyHomeCellNode::proccessDay(const Share& record) {
    dayShown_ = true;
    auto column = dateNode();
    column->ageText()->setAttributedText(babynode::styledText(record.babyAge(), 18, color333333));
    column->calendarText()->setAttributedText(babynode::styledText(record.lunar(), 12, "999999"));
    const auto texts = babynode::dayTexts(record.date());
    column->dayText()->setAttributedText(
        babynode::styledText(texts.day, 18, "ffffff", gfx::TextAlignment::Center));
    column->yearText()->setAttributedText(
        babynode::styledText(texts.year, 9, "ffffff", gfx::TextAlignment::Center));
}

void BabyHomeCellNode::proccessUserInfo(const Share& record) {
    auto poster = contentNode()->userInfoNode();
    babynode::showPoster(*poster, record, " ");
    auto avatar = poster->avaterImage();
    avatar->removeTarget(shared_from_this(), ui::ControlEvent::TouchUpInside);
    avatar->addTarget(this, &BabyHomeCellNode::avaterDidTap, ui::ControlEvent::TouchUpInside);
}

gfx::AttributedString BabyHomeCellNode::proccessDesc(const std::string& text) {
    return babynode::recordText(text);
}

// Needs the record text already set on the description label, since it measures that label. It has
// to run again after each change of the text.
void BabyHomeCellNode::canExp() {
    auto content = contentNode();
    auto desc = content->descLabel();
    static_assert(BabyContentNode::kTextLayoutInset >= babynode::kTextMeasureInset,
                  "the record text is laid out no wider than the collapse rule measures it");
    // The text is measured first as its row lays it out (the collapsed limit set, which still
    // counts every line), a point narrower than the collapse rule's width: a wider width never
    // needs more lines, so a text within the limit there is not folded, and its layout reuses
    // that measurement. Only a longer text is measured at the rule's width.
    desc->setMaximumNumberOfLines(babynode::kCollapsedLines);
    const double layoutWidth = screenWidth() - BabyContentNode::kTextLayoutInset;
    const int lines = desc->metricsForWidth(layoutWidth).totalLineCount;
    // Six lines at the layout width end the check at once. Seven lines there still need the second
    // test: if the text fits six at the slightly wider rule width, it stays unfolded and is shown
    // in seven.
    const bool collapse = lines > babynode::kCollapsedLines &&
                          babynode::exceedsCollapsedLines(desc->attributedText(), screenWidth(), lines);
    // A limit of 0 means no limit, so a text that is not folded shows in full.
    desc->setMaximumNumberOfLines(collapse ? babynode::kCollapsedLines : 0);
    content->setCanExp(collapse);
}

void BabyHomeCellNode::proccessPhoto(const Share& record) {
    auto content = contentNode();
    // The row reaches the tiles through its content block, so a strong pointer to the row in their
    // tap handler would form a cycle and the row would never be freed.
    recordtiles::build(record, *content, content->photos(), recordtiles::Options{},
                       [weak = fnd::weakFrom(this)](ControlNode& tile) {
                           if (auto self = weak.lock()) self->didTapImage(tile);
                       });
}

void BabyHomeCellNode::didTapImage(ControlNode& sender) {
    auto vc = page();
    if (!vc) return;
    // Only some pages carry a text input bar. Where there is one, the keyboard and the bar go away
    // before the photo browser opens over the page.
    if (auto* host = dynamic_cast<ASTextInputViewController*>(vc.get())) {
        host->dismissKeyboard(true);
        host->setTextInputbarHidden(true, true);
    }
    auto record = feed_ ? feed_->share() : nullptr;
    if (!record) return;
    recordtiles::openBrowser(*record, contentNode()->photos(), sender, vc, recordtiles::Options{});
}

LayoutElementPtr BabyHomeCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto stack =
        StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Center, AlignItems::Start, {});
    stack->style().flexShrink = 1;
    // Either flag alone is enough to show the date column; rowFirst_ also decides where its line
    // begins.
    if (dayFirst_ || rowFirst_) {
        if (!dayShown_ && feed_ && feed_->share()) proccessDay(*feed_->share());
        auto line = dateNode()->line();
        // On the first row of the list the line starts 30 points down and is 55 long; on a later
        // day it starts at the top and is 85 long. Both end at 85, so the line breaks off above
        // the first point only.
        line->style().layoutPosition = rowFirst_ ? Point{5, 30} : Point{5, 0};
        line->style().setPreferredSize({1, rowFirst_ ? 55.0 : 85.0});
        stack->setChildren({dateNode(), contentNode()});
        dateNode()->setHidden(false);
    } else {
        // The hiding below reads dateNode_ directly, because dateNode() would create a column for
        // a row that has never needed one.
        stack->setChildren({contentNode()});
        // The column stays filled but takes no place; it must not show where it stood before.
        if (dateNode_) dateNode_->setHidden(true);
    }
    contentNode()->style().alignSelf = AlignSelf::Stretch;
    return stack;
}

// --------------------------------------------------------------- comments

void BabyHomeCellNode::commDidTap() {
    auto record = feed_ ? feed_->share() : nullptr;
    // A shareId of 0 means the server has not given the record an id yet, so there is nothing a
    // comment could be attached to.
    if (record && record->shareId() == 0) {
        recordrows::flashUploading(page());
        return;
    }
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto app = AppDelegate::shared();
    const bool first = app && app->isFristShowCommentTypeView();
    host->rowPageController().textView()->setPlaceholder(first ? babynode::kFirstCommentHint
                                                               : babynode::kCommentHint);
    // Clearing both the reply target and commentLast_ makes this a comment on the record itself.
    // Left over from an earlier reply, they would address that comment's writer and scroll to that
    // line. commentDidTap sets both instead.
    host->setReplyComment(nullptr);
    commentLast_.reset();
    commInput();
}

// Shared end of commDidTap and commentDidTap, which must have set the placeholder, the reply
// target and commentLast_ before. It leaves the page the row's index and a weak reference to the
// row, then raises the keyboard and the input bar and scrolls.
void BabyHomeCellNode::commInput() {
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto& screen = host->rowPageController();
    auto table = screen.tableViewAs();
    if (!table) return;
    std::int64_t row = 0;
    if (auto path = table->indexPathForNode(*this)) row = path->row;
    host->setCommentIndex(row);
    host->setAddCommentCell(fnd::weakFrom(this));
    (void)screen.textView()->becomeFirstResponder();
    screen.setTextInputbarHidden(false, true);
    scrollRectToVisible();
}

void BabyHomeCellNode::scrollRectToVisible() {
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto table = host->rowPageController().tableViewAs();
    if (!table) return;
    // For a reply the tapped line is brought into view, otherwise the whole likes and comments
    // block.
    std::shared_ptr<DisplayNode> target = commentLast_;
    if (!target) target = likeCommentNode();
    // With neither the target nor the row loaded there is no view on screen whose place could be
    // worked out.
    if (!target->isNodeLoaded() && !isNodeLoaded()) return;
    auto scroller = table->view();
    // The table scrolls in its own coordinates, so the target's bounds are converted from the
    // target's view into the scroller's.
    auto rect = target->view()->convertRectToView(target->view()->bounds(), scroller.get());
    table->scrollRectToVisible(rect, true);
}

void BabyHomeCellNode::commentDidTap(CommentNode& line) {
    // A tap that belongs to a link inside the line is left to the link; otherwise one tap would
    // open a member page and start a reply as well.
    if (line.touchLink) return;
    auto comment = recordrows::commentOfLine(feed_, line.name());
    auto vc = page();
    auto* host = rowPage();
    if (!comment || !vc || !host) return;
    // One's own comment is offered for removal, anyone else's is answered. Without a signed-in
    // member id no comment counts as one's own, so the tap starts a reply.
    const auto me = recordrows::memberId();
    if (me && *me == comment->userId()) {
        std::weak_ptr<BabyHomeCellNode> weak = fnd::weakFrom(this);
        recordrows::offerOwnCommentRemoval(*vc, [weak, comment] {
            if (auto self = weak.lock()) self->removeOwnComment(comment);
        });
        return;
    }
    host->setReplyComment(comment);
    host->rowPageController().textView()->setPlaceholder("回复 " + comment->userNick() + ":");
    commentLast_ = std::static_pointer_cast<CommentNode>(line.shared_from_this());
    commInput();
}

void BabyHomeCellNode::removeOwnComment(const std::shared_ptr<Comment>& comment) {
    auto entry = feed_;
    auto self = std::static_pointer_cast<BabyHomeCellNode>(shared_from_this());
    // The line number refers to the entry the removal began with. If the row shows another entry
    // by then, using it would take a stranger's comment off the screen, so the block is left
    // alone.
    recordrows::removeOwnComment(entry, comment, [self, entry](std::optional<std::size_t> line) {
        if (line && self->feed_ == entry)
            self->likeCommentNode()->removeComment(static_cast<std::int64_t>(*line));
    });
}

// --------------------------------------------------------------- likes and links

void BabyHomeCellNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                  const std::string& /*attributeName*/, Point /*point*/,
                                  gfx::Range /*range*/) {
    // The link's value tells what was tapped: "ALL" is the fold button, "ERROR" the pill of the
    // failed-upload bar, and "User_" or "Like_" a member's name with the id after the prefix.
    // rfind with position 0 matches at the start only, so "User_12" passes and "xUser_12" does
    // not.
    if (!value.is_string()) return;
    const auto text = value.get<std::string>();
    if (text == "ALL") {
        expandText();
    } else if (text == "ERROR") {
        confirmLocalDelete();
    } else if (text.rfind("User_", 0) == 0) {
        toUserPage(recordrows::idAfterPrefix(text, "User_"));
    } else if (text.rfind("Like_", 0) == 0) {
        toUserPage(recordrows::idAfterPrefix(text, "Like_"));
    }
}

// Changes the fold for the current binding only: the next setInfo runs canExp, which decides it
// afresh from the text's length.
void BabyHomeCellNode::expandText() {
    auto content = contentNode();
    recordrows::toggleFold(*content->descLabel(), *content->allBtn(), BabyContentNode::createAllBtnText);
}

void BabyHomeCellNode::confirmLocalDelete() {
    auto vc = page();
    if (!vc) return;
    auto alert = ui::AlertController::make(std::nullopt, std::string(recordrows::kDeleteRecordQuestion),
                                           ui::AlertStyle::Alert);
    // The alert can outlast the row. With a weak pointer, confirming after the row is gone deletes
    // nothing.
    std::weak_ptr<BabyHomeCellNode> weak = fnd::weakFrom(this);
    alert->addAction(
        ui::AlertAction{"删除", ui::AlertActionStyle::Destructive, [weak](const ui::AlertAction&) {
                            if (auto self = weak.lock()) self->deleteLocalShare();
                        }});
    alert->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    vc->present(alert, true);
}

void BabyHomeCellNode::avaterDidTap() {
    toUserPage(feed_ && feed_->share() ? feed_->share()->userId() : 0);
}

void BabyHomeCellNode::toUserPage(std::int64_t memberId) {
    recordrows::openMemberPage(page(), memberId);
}

void BabyHomeCellNode::didLoad() {
    BaseTableViewCellNode::didLoad();
    setAllowsHighlightDrawing(true);
}

// Fades the likes text in. Despite its name it runs after each change of the likes: one added, one
// taken back, and one undone after a refusal.
void BabyHomeCellNode::refuseLike() {
    auto block = likeCommentNode();
    recordrows::fadeInLikes(*block, *block->likeTextNode());
}

void BabyHomeCellNode::addLike() {
    setLikeImage(true);
    // The entry has to change before the block is given it again, since the block draws its likes
    // from the entry. The returned change is what likeDidTap needs to undo this step.
    lastLikeChange_ = recordrows::addOwnLike(feed_);
    likeCommentNode()->setFeed(feed_);
    refuseLike();
}

// Expects a bound entry, which likeDidTap has checked. Without an own like it returns early and
// leaves lastLikeChange_ as it was.
void BabyHomeCellNode::removeLike() {
    auto own = recordrows::ownLike(*feed_);
    if (!own) return;
    setLikeImage(false);
    lastLikeChange_ = recordrows::removeOwnLike(feed_, own);
    likeCommentNode()->setFeed(feed_);
    refuseLike();
}

void BabyHomeCellNode::likeDidTap(ControlNode& sender) {
    auto record = feed_ ? feed_->share() : nullptr;
    if (record && record->shareId() == 0) {
        recordrows::flashUploading(page());
        return;
    }
    if (!record || !recordrows::memberId()) return;
    auto entry = feed_;
    // Taken from the entry's likes before anything changes, this is the state the failure handler
    // restores and what decides between the add and the remove request.
    const bool liked = recordrows::ownLike(*entry) != nullptr;
    // Emptied first, so that a removeLike that finds nothing to remove cannot leave an older
    // change behind to be undone on failure.
    lastLikeChange_ = {};
    if (liked) {
        removeLike();
    } else {
        addLike();
    }
    // The request keeps its own copies of the change and the entry, because another binding and
    // another tap may replace the members before the answer comes.
    const auto change = lastLikeChange_;
    auto button = std::static_pointer_cast<ControlNode>(sender.shared_from_this());
    // Disabled until the answer arrives, so that an add and a remove for one record cannot
    // overtake each other. Each handler below has to enable it again, and they hold the button
    // itself so that this works even when the row is gone.
    button->setUserInteractionEnabled(false);
    json::Value params{{"itemid", record->shareId()}, {"type", "1"}};
    std::weak_ptr<BabyHomeCellNode> weak = fnd::weakFrom(this);
    auto failed = [button, weak, entry, change, liked](const APIError& error) {
        button->setUserInteractionEnabled(true);
        // The server refused: no row shows a like it does not hold.
        recordrows::undoLikeChange(entry, change);
        // The undo above applies to the entry in any case; the button and the block are only reset
        // while this row still shows that entry.
        if (auto self = weak.lock(); self && self->feed_ == entry) {
            self->setLikeImage(liked);
            self->likeCommentNode()->setFeed(entry);
            self->refuseLike();
        }
        recordrows::showFailure(error);
    };
    if (liked) {
        API::Common::Favorite::remove(params)->perform(
            [button](const ApiResult&) { button->setUserInteractionEnabled(true); }, failed);
        return;
    }
    API::Common::Favorite::add(params)->perform(
        [button, weak](const ApiResult& result) {
            button->setUserInteractionEnabled(true);
            auto self = weak.lock();
            if (!self) return;
            auto vc = self->page();
            auto* host = self->rowPage();
            // From here on only the page's growth button changes, and only if the page has one;
            // the row already shows the new like.
            if (!vc || !host) return;
            if (auto happy = host->happyBtn())
                happy->setTitle("成长值 " + std::to_string(json::getInt64(result.result, "HappinessNum")),
                                ui::ControlState::Normal);
        },
        failed);
}

// --------------------------------------------------------------- the record

void BabyHomeCellNode::moreDidTap() {
    auto record = feed_ ? feed_->share() : nullptr;
    // The sheet needs a record with a server id and status 2. Anything else, a row without a
    // record included, gets the uploading notice.
    if (!record || record->shareId() == 0 || record->status() != 2) {
        recordrows::flashUploading(page());
        return;
    }
    auto vc = page();
    if (!vc) return;
    std::weak_ptr<BabyHomeCellNode> weak = fnd::weakFrom(this);
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction(
        ui::AlertAction{"查看详情", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                            if (auto self = weak.lock()) self->showDetail();
                        }});
    // Editing and deleting are listed only when the record's own flag is exactly 1; details and
    // cancel are there in each case.
    if (record->allowEdit() == 1)
        sheet->addAction(
            ui::AlertAction{"编辑", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                                if (auto self = weak.lock()) self->editRecord();
                            }});
    if (record->allowDel() == 1)
        sheet->addAction(
            ui::AlertAction{"删除", ui::AlertActionStyle::Destructive, [weak](const ui::AlertAction&) {
                                if (auto self = weak.lock()) {
                                    self->confirmDelete();
                                } else {
                                    recordrows::flashUploading(nullptr);
                                }
                            }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    vc->present(sheet, true);
}

void BabyHomeCellNode::showDetail() {
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto record = feed_ ? feed_->share() : nullptr;
    const auto& param = host->rowPageController().param();
    // The child's id is handed on from the page's own parameters just as it stands. The key is
    // tested before it is read, so a page opened without it leaves the value empty rather than
    // reading a missing key.
    std::optional<json::Value> babyid;
    if (param.is_object() && param.contains("babyid")) babyid = param["babyid"];
    auto detail = recordcells::makeDetailPage(record ? record->shareId() : 0, babyid, vc);
    if (auto nav = vc->navigationController()) nav->pushViewController(detail, true);
}

void BabyHomeCellNode::editRecord() {
    auto composer = recordcells::makeEditComposer(feed_);
    auto vc = page();
    if (vc && composer) vc->present(composer, true);
}

// Checks the id and the permission itself, without relying on the sheet having done so. The id is
// copied into the callback, so a new binding while the question is open cannot change which record
// the server is asked to delete.
void BabyHomeCellNode::confirmDelete() {
    auto record = feed_ ? feed_->share() : nullptr;
    const std::int64_t shareId = record ? record->shareId() : 0;
    const std::int64_t allowDel = record ? record->allowDel() : 0;
    if (shareId < 1 || allowDel < 1) return;
    auto vc = page();
    if (!vc) return;
    auto self = std::static_pointer_cast<BabyHomeCellNode>(shared_from_this());
    recordrows::confirmRecordDeletion(*vc, [self, shareId] { self->deleteShare(shareId); });
}

// The server call comes first; the page hears of the deletion and the row leaves the list only in
// its callback. The strong pointer keeps the row alive until then.
void BabyHomeCellNode::deleteShare(std::int64_t shareId) {
    auto self = std::static_pointer_cast<BabyHomeCellNode>(shared_from_this());
    recordrows::deleteRecordOnServer(shareId, [self] {
        if (auto* host = self->rowPage()) host->recordDeletedOnServer();
        self->removeFromList();
    });
}

// Keeps three things in step: the model's items, the page's entries and the table's rows. It does
// nothing when the table no longer holds this row, so a second call for a removed row is harmless.
void BabyHomeCellNode::removeFromList() {
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto self = std::static_pointer_cast<BabyHomeCellNode>(shared_from_this());
    auto table = host->rowPageController().tableViewAs();
    if (!table) return;
    const auto path = table->indexPathForNode(*this);
    if (!path) return;
    const auto row = path->row;
    // The flags and the record are read from the node the table shows at this place; this row
    // stands in if the table hands back none of this class.
    auto shown = std::dynamic_pointer_cast<BabyHomeCellNode>(table->nodeForRow(*path));
    if (!shown) shown = self;
    auto record = shown->feed() ? shown->feed()->share() : nullptr;
    const std::int64_t shareId = record ? record->shareId() : 0;
    // A record of this device that the server never accepted has no server row to drop.
    if (shareId != 0) {
        // Matched by id, not by row number: a local record takes a row but has no item here, so
        // with one at the top the two counts are already off by one.
        if (auto* items = host->modelItems()) {
            for (auto it = items->begin(); it != items->end(); ++it) {
                if (json::getInt64(json::getObject(*it, "Share"), "ShareId") == shareId) {
                    items->erase(it);
                    break;
                }
            }
        }
    }
    auto& feeds = host->feeds();
    // Erasing outside the vector is undefined, so a table and entry list that disagree end the
    // removal here.
    if (row < 0 || static_cast<std::size_t>(row) >= feeds.size()) return;
    // The only entry goes with a full reload, as there is neither a next row to take the column
    // over nor a first row to refresh.
    if (feeds.size() == 1) {
        feeds.erase(feeds.begin() + row);
        table->reloadData();
        return;
    }
    // The last row has no successor to hand the column to.
    if (static_cast<std::size_t>(row) + 1 < feeds.size()) {
        auto next =
            std::dynamic_pointer_cast<BabyHomeCellNode>(table->nodeForRow(ui::IndexPath::forRow(row + 1, 0)));
        auto nextRecord = next && next->feed() ? next->feed()->share() : nullptr;
        auto dateOf = [](const std::shared_ptr<Share>& s) -> std::optional<std::string> {
            if (!s) return std::nullopt;
            return s->date();
        };
        // Only a row that starts a day passes its column on, and only to a next row of the same
        // date; a next row of another day has a column of its own.
        if (next && shown->dayFirst() && dateOf(nextRecord) == dateOf(record)) {
            if (shown->rowFirst()) {
                next->setRowFirst(true);
                next->setDayFirst(false);
            } else {
                next->setDayFirst(true);
            }
            // This row's record can fill the neighbour's column because the two dates are equal.
            // Both the column and the neighbour then need a new layout, as the column changes the
            // row's height.
            if (feed_ && feed_->share()) next->proccessDay(*feed_->share());
            next->dateNode()->setNeedsLayout();
            next->setNeedsLayout();
        }
    }
    // The entry must be gone before the table is told: a table checks its row count against its
    // data source during the update, and a mismatch there is an error.
    feeds.erase(feeds.begin() + row);
    table->performBatchUpdates([&] { table->deleteRows({*path}, ui::TableViewRowAnimation::Fade); });
    // Once row 0 is deleted, the same path names the entry that moved up into its place, and the
    // reload has that row made anew as the first.
    if (row == 0 && !feeds.empty()) table->reloadRows({*path}, ui::TableViewRowAnimation::None);
}

void BabyHomeCellNode::deleteLocalShare() {
    auto vc = page();
    auto* host = rowPage();
    if (!vc || !host) return;
    auto table = host->rowPageController().tableViewAs();
    if (!table || !table->indexPathForNode(*this)) return;
    // The table may hold the last reference to this row. Without this one, removeFromList could
    // free the row while the lines below still read feed_.
    auto self = std::static_pointer_cast<BabyHomeCellNode>(shared_from_this());
    removeFromList();
    auto entry = feed_;
    auto database = entry ? entry->database() : nullptr;
    // An entry that belongs to no database was never stored, so taking the row away was enough.
    if (!database) return;
    auto record = entry->share();
    // Pictures, record and entry go in a single write, the owned before their owner, because each
    // is reached through the next. The first removal that fails ends the write with its status.
    fnd::Status status = database->write([&]() -> fnd::Status {
        if (record) {
            // Collected before any is removed: deleting while walking the record's list by index
            // could shift the list and skip every second picture.
            std::vector<std::shared_ptr<Pics>> pictures;
            for (std::size_t i = 0; i < record->pics().size(); ++i) {
                if (auto pic = record->picAt(i)) pictures.push_back(pic);
            }
            for (const auto& pic : pictures) {
                if (auto removed = database->remove(pic); !removed.ok()) return removed;
            }
            if (auto removed = database->remove(record); !removed.ok()) return removed;
        }
        // Reached with or without a record, so an entry that has lost its record is cleared away
        // too.
        return database->remove(entry);
    });
    // The row has gone already; a record the database kept shows again at the next start.
    if (!status.ok()) recordrows::reportWriteFailure(status.error());
}
