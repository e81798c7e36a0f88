// The time line of a record (its time text at the left, the more button at the right edge) and
// the pop-up like-and-comment bar that the record rows fade in beside the more button. Neither
// holds record data. Main thread.
#pragma once

#include <memory>

#include "nodes/ButtonNode.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

class TimeLineNode : public nodes::DisplayNode {
public:
    std::string className() const override { return "TimeLineNode"; }
    const std::shared_ptr<nodes::ButtonNode>& moreButtonNode() const { return moreButtonNode_; }
    const std::shared_ptr<nodes::TextNode>& timeLabel() const { return timeLabel_; }
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::ButtonNode> moreButtonNode_;
    std::shared_ptr<nodes::TextNode> timeLabel_;
};

class PopBarNode : public nodes::DisplayNode {
public:
    static constexpr const char* kLikeTitle = "赞   ";
    static constexpr const char* kUnlikeTitle = "取消";
    static constexpr const char* kCommentTitle = "评论  ";
    std::string className() const override { return "PopBarNode"; }
    const std::shared_ptr<nodes::ButtonNode>& like() const { return like_; }
    const std::shared_ptr<nodes::ButtonNode>& comm() const { return comm_; }
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    // The like button's title for the record's like state.
    void setLikeTitle(bool liked);
    // Placed beside the row's "more" button with the like title of `liked`, then faded in, or
    // out when it shows already. The row lays itself out again for the new place.
    void toggleBeside(const TimeLineNode& timeLine, bool liked);
    // Faded out when it shows.
    void fadeOut();
    // The static layout of a row's bar: at its place and its own 270 x 37 pt, even where that
    // reaches past the row's right edge. Past its buttons the bar is see-through and takes no
    // touch, so the "more" button it reaches over still closes it.
    static nodes::LayoutElementPtr layer(const std::shared_ptr<PopBarNode>& bar);
    static constexpr double kWidth = 270;
    static constexpr double kHeight = 37;
    // The bar as a record row first makes it: at rest at (2, 100), 270 x 37 pt, transparent, its
    // buttons calling the row's `likeDidTap` and `commDidTap`.
    template <class Row>
    static std::shared_ptr<PopBarNode> makeFor(Row* row) {
        auto bar = makeAtRest();
        bar->comm()->addTarget(row, &Row::commDidTap, ui::ControlEvent::TouchUpInside);
        bar->like()->addTarget(row, &Row::likeDidTap, ui::ControlEvent::TouchUpInside);
        return bar;
    }

protected:
    void setUp() override;
    void layoutDidFinish() override;

private:
    static std::shared_ptr<PopBarNode> makeAtRest();

    std::shared_ptr<nodes::ButtonNode> like_;
    std::shared_ptr<nodes::ButtonNode> comm_;
};
