/*
 * Builds the failed-upload bar as a clear one-point line over a row of icon, notice and delete
 * pill. Each getter makes its node on first read, adds it as a subnode and returns that same node
 * from then on. The layout reads all four getters, so the first layout completes the bar, and an
 * owner that asked for the pill earlier to set its delegate finds the same pill laid out.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyErrorNode.h"

#include <algorithm>
#include <cmath>

#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/TextMeasurer.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

std::shared_ptr<DisplayNode> BabyErrorNode::topLine() {
    if (!topLine_) {
        topLine_ = DisplayNode::make();
        topLine_->setName("errorTopLine");
        topLine_->style().setPreferredSize({screenWidth(), 1});
        topLine_->setBackgroundColor(gfx::Color::clear());
        addSubnode(topLine_);
    }
    return topLine_;
}

std::shared_ptr<ImageNode> BabyErrorNode::errorIcon() {
    if (!errorIcon_) {
        errorIcon_ = ImageNode::make();
        errorIcon_->setName("errorIcon");
        errorIcon_->setImage(gfx::Image::named("network-anomaly"));
        errorIcon_->style().setPreferredSize({12, 12});
        errorIcon_->setContentMode(ui::ContentMode::ScaleAspectFit);
        errorIcon_->setClipsToBounds(true);
        addSubnode(errorIcon_);
    }
    return errorIcon_;
}

std::shared_ptr<TextNode> BabyErrorNode::tipLabel() {
    if (!tipLabel_) {
        tipLabel_ = TextNode::make();
        tipLabel_->setName("errorTip");
        tipLabel_->setAttributedText(babynode::styledText(kNotice, 15, "f84e4e"));
        addSubnode(tipLabel_);
    }
    return tipLabel_;
}

std::shared_ptr<TextNode> BabyErrorNode::delBtn() {
    if (!delBtn_) {
        delBtn_ = TextNode::make();
        delBtn_->setName("errorDelete");
        auto text = babynode::styledText(kDeleteTitle, 13, "f84e4e");
        // The link covers the whole string, padding spaces included, and its value is what
        // BabyHomeCellNode::tappedLink compares with to ask about the deletion.
        text.addCustomAttribute({0, text.length()}, gfx::kLinkAttributeName, kDeleteLink);
        delBtn_->setAttributedText(text);
        delBtn_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
        delBtn_->setUserInteractionEnabled(true);
        delBtn_->setBackgroundColor(gfx::Color::fromHex("f2f2f2"));
        delBtn_->setCornerRadius(8);
        delBtn_->setClipsToBounds(true);
        // 40 points wide, or as wide as its one line where the fonts make that wider: a pill
        // narrower than its text would wrap "删除" apart.
        // The text never changes: every row's button shares one measurement of it.
        static const double width =
            gfx::TextMeasurer::shared().measure(text, gfx::Font::systemFont(13)).size.width;
        // Rounding up keeps a fraction of a point from wrapping the text: a measured 43.2 gives
        // 44, while 31.5 stays at the minimum of 40.
        delBtn_->style().setPreferredSize({std::max(40.0, std::ceil(width)), 20});
        addSubnode(delBtn_);
    }
    return delBtn_;
}

LayoutElementPtr BabyErrorNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto row = StackLayoutSpec::make(StackDirection::Horizontal, 5, JustifyContent::Start, AlignItems::Center,
                                     {errorIcon(), tipLabel(), makeSpacer(), delBtn()});
    // Stretching gives the row the bar's full width; without it the spacer would have no free room
    // with which to push the pill to the right end.
    row->style().alignSelf = AlignSelf::Stretch;
    row->style().flexShrink = 1;
    return StackLayoutSpec::vertical({topLine(), row});
}
