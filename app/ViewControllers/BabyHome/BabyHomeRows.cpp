/*
 * Builds the row nodes of a child's page and later updates them in place. The factories give a row
 * its page, flags or texts and, for a record, hand the record over last. The other functions take
 * a generic node and cast it to the row types they know; the two redraws report whether the cast
 * matched. A redraw reads the record, replaces what differs and marks the touched nodes for
 * layout.
 */
#include "ViewControllers/BabyHome/BabyHomeRows.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeDetailCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeEmptyCellNode.h"

namespace {

// A photo element leaves the display: a node from its parent, a composed element with all it holds.
void removeElement(const nodes::LayoutElementPtr& element) {
    if (auto node = std::dynamic_pointer_cast<nodes::DisplayNode>(element)) {
        node->removeFromSupernode();
        return;
    }
    ToolUntil::removeAllSubnodes(element);
}

}  // namespace

namespace babyhome {

std::shared_ptr<nodes::CellNode> makeRecordRow(const std::shared_ptr<BabyHomeViewController>& page,
                                               const std::shared_ptr<Feed>& feed, RowFlags flags) {
    auto row = ui::make<BabyHomeCellNode>();
    row->setViewController(page);
    // The flags go in before setFeed, so that they are already set when the row receives its
    // record.
    if (flags.rowFirst) row->setRowFirst(true);
    if (flags.dayFirst) row->setDayFirst(true);
    row->setFeed(feed);
    return row;
}

std::shared_ptr<nodes::CellNode> makeEmptyRow(std::int64_t gender,
                                              const std::optional<std::string>& babyName) {
    auto row = ui::make<BabyHomeEmptyCellNode>();
    row->setGender(gender);
    if (babyName) row->setBabyName(babyName);
    return row;
}

std::shared_ptr<nodes::CellNode> makeDetailRow(const std::shared_ptr<BabyHomeViewController>& page,
                                               const std::shared_ptr<Feed>& feed) {
    auto row = ui::make<BabyHomeDetailCellNode>();
    row->setViewController(page);
    // The page is told of this row as well as the row of its page; without a page only this step
    // is skipped.
    if (page) page->setAddDetilCommentCell(row);
    row->setFeed(feed);
    return row;
}

bool redrawRecordRow(nodes::CellNode& node, const std::shared_ptr<Feed>& feed) {
    auto* row = dynamic_cast<BabyHomeCellNode*>(&node);
    if (!row) return false;
    auto record = feed ? feed->share() : nullptr;
    // True although nothing is drawn: the result tells whether the node is a record row, not
    // whether it changed.
    if (!record) return true;
    auto content = row->contentNode();
    // An edited record shows the pictures it was saved with, whether or not its row is the first of
    // its day (only that one shows the child's age).
    if (record->change() == 1 || record->status() == 3) {
        content->setStatus(record->status());
        // The old elements leave the display before the list is cleared, because the list is what
        // leads to them; cleared first, the old pictures would stay on screen beside the new ones.
        for (const auto& element : content->photos()) removeElement(element);
        content->photos().clear();
        row->proccessPhoto(*record);
        content->setNeedsLayout();
    }
    // A row that opens neither the list nor a day is skipped, and its date node is left untouched.
    if (row->dayFirst() || row->rowFirst()) {
        row->proccessDay(*record);
        row->dateNode()->setNeedsLayout();
    }
    // The new title is compared with the text on display, so an unchanged one costs no layout.
    // canExp runs after the text is set, so that it judges the title now shown.
    if (content->descLabel()->attributedText().string() != record->title()) {
        content->descLabel()->setAttributedText(row->proccessDesc(record->title()));
        content->descLabel()->setNeedsLayout();
        row->canExp();
    }
    row->proccessUserInfo(*record);
    content->userInfoNode()->setNeedsLayout();
    return true;
}

bool redrawDetailRow(nodes::CellNode& node, const std::shared_ptr<Feed>& feed) {
    auto* row = dynamic_cast<BabyHomeDetailCellNode*>(&node);
    if (!row) return false;
    auto record = feed ? feed->share() : nullptr;
    if (!record) return true;
    // Unlike a list row, the detail row rebuilds its photos on every call, whatever the record's
    // change() and status() say.
    for (const auto& element : row->photos()) removeElement(element);
    row->photos().clear();
    row->initPhotos(*record);
    (void)row->proccessPhoto();
    if (row->descLabel()->attributedText().string() != record->title()) {
        row->descLabel()->setAttributedText(row->proccessDesc(record->title()));
        row->descLabel()->setNeedsLayout();
        row->canDescExp();
    }
    row->setNeedsLayout();
    return true;
}

// The two kinds of row that carry a record are tried in turn; the placeholder row, like any other
// node, gives null.
std::shared_ptr<Feed> rowFeed(const nodes::CellNode& node) {
    if (auto* row = dynamic_cast<const BabyHomeCellNode*>(&node)) return row->feed();
    if (auto* row = dynamic_cast<const BabyHomeDetailCellNode*>(&node)) return row->feed();
    return nullptr;
}

// The same comment goes to a different child node in each kind of row, and that node alone is laid
// out again. A node of neither kind is passed over.
void addCommentToRow(nodes::CellNode& node, const Comment& comment) {
    if (auto* row = dynamic_cast<BabyHomeCellNode*>(&node)) {
        row->likeCommentNode()->addComment(comment);
        row->likeCommentNode()->setNeedsLayout();
    } else if (auto* detail = dynamic_cast<BabyHomeDetailCellNode*>(&node)) {
        detail->commentNode()->addComment(comment);
        detail->commentNode()->setNeedsLayout();
    }
}

void detailRowBeganCommentInput(nodes::CellNode& node) {
    if (auto* detail = dynamic_cast<BabyHomeDetailCellNode*>(&node)) detail->scrollRectToVisible();
}

}  // namespace babyhome
