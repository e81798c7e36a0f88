// One record row of a child's page: the date column on the first row of the list and of each
// later day, above the record's content block (poster line, collapsible text, photo grid, tags,
// tool bar or failed-upload bar, likes and comments). It carries out the record's actions:
// like, comment, reply, delete an own comment, the photo browser, member pages, the more sheet
// (details, edit, delete), and takes itself out of its page. Its page implements
// BabyHomeRowPage. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyNode/BabyContentNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyDateNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeLikeCommentNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeRowPage.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "nodes/ButtonNode.h"
#include "nodes/TextNode.h"

class BabyHomeCellNode : public BaseTableViewCellNode, public nodes::TextNodeDelegate {
public:
    ~BabyHomeCellNode() override;
    std::string className() const override { return "BabyHomeCellNode"; }

    virtual const std::shared_ptr<CommentNode>& commentLast() const { return commentLast_; }
    virtual void setCommentLast(std::shared_ptr<CommentNode> line) { commentLast_ = std::move(line); }
    virtual bool rowFirst() const { return rowFirst_; }
    virtual void setRowFirst(bool first) { rowFirst_ = first; }
    virtual bool dayFirst() const { return dayFirst_; }
    virtual void setDayFirst(bool first) { dayFirst_ = first; }
    virtual const std::shared_ptr<Feed>& feed() const { return feed_; }
    // Every assignment, of the same entry too, binds the row again.
    virtual void setFeed(std::shared_ptr<Feed> feed);
    // Made on first read: the date column and content block as the row's subnodes, the likes and
    // comments block (whose `cell` is this row) for the content block to hold.
    virtual std::shared_ptr<BabyDateNode> dateNode();
    virtual void setDateNode(std::shared_ptr<BabyDateNode> node) { dateNode_ = std::move(node); }
    virtual std::shared_ptr<BabyContentNode> contentNode();
    virtual void setContentNode(std::shared_ptr<BabyContentNode> node) { contentNode_ = std::move(node); }
    virtual std::shared_ptr<BabyHomeLikeCommentNode> likeCommentNode();
    virtual void setLikeCommentNode(std::shared_ptr<BabyHomeLikeCommentNode> node) {
        likeCommentNode_ = std::move(node);
    }

    using BaseTableViewCellNode::setInfo;
    void setInfo() override;
    // Measures the record text at the screen width less 53 and collapses 7 lines or more to 6.
    virtual void canExp();
    virtual void proccessUserInfo(const Share& record);
    virtual void proccessDay(const Share& record);
    // The photo tiles of the record into the content block (at most nine, an overflow marker on
    // the ninth); the page empties `photos` first when it rebuilds them.
    virtual void proccessPhoto(const Share& record);
    virtual void didTapImage(nodes::ControlNode& sender);
    virtual gfx::AttributedString proccessDesc(const std::string& text);
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

    virtual void commDidTap();
    virtual void commentDidTap(CommentNode& line);
    virtual void commInput();
    virtual void scrollRectToVisible();
    void tappedLink(nodes::TextNode& node, const nlohmann::json& value, const std::string& attributeName,
                    nodes::Point point, gfx::Range range) override;
    virtual void avaterDidTap();
    virtual void toUserPage(std::int64_t memberId);
    void didLoad() override;
    virtual void refuseLike();
    virtual void likeDidTap(nodes::ControlNode& sender);
    virtual void addLike();
    virtual void removeLike();
    virtual void moreDidTap();

    virtual void showDetail();
    virtual void editRecord();
    virtual void confirmDelete();
    virtual void deleteShare(std::int64_t shareId);
    // Takes the row out of its page: the model's row of the record, the entry, the table row;
    // the next row takes over the date column when it is of the same day.
    virtual void removeFromList();
    // Throws a failed record of this device away: the row, then the record, its pictures and
    // its entry in the local database.
    virtual void deleteLocalShare();

protected:
    void setUp() override;

private:
    std::shared_ptr<ui::ViewController> page() const { return viewController(); }
    BabyHomeRowPage* rowPage() const;
    void removeOwnComment(const std::shared_ptr<Comment>& comment);
    void expandText();
    void confirmLocalDelete();
    void setLikeImage(bool liked);

    std::shared_ptr<CommentNode> commentLast_;
    bool rowFirst_ = false;
    bool dayFirst_ = false;
    std::shared_ptr<Feed> feed_;
    std::shared_ptr<BabyDateNode> dateNode_;
    // Whether the date column shows the bound record's day: it is filled when the row first
    // shows the column, most rows of a page never do.
    bool dayShown_ = false;
    std::shared_ptr<BabyContentNode> contentNode_;
    std::shared_ptr<BabyHomeLikeCommentNode> likeCommentNode_;
    recordrows::LikeChange lastLikeChange_;
};
