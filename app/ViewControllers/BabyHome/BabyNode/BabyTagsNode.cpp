/*
 * Turns a record's tag names into grey labels and wraps them into lines that fit the screen.
 * setupTags makes and measures one label per tag, flowLines splits the label indexes by those
 * widths, and tagLine makes each group a horizontal stack. The stacks become the children of ver_,
 * which layoutSpecThatFits hands to the layout, so the wrapping is decided when the tags are set
 * and not during layout.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyTagsNode.h"

#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"

using namespace nodes;

namespace {

// Shared by flowLines, which counts it, and tagLine, which draws it; if the two differed, lines
// judged to fit could run too wide.
constexpr double kGap = 10;

std::shared_ptr<StackLayoutSpec> tagLine(std::vector<LayoutElementPtr> labels) {
    auto line = StackLayoutSpec::make(StackDirection::Horizontal, kGap, JustifyContent::Start,
                                      AlignItems::Start, std::move(labels));
    line->style().flexShrink = 1;
    return line;
}

}  // namespace

// The column exists from here on because setupTags and layoutSpecThatFits both use it without a
// null test.
void BabyTagsNode::setUp() {
    DisplayNode::setUp();
    setName("tagsNode");
    ver_ = StackLayoutSpec::make(StackDirection::Vertical, 2, JustifyContent::Start, AlignItems::Start, {});
}

// Greedy and order-keeping. With widths 100, 150, 60, 400 and a line of 322, the first two take
// 260; adding 60 would need 330, so it opens a new line, and 400 closes that one and stands alone:
// {0,1}, {2}, {3}. No widths give no lines.
std::vector<std::vector<std::size_t>> BabyTagsNode::flowLines(const std::vector<double>& widths,
                                                              double lineWidth) {
    std::vector<std::vector<std::size_t>> lines;
    std::vector<std::size_t> open;
    double openWidth = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double w = widths[i];
        if (w >= lineWidth) {
            if (!open.empty()) lines.push_back(std::move(open));
            lines.push_back({i});
            // A moved-from vector has unspecified contents, so it is cleared before the next label
            // tests it for emptiness.
            open.clear();
            openWidth = 0;
            continue;
        }
        // The first label of a line pays no gap, and a label that fills the line exactly still
        // stays on it.
        if (open.empty() || openWidth + kGap + w <= lineWidth) {
            openWidth = open.empty() ? w : openWidth + kGap + w;
            open.push_back(i);
            continue;
        }
        lines.push_back(std::move(open));
        open = {i};
        openWidth = w;
    }
    if (!open.empty()) lines.push_back(std::move(open));
    return lines;
}

void BabyTagsNode::setupTags(const std::vector<std::string>& tags) {
    // Dropping the labels from labels_ alone would leave them attached as subnodes.
    for (auto& label : labels_) label->removeFromSupernode();
    labels_.clear();
    const double lineWidth = screenWidth() - 53;
    std::vector<double> widths;
    for (const auto& tag : tags) {
        auto label = TextNode::make();
        label->setName("tag");
        addSubnode(label);
        label->setAttributedText(babynode::styledText("  " + tag + "  ", 13, "666666"));
        // Measured as its tag line lays it out, on one line open to the right; that is its width
        // in the line's width too unless it is wider, and only then is it measured there.
        const gfx::TextMetrics natural = label->metricsForWidth(kInfinity);
        // The half point is a margin: on a line of 322, a label of 321.7 counts as not fitting and
        // is measured against the line instead.
        const bool fits = !natural.truncated && natural.lineCount == natural.totalLineCount &&
                          natural.size.width + 0.5 <= lineWidth;
        widths.push_back(
            fits ? natural.size.width
                 : gfx::TextMeasurer::shared()
                       .measure(label->attributedText(), gfx::Font::systemFont(13), {.width = lineWidth})
                       .size.width);
        // A label never runs past its line: a longer tag is cut to the line's width.
        label->setMaximumNumberOfLines(1);
        label->style().maxWidth = Dimension::points(lineWidth);
        label->setBackgroundColor(gfx::Color::fromHex("f2f2f2"));
        label->setCornerRadius(8);
        label->setClipsToBounds(true);
        labels_.push_back(std::move(label));
    }
    std::vector<LayoutElementPtr> lines;
    for (const auto& indexes : flowLines(widths, lineWidth)) {
        std::vector<LayoutElementPtr> members;
        for (auto i : indexes) members.push_back(labels_[i]);
        lines.push_back(tagLine(std::move(members)));
    }
    ver_->setChildren(std::move(lines));
    setNeedsLayout();
}

LayoutElementPtr BabyTagsNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // Set on each pass, so a column supplied through setVer shrinks too.
    ver_->style().flexShrink = 1;
    return ver_;
}
