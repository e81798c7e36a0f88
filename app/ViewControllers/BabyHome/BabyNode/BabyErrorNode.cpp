#include "ViewControllers/BabyHome/BabyNode/BabyErrorNode.h"

#include <algorithm>
#include <string_view>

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
        text.addCustomAttribute({0, text.length()}, gfx::kLinkAttributeName, kDeleteLink);
        // The blanks are the pill's inner margins. Where the fonts make the whole text wider
        // than the pill (the bundled ones measure it 47 points), the blanks are set smaller so
        // that "删除" keeps its 13 points on one line inside the 40-point pill.
        auto& measurer = gfx::TextMeasurer::shared();
        const auto font = gfx::Font::systemFont(13);
        const double whole = measurer.measure(text, font).size.width;
        if (whole > kPillWidth - 2) {
            const double glyphs = measurer.measure("删除", font).size.width;
            const double blanks = whole - glyphs;
            const double room = kPillWidth - 2 - glyphs;
            if (blanks > 0 && room > 0) {
                gfx::TextAttributes narrow;
                narrow.font = gfx::Font::systemFont(std::max(1.0, 13 * room / blanks));
                const auto title = std::string_view(kDeleteTitle);
                const std::size_t lead = title.find_first_not_of(' ');
                const std::size_t trail = title.size() - title.find_last_not_of(' ') - 1;
                text.addAttributes({0, lead}, narrow);
                text.addAttributes({text.length() - trail, trail}, narrow);
            }
        }
        delBtn_->setAttributedText(text);
        delBtn_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
        delBtn_->setUserInteractionEnabled(true);
        delBtn_->setBackgroundColor(gfx::Color::fromHex("f2f2f2"));
        delBtn_->setCornerRadius(8);
        delBtn_->setClipsToBounds(true);
        delBtn_->setMaximumNumberOfLines(1);
        delBtn_->style().setPreferredSize({kPillWidth, kPillHeight});
        addSubnode(delBtn_);
    }
    return delBtn_;
}

LayoutElementPtr BabyErrorNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    auto row = StackLayoutSpec::make(StackDirection::Horizontal, 5, JustifyContent::Start, AlignItems::Center,
                                     {errorIcon(), tipLabel(), makeSpacer(), delBtn()});
    row->style().alignSelf = AlignSelf::Stretch;
    row->style().flexShrink = 1;
    return StackLayoutSpec::vertical({topLine(), row});
}
