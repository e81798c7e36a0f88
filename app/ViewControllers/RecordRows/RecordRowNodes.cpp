/*
 * Changes the nodes' settings and fades the text around the new layout; the animation blocks hold
 * the nodes weakly, so a row released midway is skipped.
 */
#include "ViewControllers/RecordRows/RecordRowNodes.h"

#include "ui/Animation.h"

namespace recordrows {

void toggleFold(nodes::TextNode& desc, nodes::TextNode& allBtn,
                const std::function<gfx::AttributedString(const std::string&)>& linkText) {
    // The line limit itself is the fold state: at 6 the text opens, so the limit becomes 0 and the
    // link reads kFoldTitle; at 0 it closes back to 6.
    const bool open = desc.maximumNumberOfLines() == kCollapsedLines;
    desc.setMaximumNumberOfLines(open ? 0 : kCollapsedLines);
    allBtn.setAttributedText(linkText(open ? kFoldTitle : kAllTitle));
    std::weak_ptr<nodes::TextNode> weakDesc =
        std::static_pointer_cast<nodes::TextNode>(desc.shared_from_this());
    ui::Animator::animate(
        0.15,
        [weakDesc] {
            if (auto d = weakDesc.lock()) d->setAlpha(0);
        },
        [weakDesc](bool) {
            auto d = weakDesc.lock();
            if (!d) return;
            // Layout is requested in the completion, once the text has faded to alpha 0.
            d->setNeedsLayout();
            ui::Animator::animate(0.15, [weakDesc] {
                if (auto dd = weakDesc.lock()) dd->setAlpha(1);
            });
        });
}

void fadeInLikes(nodes::DisplayNode& block, nodes::TextNode& likes) {
    likes.setAlpha(0);
    block.setNeedsLayout();
    std::weak_ptr<nodes::TextNode> weakLikes =
        std::static_pointer_cast<nodes::TextNode>(likes.shared_from_this());
    ui::Animator::animate(0.3, [weakLikes] {
        if (auto l = weakLikes.lock()) l->setAlpha(1);
    });
}

}  // namespace recordrows
