/*
 * Builds the white card of a record and the thin line to its left. The accessors make a node on
 * first read, add it as a subnode and keep it, so even reading one can change the node tree.
 * Fields such as the status, tags, photos and like part must be filled before layout, when
 * layoutSpecThatFits places the line and setupContent chooses the card's rows from those fields. A
 * field changed afterwards takes effect at the next layout pass.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyContentNode.h"

#include <cmath>

#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

namespace {

LayoutElementPtr padded(EdgeInsets insets, LayoutElementPtr child) {
    return InsetLayoutSpec::make(insets, std::move(child));
}

}  // namespace

// The null result for no photos lets setupContent leave the row out, with no gap in its place. The
// indexes from photoRows are used unchecked, so they must stay below the number of photos.
LayoutElementPtr recordPhotoGrid(const std::vector<LayoutElementPtr>& photos) {
    if (photos.empty()) return nullptr;
    std::vector<LayoutElementPtr> rows;
    for (const auto& indexes : babynode::photoRows(photos.size())) {
        std::vector<LayoutElementPtr> cells;
        for (auto i : indexes) cells.push_back(photos[i]);
        rows.push_back(StackLayoutSpec::horizontal(std::move(cells), 2));
    }
    return StackLayoutSpec::vertical(std::move(rows), 2);
}

void BabyContentNode::setUp() {
    DisplayNode::setUp();
    setName("contentNode");
    // Added before the parts that are made on demand, so the card's background lies beneath them.
    backgroundNode_ = DisplayNode::make();
    backgroundNode_->setName("card");
    backgroundNode_->setBackgroundColor(gfx::Color::white());
    backgroundNode_->setCornerRadius(5);
    addSubnode(backgroundNode_);
}

gfx::AttributedString BabyContentNode::createAllBtnText(const std::string& title) {
    return babynode::allButtonText(title);
}

// Makes the tags node even for an empty list; setupContent then gives it no row.
void BabyContentNode::setTags(std::vector<std::string> tags) {
    tags_ = std::move(tags);
    tagsNode()->setupTags(tags_);
}

void BabyContentNode::setLinkDelegate(std::weak_ptr<TextNodeDelegate> delegate) {
    linkDelegate_ = std::move(delegate);
    // Tests the field, because calling allBtn() here would make the link.
    if (allBtn_) allBtn_->setDelegate(linkDelegate_);
    if (errorNode_) errorNode_->delBtn()->setDelegate(linkDelegate_);
}

std::shared_ptr<TextNode> BabyContentNode::allBtn() {
    if (!allBtn_) {
        allBtn_ = babynode::makeAllButton();
        // The delegate may have been stored before this node existed, so it is handed over here.
        allBtn_->setDelegate(linkDelegate_);
        addSubnode(allBtn_);
    }
    return allBtn_;
}

std::shared_ptr<BabyTagsNode> BabyContentNode::tagsNode() {
    if (!tagsNode_) {
        tagsNode_ = ui::make<BabyTagsNode>();
        addSubnode(tagsNode_);
    }
    return tagsNode_;
}

std::shared_ptr<TextNode> BabyContentNode::descLabel() {
    if (!descLabel_) {
        descLabel_ = babynode::makeDescLabel();
        addSubnode(descLabel_);
    }
    return descLabel_;
}

std::shared_ptr<DisplayNode> BabyContentNode::line() {
    if (!line_) {
        line_ = DisplayNode::make();
        line_->setName("timeLine");
        // 10 points high until the row stretches it along the card.
        line_->style().width = Dimension::points(kLineWidth);
        line_->style().minHeight = Dimension::points(10);
        line_->setBackgroundColor(gfx::Color::white());
        addSubnode(line_);
    }
    return line_;
}

std::shared_ptr<BabyUserInfoNode> BabyContentNode::userInfoNode() {
    if (!userInfoNode_) {
        userInfoNode_ = ui::make<BabyUserInfoNode>();
        userInfoNode_->setName("userInfoNode");
        addSubnode(userInfoNode_);
    }
    return userInfoNode_;
}

std::shared_ptr<BabyToolBarNode> BabyContentNode::toolBar() {
    if (!toolBar_) {
        toolBar_ = ui::make<BabyToolBarNode>();
        toolBar_->setName("toolBar");
        addSubnode(toolBar_);
    }
    return toolBar_;
}

std::shared_ptr<BabyErrorNode> BabyContentNode::errorNode() {
    if (!errorNode_) {
        errorNode_ = ui::make<BabyErrorNode>();
        errorNode_->setName("errorNode");
        errorNode_->delBtn()->setDelegate(linkDelegate_);
        addSubnode(errorNode_);
    }
    return errorNode_;
}

LayoutElementPtr BabyContentNode::proccessPhoto() {
    return recordPhotoGrid(photos_);
}

// Stacks the rows from top to bottom, 10 points apart. It runs during layout, and besides building
// the spec it hides, adds and removes subnodes to match the current fields.
LayoutElementPtr BabyContentNode::setupContent() {
    std::vector<LayoutElementPtr> rows;
    rows.push_back(padded({0, 10, 0, 10}, descLabel()));
    // Children out of the layout keep their last frame: they are hidden so that none shows there.
    if (allBtn_) allBtn_->setHidden(!canExp_);
    if (errorNode_) errorNode_->setHidden(status_ != 3);
    if (canExp_) rows.push_back(padded({0, 10, 0, 10}, allBtn()));
    if (auto grid = proccessPhoto()) rows.push_back(padded({0, 10, 0, 10}, grid));
    if (!tags_.empty()) {
        auto tags = padded({0, 10, 0, 10}, tagsNode());
        // The stack runs downward, so this lets the tags give up height when the rows need more
        // than there is.
        tags->style().flexShrink = 1;
        rows.push_back(tags);
    }
    // The top inset adds to the stack's spacing, so this row stands 10 + 10 = 20 points below the
    // one above.
    rows.push_back(padded({10, 10, 0, 10}, userInfoNode()));
    if (status_ == 3) {
        // A failed record never shows its tool bar again.
        toolBar()->removeFromSupernode();
        rows.push_back(padded({0, 10, 0, 10}, errorNode()));
    } else {
        // The tool bar taken out under status 3 is put back if the status has changed since. The
        // test avoids adding it a second time, as toolBar() already adds a newly made one.
        if (toolBar()->supernode().get() != this) addSubnode(toolBar());
        rows.push_back(toolBar());
    }
    if (likeComment_) rows.push_back(likeComment_);
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 10, JustifyContent::Center,
                                       AlignItems::Start, std::move(rows));
    stack->style().flexShrink = 1;
    // The background takes the size of the padded stack, so the card grows with its rows.
    auto card = BackgroundLayoutSpec::make(padded({10, 0, 10, 0}, stack), backgroundNode_);
    // These side margins and those of the text row are counted in kTextLayoutInset, 13 + 1 + 20 +
    // 20 = 54: in a row 375 wide the text gets 321. Change them together.
    auto outer = InsetLayoutSpec::make({0, 10, 10, 10}, card);
    // Without this the horizontal stack could not narrow the card to the room beside the line.
    outer->style().flexShrink = 1;
    return outer;
}

LayoutElementPtr BabyContentNode::layoutSpecThatFits(const SizeRange& range) {
    auto lineColumn = InsetLayoutSpec::make({0, kLineInset, 0, 0}, line());
    lineColumn->style().alignSelf = AlignSelf::Stretch;
    line()->style().alignSelf = AlignSelf::Stretch;
    auto content = setupContent();
    // With the tool bar, whose lines are the screen's width, the card is always wider than the
    // room beside the time line and is shrunk to that room: it starts there, so that its texts are
    // not laid out on one long line first and again wrapped.
    const double room = range.max.width - kLineInset - kLineWidth;
    // A width of 375 gives a basis of 375 - 13 - 1 = 361. An unbounded or negative room cannot
    // serve as a basis, and in a room wider than the screen the card might not fill it. Status 3
    // has no tool bar to widen the card, so it keeps its natural width.
    if (status_ != 3 && std::isfinite(room) && room >= 0 && room <= screenWidth())
        content->style().flexBasis = Dimension::points(room);
    return StackLayoutSpec::horizontal({lineColumn, content});
}
