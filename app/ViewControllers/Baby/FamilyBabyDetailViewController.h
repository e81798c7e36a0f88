// The read-only profile of a relative's child (the scene "FamilyBaby" of the storyboard
// "User"): avatar, name, the server's time text, father, mother, birthday, gender,
// height and weight, and a row that opens the child's page. It loads the details when
// its view loads and again from a tap on the error placeholder, unless the server
// refused with status 202. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "json/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

inline constexpr const char* kFamilyBabyScene = "FamilyBaby";

class FamilyBabyDetailViewController : public BaseStaticTableViewController {
public:
    FamilyBabyDetailViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "FamilyBabyDetailViewController"; }

    std::int64_t babyid = 0;
    const std::optional<json::Value>& babyInfo() const { return babyInfo_; }

    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<ui::Label> fatherLabel() const { return fatherLabel_.lock(); }
    std::shared_ptr<ui::Label> motherLabel() const { return motherLabel_.lock(); }
    std::shared_ptr<ui::Label> birthdayLabel() const { return birthdayLabel_.lock(); }
    std::shared_ptr<ui::Label> genderLabel() const { return genderLabel_.lock(); }
    std::shared_ptr<ui::Label> heightWeight() const { return heightWeight_.lock(); }

    void viewDidLoad() override;
    void refresh() override;
    virtual void getBabyInfoData();
    virtual void requestData();
    virtual void babyHometap();

private:
    void buildRows();
    std::shared_ptr<ui::Label> valueRow(const std::string& title, double height = 44);

    std::optional<json::Value> babyInfo_;
    std::shared_ptr<StaticRows> rows_;
    std::weak_ptr<ui::ImageView> avaterImageView_;
    std::weak_ptr<ui::Label> nameLabel_, timeLabel_, fatherLabel_, motherLabel_, birthdayLabel_, genderLabel_,
        heightWeight_;
};
