// A one-line row showing one text: the ranking tab's period list (with the chosen
// period marked by its background) and the baby home page's list of relatives to
// remind (text only). Loaded from the nib "HappinessRankingTopListCell". Main thread only.
#pragma once

#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

inline constexpr const char* kHappinessRankingTopListCellNib = "HappinessRankingTopListCell";

class HappinessRankingTopListCell : public ui::TableViewCell {
public:
    explicit HappinessRankingTopListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                         std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
    std::string className() const override { return "HappinessRankingTopListCell"; }

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }

    // The text and both colours: "ececec" when selected, else "ffffff" (alpha 0.95), cell clear.
    virtual void configCell(const std::string& title, bool isSelected);
    // The text alone; the colours stay as they were.
    virtual void configCell(const std::string& title);

    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
};

void registerHappinessRankingTopListCellNib();
