// The row of the timeline's single-record detail: the record's content with its full likes and
// comments. Until the record cells arrive it shows the content node and the like-and-comment
// block of the feed row, under the fields the detail screen uses. Main thread.
#pragma once

#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "nodes/ImageNode.h"

class TimeLineDetailCellNode : public TimeLineCellNode {
public:
    std::string className() const override { return "TimeLineDetailCellNode"; }
    // The block that shows a new comment, the likers and the grey background behind both.
    std::shared_ptr<TimeLineLikeCommentNode> commentNode() { return likeCommentNode(); }
    std::shared_ptr<TimeLineLikeCommentNode> likeNode() { return likeCommentNode(); }
    const std::shared_ptr<nodes::ImageNode>& backImage() const { return backImage_; }
    virtual void scrollRectToVisible();

protected:
    void setUp() override;

private:
    std::shared_ptr<nodes::ImageNode> backImage_;
};
