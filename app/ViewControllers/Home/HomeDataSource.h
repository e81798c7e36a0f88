// The home list's data source and its two small cells. After every load, and after
// every change of the home screen's notice table, the rows are rebuilt from the
// model's children and the screen's counts: one "HomeCell" row per child, or the one
// invitation row ("HomeEmptyCell") when there is none. The add-child cell is
// registered by the screen but drawn by no row. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "ui/Button.h"

inline constexpr const char* kHomeCellClass = "HomeCell";
inline constexpr const char* kHomeEmptyCellClass = "HomeEmptyCell";
inline constexpr const char* kHomeAddCellClass = "HomeAddCell";

class HomeDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    // The invitation row stands for no child: it offers no swipe action.
    bool canEditRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
};

class HomeEmptyCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "HomeEmptyCell"; }
    void awakeFromNib() override;
    virtual void invitFimaly(ui::Control& sender);
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);
};

class HomeAddCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "HomeAddCell"; }
    virtual void addBaby(ui::Control& sender);
    void setInfo() override {}
    using BaseTableViewCell::setInfo;
};

// The nibs of the two cells and of the child row ("HomeCell").
void registerHomeCells();
