// The body of a record row on a child's page: the white card beside the time line holding the
// text with its "全文" link, the photo grid, the tags, the poster line, the tool bar (or, for a
// record whose upload failed, the failed-upload bar) and the likes and comments. It holds no
// record: its row fills it and receives every tap. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/BabyHome/BabyNode/BabyErrorNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyTagsNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyToolBarNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyUserInfoNode.h"
#include "graphics/Image.h"
#include "nodes/DisplayNode.h"
#include "nodes/TextNode.h"

class BabyContentNode : public nodes::DisplayNode {
public:
    // The time line: this far from the row's left edge, this wide.
    static constexpr double kLineInset = 13;
    static constexpr double kLineWidth = 1;
    // The record text is laid out this much narrower than the row: the time line's column, the
    // card's margins (10 each side) and the text's own (10 each side).
    static constexpr double kTextLayoutInset = kLineInset + kLineWidth + 2 * 10 + 2 * 10;

    std::string className() const override { return "BabyContentNode"; }

    virtual const nodes::LayoutElementPtr& likeComment() const { return likeComment_; }
    virtual void setLikeComment(nodes::LayoutElementPtr element) { likeComment_ = std::move(element); }
    virtual bool canExp() const { return canExp_; }
    virtual void setCanExp(bool can) { canExp_ = can; }
    virtual const std::shared_ptr<nodes::DisplayNode>& backgroundNode() const { return backgroundNode_; }
    virtual std::vector<nodes::LayoutElementPtr>& photos() { return photos_; }
    virtual std::vector<gfx::ImagePtr>& thumbImgArr() { return thumbImgArr_; }
    virtual const std::vector<std::string>& tags() const { return tags_; }
    // Stores the tags and hands them to the tags node.
    virtual void setTags(std::vector<std::string> tags);
    virtual std::int64_t status() const { return status_; }
    virtual void setStatus(std::int64_t status) { status_ = status; }
    // The delegate of the links a record's card shows ("全文" and the failed upload's "删除"):
    // given to those parts now and to each when it is first made, so that a row makes neither
    // before it shows it.
    void setLinkDelegate(std::weak_ptr<nodes::TextNodeDelegate> delegate);

    // Made and added on first read; a setter only replaces the stored node.
    virtual std::shared_ptr<nodes::TextNode> allBtn();
    virtual std::shared_ptr<BabyTagsNode> tagsNode();
    virtual std::shared_ptr<nodes::TextNode> descLabel();
    virtual std::shared_ptr<nodes::DisplayNode> line();
    virtual std::shared_ptr<BabyUserInfoNode> userInfoNode();
    virtual std::shared_ptr<BabyToolBarNode> toolBar();
    virtual std::shared_ptr<BabyErrorNode> errorNode();

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;
    virtual nodes::LayoutElementPtr setupContent();
    // The photo grid of `photos`, none when it is empty.
    virtual nodes::LayoutElementPtr proccessPhoto();
    [[nodiscard]] static gfx::AttributedString createAllBtnText(const std::string& title);

protected:
    void setUp() override;

private:
    nodes::LayoutElementPtr likeComment_;
    bool canExp_ = true;
    std::shared_ptr<nodes::DisplayNode> backgroundNode_;
    std::vector<nodes::LayoutElementPtr> photos_;
    std::vector<gfx::ImagePtr> thumbImgArr_;
    std::vector<std::string> tags_;
    std::int64_t status_ = 2;
    std::shared_ptr<nodes::TextNode> allBtn_;
    std::shared_ptr<BabyTagsNode> tagsNode_;
    std::shared_ptr<nodes::TextNode> descLabel_;
    std::shared_ptr<nodes::DisplayNode> line_;
    std::shared_ptr<BabyUserInfoNode> userInfoNode_;
    std::shared_ptr<BabyToolBarNode> toolBar_;
    std::shared_ptr<BabyErrorNode> errorNode_;
    std::weak_ptr<nodes::TextNodeDelegate> linkDelegate_;
};

// A photo grid: rows of the elements, 2 points apart, one alone, four as two by two, else threes.
[[nodiscard]] nodes::LayoutElementPtr recordPhotoGrid(const std::vector<nodes::LayoutElementPtr>& photos);
