/*
 * Turns a list of likes into an icon and rows of round avatars. Assigning likes drops the old
 * subnodes, makes one network image per like, asks the row arithmetic how many fit on each line
 * and fills a vertical stack, which the layout pass merely wraps. The look is read from the type
 * during that rebuild, so the type has to be set before the likes. Taps are passed on to a weakly
 * held delegate and dropped when it is gone.
 */
#include "ViewControllers/RecordRows/BabyLikesNode.h"

#include "Reusable/Constants.h"
#include "Reusable/Feed.h"
#include "ViewControllers/RecordRows/RecordText.h"
#include "graphics/Image.h"
#include "log/Log.h"

using namespace nodes;

namespace {

// The same gap spaces the laid-out rows and is charged in rowSizes, so the count per row agrees
// with what is drawn.
constexpr double kGap = 8;

std::shared_ptr<StackLayoutSpec> likeRow(std::vector<LayoutElementPtr> children) {
    return StackLayoutSpec::make(StackDirection::Horizontal, kGap, JustifyContent::Start, AlignItems::Center,
                                 std::move(children));
}

}  // namespace

std::vector<std::shared_ptr<Like>> likesOf(const Feed& entry) {
    std::vector<std::shared_ptr<Like>> likes;
    for (std::size_t i = 0; i < entry.like().size(); ++i) {
        // setupLikes reads its likes without a null check, so null results are left out here.
        if (auto like = entry.like().atAs<Like>(i)) likes.push_back(std::move(like));
    }
    return likes;
}

BabyLikesNode::~BabyLikesNode() {
    VLOG_DEBUG("BabyLikesNode deinit");
}

void BabyLikesNode::setUp() {
    DisplayNode::setUp();
    setName("likeNode");
    ver_ = StackLayoutSpec::make(StackDirection::Vertical, 5, JustifyContent::Start, AlignItems::Start, {});
}

void BabyLikesNode::setLikes(std::vector<std::shared_ptr<Like>> likes) {
    likes_ = std::move(likes);
    setupLikes();
}

std::vector<std::size_t> BabyLikesNode::rowSizes(std::size_t count, double avatarWidth, double screenWidth) {
    // One 8-point gap is charged before every avatar after a row's first; the first row also
    // pays for the icon and the gap after it.
    std::vector<std::size_t> rows;
    double budget = screenWidth - 40 - 16;
    double charge = kGap;
    std::size_t inRow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double cost = charge + avatarWidth;
        // On a 320-point screen with 24-point avatars the first row has 264 and takes eight at 32
        // each; a later row has 280 and takes nine, since 24 + 8 * 32 fills it exactly. Twenty
        // likes give 8, 9, 3. The inRow test places an avatar wider than the budget anyway, so no
        // empty row is pushed.
        if (budget - cost < 0 && inRow > 0) {
            rows.push_back(inRow);
            inRow = 0;
            budget = screenWidth - 40;
            cost = avatarWidth;
        }
        budget -= cost;
        charge = kGap;
        ++inRow;
    }
    if (inRow > 0) rows.push_back(inRow);
    return rows;
}

void BabyLikesNode::setupLikes() {
    while (!subnodes().empty()) subnodes().back()->removeFromSupernode();
    avatars_.clear();
    ver_->setChildren({});
    if (likes_.empty()) return;
    const bool timeline = type_ == 1;
    auto icon = ImageNode::make();
    icon->setName("likeIcon");
    icon->setImage(gfx::Image::named(timeline ? "praisef" : "like_after"));
    icon->style().setPreferredSize({16, 16});
    addSubnode(icon);
    const double side = timeline ? 30 : 24;
    std::weak_ptr<BabyLikesNode> weak = fnd::weakFrom(this);
    for (const auto& like : likes_) {
        auto avatar = NetworkImageNode::make();
        avatar->setName(std::to_string(like->userId()));
        avatar->style().setPreferredSize({side, side});
        avatar->setCornerRadius(side / 2);
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
        avatar->setURL(recordrows::isWebAddress(like->userAvatar()) ? like->userAvatar() : std::string());
        avatar->addTarget(this, &BabyLikesNode::likeAavaterDidTap, ui::ControlEvent::TouchUpInside);
        addSubnode(avatar);
        avatars_.push_back(std::move(avatar));
    }
    std::vector<LayoutElementPtr> rows;
    std::size_t next = 0;
    bool first = true;
    for (auto size : rowSizes(likes_.size(), side, screenWidth())) {
        std::vector<LayoutElementPtr> members;
        if (first) members.push_back(icon);
        // The row sizes add up to the number of likes, so next stays within avatars_.
        for (std::size_t i = 0; i < size; ++i) members.push_back(avatars_[next++]);
        rows.push_back(likeRow(std::move(members)));
        first = false;
    }
    ver_->setChildren(std::move(rows));
    setNeedsLayout();
}

void BabyLikesNode::likeAavaterDidTap(DisplayNode& avatar) {
    if (auto d = likeDelegate()) d->likeAavaterDidTap(avatar);
}

LayoutElementPtr BabyLikesNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    return InsetLayoutSpec::make({0, 0, 0, 0}, ver_);
}
