// One row of the story index: up to two stories side by side, each with its cover,
// title and how often it was played (large counts in units of ten thousand). A tap
// on a story's area opens it through the screen. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class ListenStoryCell : public BaseTableViewCell {
public:
    ListenStoryCell();
    std::string className() const override { return "ListenStoryCell"; }

    std::shared_ptr<ui::View> leftView;
    std::shared_ptr<ui::ImageView> leftCoverImgView;
    std::shared_ptr<ui::Label> leftTitleLable;
    std::shared_ptr<ui::Label> leftCountLable;
    std::shared_ptr<ui::View> rightView;
    std::shared_ptr<ui::ImageView> rightCoverImgView;
    std::shared_ptr<ui::Label> rightCountLable;
    std::shared_ptr<ui::Label> rightTitleLable;

    void setInfo() override;
    using BaseTableViewCell::setInfo;
    virtual void fillStory(const json::Value& story, int position);
    // The play count as shown: over 10000 in units of ten thousand ("%.1f万"), else as given.
    [[nodiscard]] static std::string test(const std::string& count);
    virtual void leftViewTapAction();
    virtual void rightViewTapAction();

    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);

protected:
    void setUp() override;

private:
    void openStory(std::size_t position);
};
