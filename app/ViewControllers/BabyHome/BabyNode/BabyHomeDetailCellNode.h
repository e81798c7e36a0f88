// The row of a child page's single-record view: the record across the full width (poster line,
// collapsible text, photo grid, tags, tool bar) with every liker and every comment. It carries
// out the record's actions: like, comment, reply, delete an own comment, the more sheet (edit,
// delete), the photo browser and member pages. Its page implements BabyHomeRowPage. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyContentNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeRowPage.h"
#include "ViewControllers/BabyHome/BabyNode/BabyTagsNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyToolBarNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyUserInfoNode.h"
#include "ViewControllers/RecordRows/BabyCommentNode.h"
#include "ViewControllers/RecordRows/BabyLikesNode.h"
#include "nodes/TextNode.h"

// Acts as the delegate of its own like, comment and fold button nodes, which is why it inherits
// both delegate interfaces. It must be owned by a shared pointer, because it hands out weak and
// strong pointers to itself. setFeed is the usual way in; the other methods work on the entry it
// stored.
class BabyHomeDetailCellNode : public BaseTableViewCellNode,
                               public LikeNodeDelegate,
                               public nodes::TextNodeDelegate {
public:
    std::string className() const override { return "BabyHomeDetailCellNode"; }

    using BaseTableViewCellNode::setInfo;
    void setInfo() override;
    // Gives direct access to the stored tiles. Changing them here does not ask for a new layout.
    virtual std::vector<nodes::LayoutElementPtr>& photos() { return photos_; }
    virtual bool canExp() const { return canExp_; }
    // Sets the flag alone, without a layout request, and the next canDescExp overwrites it.
    virtual void setCanExp(bool can) { canExp_ = can; }
    virtual const std::vector<std::string>& tags() const { return tags_; }
    virtual void setTags(std::vector<std::string> tags);
    virtual const std::shared_ptr<Feed>& feed() const { return feed_; }
    virtual void setFeed(std::shared_ptr<Feed> feed);

    // Made and added on first read.
    virtual std::shared_ptr<BabyToolBarNode> toolBar();
    virtual std::shared_ptr<BabyLikesNode> likeNode();
    virtual std::shared_ptr<BabyCommentNode> commentNode();
    virtual std::shared_ptr<nodes::TextNode> descLabel();
    virtual std::shared_ptr<BabyUserInfoNode> userInfoNode();
    virtual std::shared_ptr<nodes::TextNode> allBtn();
    virtual std::shared_ptr<BabyTagsNode> tagsNode();

    // Static so that it can be passed as a plain function to the code that toggles the fold.
    [[nodiscard]] static gfx::AttributedString createAllBtnText(const std::string& title);
    // Needs the text to be in descLabel already, since it decides from that text whether to fold.
    virtual void canDescExp();
    virtual void initPhotos(const Share& record);
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    virtual nodes::LayoutElementPtr proccessPhoto();

    virtual void didTapImage(nodes::ControlNode& sender);
    virtual void moreDidTap();
    virtual void likeDidTap(nodes::ControlNode& sender);
    // This and addLike update the entry and the row without telling the server; likeDidTap does
    // both.
    virtual void removeLike();
    virtual void addLike();
    virtual void commDidTap();
    virtual void commInput();
    virtual void scrollRectToVisible();
    void tappedLink(nodes::TextNode& node, const nlohmann::json& value, const std::string& attributeName,
                    nodes::Point point, gfx::Range range) override;
    void likeAavaterDidTap(nodes::DisplayNode& avatar) override;
    virtual void avaterDidTap();
    virtual void toUserPage(std::int64_t memberId);
    void didLoad() override;
    virtual gfx::AttributedString proccessDesc(const std::string& text);
    void commentDidTap(CommentNode& line) override;

protected:
    void setUp() override;

private:
    BabyHomeRowPage* rowPage() const;
    void deleteRecord();
    void removeOwnComment(const std::shared_ptr<Comment>& comment);
    void setLikeImage(bool liked);

    // Filled by initPhotos, arranged by proccessPhoto and handed to the photo browser on a tap.
    std::vector<nodes::LayoutElementPtr> photos_;
    // Starts true, so a layout made before the first record includes the fold button; canDescExp
    // then sets it from the text.
    bool canExp_ = true;
    std::vector<std::string> tags_;
    // May be null. Callbacks compare it with the entry they captured to learn whether the row
    // still shows the same record.
    std::shared_ptr<Feed> feed_;
    // This and the node fields below are null until their accessor is first called, so read them
    // through the accessor unless null is tested.
    std::shared_ptr<BabyToolBarNode> toolBar_;
    std::shared_ptr<BabyLikesNode> likeNode_;
    std::shared_ptr<BabyCommentNode> commentNode_;
    std::shared_ptr<nodes::TextNode> descLabel_;
    std::shared_ptr<BabyUserInfoNode> userInfoNode_;
    std::shared_ptr<nodes::TextNode> allBtn_;
    std::shared_ptr<BabyTagsNode> tagsNode_;
};
