/*
 * Lays out a day's heading as three columns: a line with its point, the cover with day and year
 * over it, and the age above the calendar text. The line, point, cover, day and year have fixed
 * frames given by placed(), while the two texts on the right are sized by their stack. Apart from
 * the cover, which setUp makes, nodes are made and added on first read, at the latest by
 * layoutSpecThatFits.
 */
#include "ViewControllers/BabyHome/BabyNode/BabyDateNode.h"

#include "graphics/Image.h"
#include "nodes/CompositeLayouts.h"

using namespace nodes;

namespace {

// The position counts from the corner of the absolute spec that holds the node, so the line's and
// the cover's coordinates are separate. The caller still has to add the node.
template <typename T>
std::shared_ptr<T> placed(const std::string& name, Size size, Point position) {
    auto node = ui::make<T>();
    node->setName(name);
    node->style().setPreferredSize(size);
    node->style().layoutPosition = position;
    return node;
}

}  // namespace

void BabyDateNode::setUp() {
    DisplayNode::setUp();
    setName("dateNode");
    style().alignSelf = AlignSelf::Stretch;
    // Made at once so that it lies beneath the day and year texts, which are added later.
    dateImageBack_ = placed<ImageNode>("dayCover", {55, 50}, {0, 0});
    dateImageBack_->setImage(gfx::Image::named("dayCover"));
    addSubnode(dateImageBack_);
}

// After setUp this returns the node made there; the branch serves an empty field and must use the
// same frame.
std::shared_ptr<ImageNode> BabyDateNode::dateImageBack() {
    if (!dateImageBack_) {
        dateImageBack_ = placed<ImageNode>("dayCover", {55, 50}, {0, 0});
        dateImageBack_->setImage(gfx::Image::named("dayCover"));
        addSubnode(dateImageBack_);
    }
    return dateImageBack_;
}

std::shared_ptr<DisplayNode> BabyDateNode::line() {
    if (!line_) {
        // With the row's left inset of 8 the line stands at 8 + 5 = 13, matching
        // BabyContentNode::kLineInset, so the lines of both nodes meet.
        line_ = placed<DisplayNode>("dayLine", {1, 85}, {5, 0});
        line_->setBackgroundColor(gfx::Color::white());
        addSubnode(line_);
    }
    return line_;
}

std::shared_ptr<ImageNode> BabyDateNode::pointImage() {
    if (!pointImage_) {
        // At 11 points wide its centre is at 5.5, which is also the middle of the line (5 to 6).
        pointImage_ = placed<ImageNode>("dayPoint", {11, 11}, {0, 24});
        pointImage_->setImage(gfx::Image::named("point"));
        addSubnode(pointImage_);
    }
    return pointImage_;
}

// The day and year frames lie over the body of the cover's artwork (x 8 to 55; its pointer
// toward the time line's point takes the 8 points left of it), which is drawn centred on where
// a day label's text stands in its frame, the year's line inside the artwork's inner frame.
std::shared_ptr<TextNode> BabyDateNode::dayText() {
    if (!dayText_) {
        dayText_ = placed<TextNode>("dayText", {47, 30}, {8, 10});
        addSubnode(dayText_);
    }
    return dayText_;
}

std::shared_ptr<TextNode> BabyDateNode::yearText() {
    if (!yearText_) {
        // Ends at 47 within the cover's 50. It shares 35 to 40 with the day's frame, so a lower
        // day text would run into it.
        yearText_ = placed<TextNode>("yearText", {47, 12}, {8, 35});
        addSubnode(yearText_);
    }
    return yearText_;
}

std::shared_ptr<TextNode> BabyDateNode::calendarText() {
    if (!calendarText_) {
        calendarText_ = TextNode::make();
        calendarText_->setName("calendarText");
        addSubnode(calendarText_);
    }
    return calendarText_;
}

std::shared_ptr<TextNode> BabyDateNode::ageText() {
    if (!ageText_) {
        ageText_ = TextNode::make();
        ageText_->setName("ageText");
        addSubnode(ageText_);
    }
    return ageText_;
}

LayoutElementPtr BabyDateNode::setupDateSpec() {
    auto cover = AbsoluteLayoutSpec::make({dateImageBack(), dayText(), yearText()});
    // Moves cover, day and year down together, so their frames need no change when this inset
    // does.
    return InsetLayoutSpec::make({15, 0, 15, 0}, cover);
}

LayoutElementPtr BabyDateNode::setupTitleSpec() {
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 7, JustifyContent::Center, AlignItems::Start,
                                       {ageText(), calendarText()});
    stack->style().flexShrink = 1;
    return InsetLayoutSpec::make({19, 10, 19, 10}, stack);
}

LayoutElementPtr BabyDateNode::layoutSpecThatFits(const SizeRange& /*range*/) {
    // A braced list is evaluated left to right, so when neither node exists yet the line is added
    // first and the point lies over it.
    auto lineBox = AbsoluteLayoutSpec::make({line(), pointImage()});
    auto row = StackLayoutSpec::make(StackDirection::Horizontal, 0, JustifyContent::Start, AlignItems::Start,
                                     {lineBox, setupDateSpec(), setupTitleSpec()});
    row->style().flexShrink = 1;
    return InsetLayoutSpec::make({0, 8, 0, 8}, row);
}
