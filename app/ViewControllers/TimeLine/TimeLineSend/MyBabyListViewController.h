// The chooser of children "选择小孩": the member's own children and the relatives'
// children in two sections, a check mark on every chosen child, and the choice handed
// back once through MyBabyListDelegate. Multiple choice (type 0) hands back with "完成";
// single choice (type 1) hands back the tapped child. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class MyBabyListCell : public BaseTableViewCell {
public:
    std::string className() const override { return "MyBabyListCell"; }
    std::weak_ptr<ui::ImageView> avaterImageView;
    std::weak_ptr<ui::Label> titleLabel;

    void awakeFromNib() override;
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);
};

class MyBabyListViewController : public BaseTableViewController {
public:
    std::string className() const override { return "MyBabyListViewController"; }

    std::int64_t type = 0;
    bool canNoChoiceChild = false;
    std::vector<ChildRow> selectBabys;
    std::vector<json::Value> myBabys;
    std::vector<json::Value> familyBaby;
    std::weak_ptr<MyBabyListDelegate> viewDelegate;

    virtual void saveDidTap();
    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;

    // Whether the working selection holds the child of `row` (ids compared as integers).
    [[nodiscard]] bool isChosen(const json::Value& row) const;
    // Marks every listed child "isSelected" from the working selection, so that "完成"
    // hands back every chosen child, shown or not.
    void markChosenRows();
    std::shared_ptr<ui::BarButtonItem> saveItem() const { return saveItem_.lock(); }

private:
    void setMark(const json::Value& row, bool chosen);
    void updateSaveItem();
    void close();
    std::weak_ptr<ui::BarButtonItem> saveItem_;
};

// The nib "MyBabyListCell" and its cell class (start-up).
void registerMyBabyListCell();
