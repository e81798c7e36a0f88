/*
 * Builds the coloured invitation text and stacks it under a thin line node, making both nodes on
 * first read. Setting the name leads through setInfo to a new text and a layout request.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyHomeEmptyCellNode.h"

#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

void BabyHomeEmptyCellNode::setUp() {
    BaseTableViewCellNode::setUp();
    setSelectionStyle(CellSelectionStyle::None);
}

gfx::AttributedString BabyHomeEmptyCellNode::invitationText(const std::string& name, std::int64_t gender) {
    const std::string text =
        name + " 加入了Dalmeno还没有成长记录,\n一起帮" + (gender == 1 ? "他" : "她") + "记录一下吧.......";
    auto result = babynode::styledText(text, 15, "999999", gfx::TextAlignment::Center);
    if (!name.empty()) {
        gfx::TextAttributes yellow;
        yellow.foregroundColor = gfx::Color::fromHex("FBBD00");
        // Attribute ranges count UTF-16 units, not bytes: the name "乐乐" takes 6 bytes in UTF-8 but
        // gives the range {0, 2}. The name has to stay at the start of the text for this range to
        // fit.
        result.addAttributes({0, gfx::utf8ToUtf16(name).size()}, yellow);
    }
    return result;
}

std::shared_ptr<DisplayNode> BabyHomeEmptyCellNode::line() {
    if (!line_) {
        line_ = DisplayNode::make();
        line_->setName("emptyLine");
        line_->style().setPreferredSize({screenWidth(), 1});
        addSubnode(line_);
    }
    return line_;
}

std::shared_ptr<TextNode> BabyHomeEmptyCellNode::descLabel() {
    if (!descLabel_) {
        descLabel_ = TextNode::make();
        descLabel_->setName("emptyText");
        descLabel_->style().alignSelf = AlignSelf::Stretch;
        addSubnode(descLabel_);
    }
    return descLabel_;
}

// An unset name is treated as empty, so the sentence is shown without a yellow part.
void BabyHomeEmptyCellNode::setInfo() {
    descLabel()->setAttributedText(invitationText(babyName_.value_or(""), gender_));
    setNeedsLayout();
}

LayoutElementPtr BabyHomeEmptyCellNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    return InsetLayoutSpec::make({20, 0, 0, 0}, StackLayoutSpec::vertical({line(), descLabel()}));
}
