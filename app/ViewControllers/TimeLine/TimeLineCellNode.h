// The feed's row for one record: its content, its likes and comments, and the pop-up
// like-and-comment bar; it carries out the record's actions (like, unlike, reply, comment and
// record deletion) and opens the screen's comment bar. Main thread.
#pragma once

#include <memory>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "ViewControllers/TimeLine/TimeLineContentNode.h"
#include "ViewControllers/TimeLine/TimeLineLikeCommentNode.h"
#include "ViewControllers/TimeLine/TimeLineNode.h"
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"

class TimeLineViewController;

class TimeLineCellNode : public BaseTableViewCellNode,
                         public nodes::TextNodeDelegate,
                         public LikeNodeDelegate {
public:
    ~TimeLineCellNode() override;
    std::string className() const override { return "TimeLineCellNode"; }

    const std::shared_ptr<Feed>& feed() const { return feed_; }
    void setFeed(std::shared_ptr<Feed> feed) {
        feed_ = std::move(feed);
        setInfo();
    }
    using BaseTableViewCellNode::setInfo;
    void setInfo() override;
    std::shared_ptr<TimeLineContentNode> contentNode();
    std::shared_ptr<PopBarNode> popBar();
    std::shared_ptr<TimeLineLikeCommentNode> likeCommentNode();
    const std::shared_ptr<CommentNode>& commentLast() const { return commentLast_; }

    virtual void moreDidTap();
    virtual void hiddenPopBar();
    virtual void likeDidTap(nodes::ControlNode& sender);
    virtual void commDidTap();
    virtual void commInput();
    virtual void refuseLike();
    virtual void toUserPage(std::int64_t memberId);
    void commentDidTap(CommentNode& comment) override;
    void likeAavaterDidTap(nodes::DisplayNode& avatar) override;
    void tappedLink(nodes::TextNode& node, const nlohmann::json& value, const std::string& attributeName,
                    nodes::Point point, gfx::Range range) override;
    void touchesBegan(const ui::Touch& touch) override;
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

    // The record deletion of the "delete" link: confirmation, then the request.
    virtual void deleteRecord();

protected:
    void setUp() override;

private:
    std::shared_ptr<TimeLineViewController> screen() const;
    void deleteComment(const std::shared_ptr<Comment>& comment);

    std::shared_ptr<CommentNode> commentLast_;
    std::shared_ptr<Feed> feed_;
    std::shared_ptr<TimeLineContentNode> contentNode_;
    std::shared_ptr<PopBarNode> popBar_;
    std::shared_ptr<TimeLineLikeCommentNode> likeCommentNode_;
    timeline::PopBarHiding popBarHiding_;
};
