// The body of one record in the family timeline: the poster's avatar and name, the text with its
// tags and the six-line collapse, the photo grid, the place and the time line. The hosting row
// sets `likeDelegate`, `viewController` and then `feed`. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Feed.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/TimeLineNode.h"
#include "nodes/ImageNode.h"
#include "nodes/TextNode.h"
#include "ui/ViewController.h"

class TimeLineContentNode : public nodes::DisplayNode, public nodes::TextNodeDelegate {
public:
    static constexpr int kCollapsedLines = recordrows::kCollapsedLines;
    // The description column's width is the screen's less this.
    static constexpr double kTextInset = 78;
    static constexpr double kAvatarSide = 40;
    static constexpr double kAvatarSpacing = 10;
    // The column a timeline row gives the text is the screen's width less this (the row's
    // sides, the avatar and the space beside it).
    static constexpr double kColumnInset = 22 + kAvatarSide + kAvatarSpacing;

    std::string className() const override { return "TimeLineContentNode"; }

    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ui::ViewController> vc) { viewController_ = std::move(vc); }
    std::shared_ptr<nodes::TextNodeDelegate> likeDelegate() const { return likeDelegate_.lock(); }
    void setLikeDelegate(std::weak_ptr<nodes::TextNodeDelegate> d) { likeDelegate_ = std::move(d); }
    const std::shared_ptr<Feed>& feed() const { return feed_; }
    void setFeed(std::shared_ptr<Feed> feed) {
        feed_ = std::move(feed);
        setInfo();
    }
    bool canExp() const { return canExp_; }
    const std::vector<std::shared_ptr<nodes::NetworkImageNode>>& photos() const { return photos_; }

    const std::shared_ptr<nodes::NetworkImageNode>& avaterImageViwe() const { return avaterImageViwe_; }
    const std::shared_ptr<nodes::TextNode>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<nodes::TextNode>& descLabel() const { return descLabel_; }
    // The "全文" / "收起" link, made when a row first folds its text.
    const std::shared_ptr<nodes::TextNode>& allBtn();
    const std::shared_ptr<TimeLineNode>& timeLine() const { return timeLine_; }
    const std::shared_ptr<nodes::TextNode>& locationText() const { return locationText_; }

    virtual void setInfo();
    virtual void proccessTime(const std::string& time);
    virtual void toUserPage(std::int64_t memberId);
    virtual void avaterDidTap();
    virtual void didTapImage(nodes::ControlNode& sender);
    nodes::LayoutElementPtr proccessPhoto();
    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

    void tappedLink(nodes::TextNode& node, const nlohmann::json& value, const std::string& attributeName,
                    nodes::Point point, gfx::Range range) override;

protected:
    void setUp() override;

private:
    // Sets the text and tells whether it needs more than the collapsed lines at the screen's
    // width less kTextInset.
    bool foldsAtTextInset(gfx::AttributedString desc);

    std::weak_ptr<ui::ViewController> viewController_;
    std::weak_ptr<nodes::TextNodeDelegate> likeDelegate_;
    std::shared_ptr<Feed> feed_;
    bool canExp_ = true;
    std::vector<std::shared_ptr<nodes::NetworkImageNode>> photos_;
    std::shared_ptr<nodes::NetworkImageNode> avaterImageViwe_;
    std::shared_ptr<nodes::TextNode> titleLabel_;
    std::shared_ptr<nodes::TextNode> descLabel_;
    std::shared_ptr<nodes::TextNode> allBtn_;
    std::shared_ptr<TimeLineNode> timeLine_;
    std::shared_ptr<nodes::DisplayNode> line_;
    std::shared_ptr<nodes::TextNode> locationText_;
};
