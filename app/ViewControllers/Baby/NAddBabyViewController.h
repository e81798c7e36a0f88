// The add-a-child screen that the app's own entries open (sign-in, launch, home, my
// page, no-child screen): an avatar header, the name, a birthday from a date wheel,
// the child's gender and the member's relation, a done button in the bar and, during
// sign-up, a skip button. Saving goes through the shared path of NewBabySave.h.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/Baby/NewBabySave.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

class NAddBabyViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public BabyAvatarPickerClient {
public:
    static constexpr std::int64_t kBirthdayFieldTag = 111;
    static constexpr std::int64_t kNameFieldTag = 222;

    NAddBabyViewController();
    std::string className() const override { return "NAddBabyViewController"; }

    // Set by the opener before the view loads.
    std::int64_t type = -1;       // 0: sign-up (skip offered, profile form after saving)
    std::int64_t enterType = -1;  // which usage event the loading sends

    std::string gender = "1";    // "1" boy, "0" girl
    std::string usertype = "1";  // "2" father, "1" mother
    std::string name;
    std::string birthday;
    std::string birthdayStr;  // the wheel's last date, empty until it moves
    std::shared_ptr<AddBabySectionHeader> head;
    std::shared_ptr<ui::Button> doneBtn;
    const std::string checkCellIdentifier = "checkCell";
    const std::string mytextFieldCellIdentifier = "mytextFieldCell";

    // Set by a successful avatar upload; decides the save's "avatar" flag.
    const std::string& avaterUrl() const { return avatar_->avaterUrl(); }
    const std::shared_ptr<NewBabyAvatar>& avatarUpload() const { return avatar_; }

    std::shared_ptr<ui::TableView> tableView();
    std::shared_ptr<ui::Button> skipButton() const { return skip_; }

    void loadView() override;
    void viewDidLoad() override;
    virtual void setHeader();
    virtual std::shared_ptr<ui::View> separatorView();
    virtual void bottomView();
    virtual void viewTap();
    virtual void cancleTap();
    virtual void ValueChanged();
    virtual void doneDidTap();
    virtual void skipDidTap();
    virtual void avaterDidTap();
    void avatarPickerDidFinish(const ui::ViewControllerPtr& picker) override;

    // --- table -----------------------------------------------------------------------
    std::int64_t numberOfSections(ui::TableView& table) override;
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TextField> field(std::int64_t tag);
    void resign(std::int64_t tag);
    void completenessCheck();
    void nameEdited();
    void paintDone(bool enabled);
    void setDoneEnabled(bool enabled);
    void genderChosen(const std::string& choice);
    void relationChosen(const std::string& choice);
    void openProfile(const baby::NewBaby& baby);
    void configure(const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t row);

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> skip_;
    std::shared_ptr<NewBabyAvatar> avatar_ = std::make_shared<NewBabyAvatar>();
    std::shared_ptr<ui::DatePicker> wheel_;
    std::shared_ptr<ui::Toolbar> wheelBar_;
    std::array<std::shared_ptr<ui::TableViewCell>, 4> rowCells_;
};
