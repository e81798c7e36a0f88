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

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::ButtonNode> like_;
    std::shared_ptr<nodes::ButtonNode> comm_;
};
