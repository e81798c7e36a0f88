/*
 * Builds the button strip lazily: layoutSpecThatFits reads every accessor, and each accessor
 * passes its own slot to bar or button, which creates the node on the first read and returns the
 * stored one afterwards. An owner that reads a button earlier to add a target therefore gets the
 * same node the layout places. The type has to be set before the buttons are first read, a layout
 * pass included, because their size is fixed at that moment.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyToolBarNode.h"

#include "Reusable/Constants.h"
#include "graphics/Image.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

// The 2 is the two dividers of one point each. At a screen width of 375, type 0 gives 340 / 3,
// about 113.3, and any other type 373 / 3, about 124.3.
double BabyToolBarNode::buttonWidth(std::int64_t type, double screenWidth) {
    return type == 0 ? (screenWidth - 2 - 33) / 3 : (screenWidth - 2) / 3;
}

// The slot is a reference to the member, so filling it here is what makes later reads return the
// same node. A node already stored by a setter is returned untouched: it gets no name, size or
// colour and is not added as a subnode.
std::shared_ptr<DisplayNode> BabyToolBarNode::bar(std::shared_ptr<DisplayNode>& slot, const char* name,
                                                  gfx::Size size, const char* hex) {
    if (!slot) {
        slot = DisplayNode::make();
        slot->setName(name);
        slot->style().setPreferredSize(size);
        slot->setBackgroundColor(gfx::Color::fromHex(hex));
        addSubnode(slot);
    }
    return slot;
}

std::shared_ptr<ButtonNode> BabyToolBarNode::button(std::shared_ptr<ButtonNode>& slot, const char* name,
                                                    const char* image) {
    if (!slot) {
        slot = ButtonNode::make();
        slot->setName(name);
        slot->setImage(gfx::Image::named(image), ui::ControlState::Normal);
        // Not recomputed later, so a setType after this leaves the button at its old width.
        slot->style().setPreferredSize({buttonWidth(type_, screenWidth()), 41});
        addSubnode(slot);
    }
    return slot;
}

std::shared_ptr<DisplayNode> BabyToolBarNode::topLine() {
    return bar(topLine_, "toolTopLine", {screenWidth(), 1}, "f2f2f2");
}
std::shared_ptr<DisplayNode> BabyToolBarNode::bottomLine() {
    return bar(bottomLine_, "toolBottomLine", {screenWidth(), 1}, "f2f2f2");
}
std::shared_ptr<ButtonNode> BabyToolBarNode::likeBtn() {
    return button(likeBtn_, "likeBtn", "like_before");
}
std::shared_ptr<ButtonNode> BabyToolBarNode::commBtn() {
    return button(commBtn_, "commBtn", "commBaby");
}
std::shared_ptr<ButtonNode> BabyToolBarNode::moreBtn() {
    return button(moreBtn_, "moreBtn", "moreBtn");
}
std::shared_ptr<DisplayNode> BabyToolBarNode::separaRightLine() {
    return bar(separaRightLine_, "toolRightDivider", {1, 22}, "e2e2e2");
}
std::shared_ptr<DisplayNode> BabyToolBarNode::separaLeftLine() {
    return bar(separaLeftLine_, "toolLeftDivider", {1, 22}, "e2e2e2");
}
std::shared_ptr<DisplayNode> BabyToolBarNode::spaceRightLine() {
    return bar(spaceRightLine_, "toolRightSpace", {1, 10}, "ffffff");
}
std::shared_ptr<DisplayNode> BabyToolBarNode::spaceLeftLine() {
    return bar(spaceLeftLine_, "toolLeftSpace", {1, 10}, "ffffff");
}

LayoutElementPtr BabyToolBarNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // Stacks a white 10 point spacer above the 22 point line, which sets the line lower beside the
    // 41 point buttons; the pair is 32 high.
    auto divider = [](LayoutElementPtr space, LayoutElementPtr line) {
        return StackLayoutSpec::make(StackDirection::Vertical, 0, JustifyContent::Center, AlignItems::Start,
                                     {std::move(space), std::move(line)});
    };
    auto like = AbsoluteLayoutSpec::make({likeBtn()});
    auto left = divider(spaceLeftLine(), separaLeftLine());
    auto comm = AbsoluteLayoutSpec::make({commBtn()});
    auto right = divider(spaceRightLine(), separaRightLine());
    auto more = AbsoluteLayoutSpec::make({moreBtn()});
    auto row = StackLayoutSpec::horizontal({like, left, comm, right, more});
    return StackLayoutSpec::vertical({topLine(), row, bottomLine()});
}
