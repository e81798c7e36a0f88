// The row of the timeline's single-record page: the record's content, then the likers' avatars,
// a hairline and every comment on a stretched bubble, with the pop-up like-and-comment bar that
// the time line's more button fades in and out. It carries out the record's actions: like,
// comment, reply, delete an own comment, member pages, and the record's deletion, which leaves
// the page. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "ViewControllers/RecordRows/BabyCommentNode.h"
#include "ViewControllers/RecordRows/BabyLikesNode.h"
#include "ViewControllers/TimeLine/TimeLineContentNode.h"
#include "ViewControllers/TimeLine/TimeLineNode.h"
#include "ViewControllers/TimeLine/TimeLineRecordRow.h"
#include "nodes/ImageNode.h"

class TimeLineViewController;

class TimeLineDetailCellNode : public BaseTableViewCellNode,
                               public LikeNodeDelegate,
                               public nodes::TextNodeDelegate {
public:
    ~TimeLineDetailCellNode() override;
    std::string className() const override { return "TimeLineDetailCellNode"; }

    virtual const std::shared_ptr<CommentNode>& commentLast() const { return commentLast_; }
    virtual void setCommentLast(std::shared_ptr<CommentNode> line) { commentLast_ = std::move(line); }
    virtual const std::shared_ptr<Feed>& feed() const { return feed_; }
    virtual void setFeed(std::shared_ptr<Feed> feed) {
        feed_ = std::move(feed);
        setInfo();
    }
    // Made on first read (all but the background added as subnodes then); a setter only
    // replaces the stored node.
    virtual std::shared_ptr<nodes::DisplayNode> line();
    virtual std::shared_ptr<nodes::ImageNode> backImage();
    virtual std::shared_ptr<BabyLikesNode> likeNode();
    virtual std::shared_ptr<BabyCommentNode> commentNode();
    virtual std::shared_ptr<TimeLineContentNode> contentNode();
    virtual std::shared_ptr<PopBarNode> popBar();

    virtual void moreDidTap();
    virtual void hiddenPopBar();
    void touchesBegan(const ui::Touch& touch) override;
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    virtual nodes::LayoutElementPtr setupLikeComment();
    using BaseTableViewCellNode::setInfo;
    void setInfo() override;

    virtual void likeDidTap(nodes::ControlNode& sender);
    virtual void commDidTap();
    virtual void commInput();
    virtual void scrollRectToVisible();
    bool shouldHighlightLink(nodes::TextNode& node, const std::string& attributeName,
                             const nlohmann::json& value, nodes::Point point) override;
    void likeAavaterDidTap(nodes::DisplayNode& avatar) override;
    virtual void toUserPage(std::int64_t memberId);
    virtual void avaterDidTap();
    void didLoad() override;
    void commentDidTap(CommentNode& line) override;
    void tappedLink(nodes::TextNode& node, const nlohmann::json& value, const std::string& attributeName,
                    nodes::Point point, gfx::Range range) override;

    // Shows the bubble unless the record has neither likes nor comments.
    void applyBackgroundRule();

protected:
    void setUp() override;

private:
    std::shared_ptr<TimeLineViewController> screen() const;
    void removeOwnComment(const std::shared_ptr<Comment>& comment);
    void deleteRecord();

    std::shared_ptr<CommentNode> commentLast_;
    std::shared_ptr<Feed> feed_;
    std::shared_ptr<nodes::DisplayNode> line_;
    std::shared_ptr<nodes::ImageNode> backImage_;
    std::shared_ptr<BabyLikesNode> likeNode_;
    std::shared_ptr<BabyCommentNode> commentNode_;
    std::shared_ptr<TimeLineContentNode> contentNode_;
    std::shared_ptr<PopBarNode> popBar_;
    timeline::PopBarHiding popBarHiding_;
};
