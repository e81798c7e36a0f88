#include "ViewControllers/BabyHome/BabyHomeRows.h"

#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"
#include "nodes/TextNode.h"

using namespace nodes;

namespace {

gfx::AttributedString plain(const std::string& text, double size, const char* hex) {
    gfx::TextAttributes a;
    a.font = gfx::Font::systemFont(size);
    a.foregroundColor = gfx::Color::fromHex(hex);
    return gfx::AttributedString(text, a);
}

// A plain row for one record until the record nodes are part of the app: the day, the text,
// the comment lines and a comment button that opens the page's comment input.
class BabyHomeStandInRow : public CellNode {
public:
    std::string className() const override { return "BabyHomeStandInRow"; }

    void configure(std::weak_ptr<BabyHomeViewController> page, std::shared_ptr<Feed> feed, bool detail,
                   babyhome::RowFlags flags) {
        page_ = std::move(page);
        feed_ = std::move(feed);
        detail_ = detail;
        flags_ = flags;
        redraw();
    }
    void redraw() {
        auto share = feed_ ? feed_->share() : nullptr;
        const bool dated = detail_ || flags_.rowFirst || flags_.dayFirst;
        day_->setAttributedText(plain(dated && share ? share->date() : "", 12, "808080"));
        std::string text = share ? share->title() : std::string();
        if (share && share->status() == 3) text = "此条记录未上传成功 " + text;
        text_->setAttributedText(plain(text, 15, "333333"));
        std::string lines;
        for (std::size_t i = 0; feed_ && i < feed_->comment().size(); ++i) {
            if (auto c = feed_->comment().atAs<Comment>(i))
                lines += (lines.empty() ? "" : "\n") + c->userNick() + ": " + c->content();
        }
        comments_->setAttributedText(plain(lines, 13, "1C779A"));
        setNeedsLayout();
    }
    void addComment(const Comment& comment) {
        const auto& old = comments_->attributedText().string();
        comments_->setAttributedText(plain(
            old + (old.empty() ? "" : "\n") + comment.userNick() + ": " + comment.content(), 13, "1C779A"));
        setNeedsLayout();
    }
    const std::shared_ptr<Feed>& feed() const { return feed_; }
    bool isDetail() const { return detail_; }

    LayoutElementPtr layoutSpecThatFits(const SizeRange& /*range*/) override {
        std::vector<LayoutElementPtr> parts{day_, text_, comments_, comment_};
        if (!detail_) parts.push_back(more_);
        auto column = StackLayoutSpec::vertical(std::move(parts), 6);
        return InsetLayoutSpec::make({10, 15, 10, 15}, column);
    }

protected:
    void setUp() override {
        CellNode::setUp();
        setSelectionStyle(CellSelectionStyle::None);
        setBackgroundColor(gfx::Color::white());
        day_ = TextNode::make();
        text_ = TextNode::make();
        text_->setName("desc");
        comments_ = TextNode::make();
        comment_ = TextNode::make();
        comment_->setName("comment");
        comment_->setAttributedText(plain("评论", 13, "808080"));
        comment_->addTarget(this, &BabyHomeStandInRow::commentTapped, ui::ControlEvent::TouchUpInside);
        more_ = TextNode::make();
        more_->setName("detail");
        more_->setAttributedText(plain("查看详情", 13, "1C779A"));
        more_->addTarget(this, &BabyHomeStandInRow::detailTapped, ui::ControlEvent::TouchUpInside);
        setAutomaticallyManagesSubnodes(true);
    }

private:
    void commentTapped() {
        auto page = page_.lock();
        if (!page || !feed_) return;
        page->openCommentInput(feed_, std::static_pointer_cast<CellNode>(shared_from_this()), nullptr);
    }

    void detailTapped() {
        if (auto page = page_.lock()) page->openDetail(feed_);
    }

    std::weak_ptr<BabyHomeViewController> page_;
    std::shared_ptr<Feed> feed_;
    bool detail_ = false;
    babyhome::RowFlags flags_;
    std::shared_ptr<TextNode> day_, text_, comments_, comment_, more_;
};

// The placeholder row of a child without records until its node is part of the app.
class BabyHomeStandInEmptyRow : public CellNode {
public:
    std::string className() const override { return "BabyHomeStandInEmptyRow"; }
    void configure(std::int64_t gender, const std::optional<std::string>& name) {
        gender_ = gender;
        babyName_ = name;
        const std::string who = name ? *name : std::string(gender == 0 ? "她" : "他");
        text_->setAttributedText(plain("还没有" + who + "的记录，快去记录吧", 15, "808080"));
    }
    std::int64_t gender() const { return gender_; }
    const std::optional<std::string>& babyName() const { return babyName_; }
    LayoutElementPtr layoutSpecThatFits(const SizeRange& /*range*/) override {
        return InsetLayoutSpec::make({30, 15, 30, 15}, text_);
    }

protected:
    void setUp() override {
        CellNode::setUp();
        setSelectionStyle(CellSelectionStyle::None);
        setName("babyHome.empty");
        text_ = TextNode::make();
        setAutomaticallyManagesSubnodes(true);
    }

private:
    std::int64_t gender_ = 0;
    std::optional<std::string> babyName_;
    std::shared_ptr<TextNode> text_;
};

}  // namespace

namespace babyhome {

std::shared_ptr<CellNode> makeRecordRow(const std::shared_ptr<BabyHomeViewController>& page,
                                        const std::shared_ptr<Feed>& feed, RowFlags flags) {
    auto row = ui::make<BabyHomeStandInRow>();
    row->configure(page, feed, false, flags);
    return row;
}

std::shared_ptr<CellNode> makeEmptyRow(std::int64_t gender, const std::optional<std::string>& babyName) {
    auto row = ui::make<BabyHomeStandInEmptyRow>();
    row->configure(gender, babyName);
    return row;
}

std::shared_ptr<CellNode> makeDetailRow(const std::shared_ptr<BabyHomeViewController>& page,
                                        const std::shared_ptr<Feed>& feed) {
    auto row = ui::make<BabyHomeStandInRow>();
    row->configure(page, feed, true, {});
    return row;
}

bool redrawRecordRow(CellNode& node, const std::shared_ptr<Feed>& /*feed*/) {
    auto* row = dynamic_cast<BabyHomeStandInRow*>(&node);
    if (!row || row->isDetail()) return false;
    row->redraw();
    return true;
}

bool redrawDetailRow(CellNode& node, const std::shared_ptr<Feed>& /*feed*/) {
    auto* row = dynamic_cast<BabyHomeStandInRow*>(&node);
    if (!row || !row->isDetail()) return false;
    row->redraw();
    return true;
}

std::shared_ptr<Feed> rowFeed(const CellNode& node) {
    auto* row = dynamic_cast<const BabyHomeStandInRow*>(&node);
    return row ? row->feed() : nullptr;
}

void addCommentToRow(CellNode& node, const Comment& comment) {
    if (auto* row = dynamic_cast<BabyHomeStandInRow*>(&node)) row->addComment(comment);
}

void detailRowBeganCommentInput(CellNode& /*node*/) {}

}  // namespace babyhome
