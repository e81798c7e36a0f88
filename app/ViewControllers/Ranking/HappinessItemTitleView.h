// The header over both ranking lists: the leading child's cover across the screen,
// its avatar, gender, name ("…占领了封面") and percentage. Loaded from the nib
// "HappinessItemTitleView"; the screens fill it (HappinessRankingScreen). Main thread only.
#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

inline constexpr const char* kHappinessItemTitleViewNib = "HappinessItemTitleView";

class HappinessItemTitleView : public ui::View {
public:
    explicit HappinessItemTitleView(ui::Rect frame = {}) : ui::View(frame) {}
    std::string className() const override { return "HappinessItemTitleView"; }

    std::shared_ptr<ui::ImageView> userAvaterImageView() const { return userAvaterImageView_.lock(); }
    std::shared_ptr<ui::ImageView> genderImageView() const { return genderImageView_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::View> bottomView() const { return bottomView_.lock(); }
    std::shared_ptr<ui::Label> percentLabel() const { return percentLabel_.lock(); }
    std::shared_ptr<ui::ImageView> backgroundImageView() const { return backgroundImageView_.lock(); }
    std::shared_ptr<ui::Label> homeLabel() const { return homeLabel_.lock(); }
    std::shared_ptr<ui::Label> degreeLabel() const { return degreeLabel_.lock(); }

    void awakeFromNib() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    // The nib's layout at any width: the cover fills the view, the rest sits on its lower part.
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::ImageView> userAvaterImageView_;
    std::weak_ptr<ui::ImageView> genderImageView_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::View> bottomView_;
    std::weak_ptr<ui::Label> percentLabel_;
    std::weak_ptr<ui::ImageView> backgroundImageView_;
    std::weak_ptr<ui::Label> homeLabel_;
    std::weak_ptr<ui::Label> degreeLabel_;
};

void registerHappinessItemTitleViewNib();
