/*
 * Builds the row shown in place of an empty feed: a logo beside a column of title and photo
 * button. setUp makes the three nodes once, layoutSpecThatFits arranges them, and a tap on the
 * button asks the timeline screen for its photo picker.
 */
#include "ViewControllers/TimeLine/TimeLineEmptyCellNode.h"

#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"

using namespace nodes;

void TimeLineEmptyCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setSelectionStyle(CellSelectionStyle::None);
    setName("emptyFeed");
    iconImage_ = ImageNode::make();
    iconImage_->setImage(gfx::Image::named("Family Circle logo"));
    iconImage_->style().width = Dimension::points(40);
    iconImage_->style().height = Dimension::points(40);
    titleLabel_ = TextNode::make();
    gfx::TextAttributes bold;
    bold.font = gfx::Font::boldSystemFont(18);
    bold.foregroundColor = gfx::Color::fromHex("333333");
    gfx::AttributedString title("亲友", bold);
    // Copied from the bold attributes so that both parts of the title share one colour and differ
    // only in font.
    gfx::TextAttributes plain = bold;
    plain.font = gfx::Font::systemFont(15);
    title.append(gfx::AttributedString("，私密分享圈", plain));
    titleLabel_->setAttributedText(std::move(title));
    photoBtn_ = ImageNode::make();
    photoBtn_->setName("emptyFeed.photo");
    photoBtn_->setImage(gfx::Image::named("first photo"));
    photoBtn_->style().width = Dimension::points(75);
    photoBtn_->style().height = Dimension::points(75);
    photoBtn_->addTarget(this, &TimeLineEmptyCellNode::moreDidTap, ui::ControlEvent::TouchUpInside);
    // Nodes named in the layout spec become subnodes by themselves, so there are no addSubnode
    // calls here; a node left out of the spec would not appear.
    setAutomaticallyManagesSubnodes(true);
}

LayoutElementPtr TimeLineEmptyCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto column = StackLayoutSpec::vertical({titleLabel_, photoBtn_}, 10);
    auto row = StackLayoutSpec::horizontal({iconImage_, column}, 15);
    auto inset = InsetLayoutSpec::make({0, 10, 0, 10}, row);
    inset->style().flexShrink = 1;
    return inset;
}

void TimeLineEmptyCellNode::moreDidTap() {
    // Under a controller of any other class the tap does nothing.
    if (auto screen = std::dynamic_pointer_cast<TimeLineViewController>(viewController()))
        screen->presentPhotoPicker(false);
}
