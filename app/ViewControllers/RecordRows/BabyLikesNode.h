// Who liked a record on the single-record pages: a like icon, then the likers' round avatars in
// as many rows as the screen width needs. `type` 1 is the family timeline's look, anything else
// the child page's. A tapped avatar (named with the liker's id) goes to `likeDelegate`. Every
// assignment of `likes` rebuilds the node. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/Base/CommentNode.h"
#include "Reusable/Like.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "nodes/ImageNode.h"

class BabyLikesNode : public nodes::DisplayNode {
public:
    ~BabyLikesNode() override;
    std::string className() const override { return "BabyLikesNode"; }

    // How many avatars each row holds for `count` likes on a screen `screenWidth` wide.
    [[nodiscard]] static std::vector<std::size_t> rowSizes(std::size_t count, double avatarWidth,
                                                           double screenWidth);

    virtual std::int64_t type() const { return type_; }
    virtual void setType(std::int64_t type) { type_ = type; }
    virtual std::shared_ptr<LikeNodeDelegate> likeDelegate() const { return likeDelegate_.lock(); }
    virtual void setLikeDelegate(std::weak_ptr<LikeNodeDelegate> d) { likeDelegate_ = std::move(d); }
    virtual const std::shared_ptr<nodes::StackLayoutSpec>& ver() const { return ver_; }
    virtual const std::vector<std::shared_ptr<Like>>& likes() const { return likes_; }
    virtual void setLikes(std::vector<std::shared_ptr<Like>> likes);
    virtual void setupLikes();
    virtual void likeAavaterDidTap(nodes::DisplayNode& avatar);
    const std::vector<std::shared_ptr<nodes::NetworkImageNode>>& avatars() const { return avatars_; }

    nodes::LayoutElementPtr layoutSpecThatFits(const nodes::SizeRange& range) override;

protected:
    void setUp() override;

private:
    std::int64_t type_ = 0;
    std::weak_ptr<LikeNodeDelegate> likeDelegate_;
    std::shared_ptr<nodes::StackLayoutSpec> ver_;
    std::vector<std::shared_ptr<Like>> likes_;
    std::vector<std::shared_ptr<nodes::NetworkImageNode>> avatars_;
};

// The likes of an entry, in order.
[[nodiscard]] std::vector<std::shared_ptr<Like>> likesOf(const Feed& entry);
