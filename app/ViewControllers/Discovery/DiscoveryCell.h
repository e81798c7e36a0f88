// One row of the discover tab: the family-circle entry (count badge on the title, the
// newest poster's avatar with a plain badge) or a server module (icon, name, and the
// new-content marker with the latest message). The marks are read from the
// application delegate at every drawing. Main thread only.
#pragma once

#include <memory>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class DiscoveryCell : public BaseTableViewCell {
public:
    DiscoveryCell();
    std::string className() const override { return "DiscoveryCell"; }

    std::shared_ptr<ui::ImageView> avaterImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::View> titleBadgeView;
    std::shared_ptr<ui::View> titleNewsView;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::View> avaterBadgeView;
    std::shared_ptr<ui::View> topLineView;
    std::shared_ptr<ui::View> bottomLineView;
    double bottomLineViewLeftConstraint = 0;

    void awakeFromNib() override;
    void setInfo() override;
    using BaseTableViewCell::setInfo;
    void setHighlighted(bool highlighted, bool animated) override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 52; }

protected:
    void setUp() override;

private:
    // The icon spans y 11 to 41 of the 52-point row: a 20-point title alone is centred on it at
    // 16; a title with the 16-point message under it (at 29) starts at 8.
    static constexpr double kTitleAloneY = 16;
    static constexpr double kTitleOverMessageY = 8;
    void setBottomInset(double inset);
    void placeTitle();
};
