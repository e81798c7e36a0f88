/*
 * Lays out the time text with its more button, and the like and comment bar that fades in over a
 * row. Both nodes build their subnodes once in `setUp`, and `layoutSpecThatFits` only arranges
 * them. The bar's alpha is its open state: `makeAtRest` starts it at 0, and `toggleBeside` and
 * `fadeOut` read it to decide what to do.
 */
#include "ViewControllers/TimeLine/TimeLineNode.h"

#include <algorithm>

#include "foundation/SharedFrom.h"
#include "graphics/AttributedString.h"
#include "graphics/Image.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"
#include "ui/Animation.h"

using namespace nodes;

void TimeLineNode::setUp() {
    DisplayNode::setUp();
    moreButtonNode_ = ButtonNode::make();
    timeLabel_ = TextNode::make();
    setName("timeLine");
    style().alignSelf = AlignSelf::Stretch;
    moreButtonNode_->setName("more");
    moreButtonNode_->setImage(gfx::Image::named("message"));
    moreButtonNode_->style().alignSelf = AlignSelf::Stretch;
    // Negative slop widens the touch area: 10 pt above and below, 25 pt at the sides.
    moreButtonNode_->setHitTestSlop({-10, -25, -10, -25});
    // The parent is widened by the same amount, because a touch outside its own area would not
    // reach the button.
    setHitTestSlop({-10, -25, -10, -25});
    addSubnode(moreButtonNode_);
    addSubnode(timeLabel_);
    // Lets a long time text give up width, so that it is cut to its one line instead of pushing
    // the more button off the row.
    timeLabel_->style().flexShrink = 1;
    timeLabel_->setUserInteractionEnabled(true);
    timeLabel_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    timeLabel_->setMaximumNumberOfLines(1);
}

LayoutElementPtr TimeLineNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    return StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start, AlignItems::Center,
                                 {timeLabel_, makeSpacer(1), moreButtonNode_});
}

namespace {

void setUpBarButton(ButtonNode& button, const char* title, const char* image, const char* normalBg,
                    const char* highlightedBg) {
    button.setTitle(title, gfx::Font::systemFont(12), gfx::Color::white());
    button.setBackgroundImage(gfx::Image::named(normalBg));
    button.setBackgroundImage(gfx::Image::named(highlightedBg), ui::ControlState::Highlighted);
    button.setContentSpacing(2);
    button.setContentEdgeInsets({0, 20, 0, 15});
    button.setImage(gfx::Image::named(image));
    button.style().alignSelf = AlignSelf::Stretch;
}

}  // namespace

void PopBarNode::setUp() {
    DisplayNode::setUp();
    like_ = ButtonNode::make();
    comm_ = ButtonNode::make();
    setName("popBar");
    like_->setName("like");
    comm_->setName("comment");
    setUpBarButton(*like_, kLikeTitle, "praise", "cpm01left", "cpm02left");
    // Only the like button has a fixed width, so a change between its two titles does not move the
    // comment button beside it.
    like_->style().width = Dimension::points(80);
    like_->style().height = Dimension::points(37);
    addSubnode(like_);
    setUpBarButton(*comm_, kCommentTitle, "review", "cpm01right", "cpm02right");
    addSubnode(comm_);
}

std::shared_ptr<PopBarNode> PopBarNode::makeAtRest() {
    auto bar = ui::make<PopBarNode>();
    bar->style().layoutPosition = {2, 100};
    bar->style().setPreferredSize({kWidth, kHeight});
    bar->setAlpha(0);
    return bar;
}

void PopBarNode::setLikeTitle(bool liked) {
    like_->setTitle(liked ? kUnlikeTitle : kLikeTitle, gfx::Font::systemFont(12), gfx::Color::white());
}

void PopBarNode::toggleBeside(const TimeLineNode& timeLine, bool liked) {
    const auto more = timeLine.moreButtonNode()->frame();
    // A more button at x 300 in a time line at y 200 puts the bar at (185, 190), from where its
    // 270 pt run to x 455.
    style().layoutPosition = {more.origin.x - 115, timeLine.frame().origin.y - 10};
    setLikeTitle(liked);
    std::weak_ptr<PopBarNode> weak = fnd::weakFrom(this);
    // Any alpha other than 1 counts as closed, and the bar then fades in.
    const double target = alpha() == 1 ? 0 : 1;
    ui::Animator::animate(0.3, [weak, target] {
        if (auto b = weak.lock()) b->setAlpha(target);
    });
}

void PopBarNode::fadeOut() {
    if (alpha() != 1) return;
    std::weak_ptr<PopBarNode> weak = fnd::weakFrom(this);
    ui::Animator::animate(0.3, [weak] {
        if (auto b = weak.lock()) b->setAlpha(0);
    });
}

LayoutElementPtr PopBarNode::layer(const std::shared_ptr<PopBarNode>& bar) {
    // The row's own width would cut the bar short: the spec gets the bar's width beyond it.
    return InsetLayoutSpec::make({0, 0, 0, -kWidth}, AbsoluteLayoutSpec::make({bar}));
}

void PopBarNode::layoutDidFinish() {
    DisplayNode::layoutDidFinish();
    const double buttonsEnd = comm_->frame().origin.x + comm_->frame().size.width;
    // A positive inset shrinks the touch area: buttons ending at 160 in the 270 pt bar give up the
    // right 110 pt. It is worked out after layout because the comment button's width follows from
    // its content.
    setHitTestSlop({0, 0, 0, std::max(0.0, bounds().size.width - buttonsEnd)});
}

LayoutElementPtr PopBarNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    return StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start, AlignItems::Center,
                                 {like_, comm_});
}
