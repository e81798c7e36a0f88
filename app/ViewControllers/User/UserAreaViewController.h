// The area chooser in two levels: the provinces, then the cities of the province
// chosen. Choosing a city saves it on the server, writes "省 市" (or the province alone
// when the city bears its name) into the member information and returns to the
// profile. Both levels are answered from the response cache first. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ui/Label.h"

enum class AreaType : std::int64_t { Prov = 0, City = 1 };

class UserAreaModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class UserAreaDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<UserAreaModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class UserAreaDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
};

class UserAreaCell : public BaseTableViewCell {
public:
    std::string className() const override { return "UserAreaCell"; }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    // The space between the name and the cell's trailing edge.
    double rightConstraint = 0;
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> nameLabel_;
};

class UserAreaViewController : public BaseTableViewController {
public:
    std::string className() const override { return "UserAreaViewController"; }

    AreaType type = AreaType::Prov;
    std::int64_t provid = 0;
    std::string cityName;

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
};

void registerUserAreaNib();
