// One child of the home list: avatar, name, gender, age, happiness value, the count
// of new records or a dot for new activity, a light band when pinned, and a praise
// button. Every setInfo sets each piece from the row, so a reused cell keeps nothing
// of its last child. A praise answer is written into that child's rows of the data
// source and the model, not only into this cell, so it survives a redraw and never
// lands on a reused cell that shows another child. Main thread only.
#pragma once

#include <memory>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class HomeCell : public BaseTableViewCell {
public:
    static constexpr double kHeight = 76;
    static constexpr double kPraiseAnimation = 0.25;

    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "HomeCell"; }

    const std::shared_ptr<ui::ImageView>& avaterImageView() const { return avaterImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& genderIcon() const { return genderIcon_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& recordLabel() const { return recordLabel_; }
    const std::shared_ptr<ui::View>& badgeView() const { return badgeView_; }
    const std::shared_ptr<ui::Button>& zanButton() const { return zanButton_; }
    const std::shared_ptr<ui::View>& circleBadgeView() const { return circleBadgeView_; }
    bool isInZanRequest() const { return isInZanRequest_; }

    // The views of the nib, made once by its builder.
    void buildViews(double width);
    void awakeFromNib() override;
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    void setHighlighted(bool highlighted, bool animated) override;
    virtual void zanButtonAction(ui::Control& sender);
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);

private:
    void sendPraise();

    std::shared_ptr<ui::ImageView> avaterImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> genderIcon_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> recordLabel_;
    std::shared_ptr<ui::View> badgeView_;
    std::shared_ptr<ui::Button> zanButton_;
    std::shared_ptr<ui::View> circleBadgeView_;
    bool isInZanRequest_ = false;
};

// The avatar of a row or a carousel item: the cached picture at once, else a load
// with the placeholder; addresses other than http(s) keep the placeholder.
void setHomeAvatar(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                   const char* placeholder);
