// The discover tab: the family-circle entry, then the modules the server defines,
// grouped into sections by "Group", each with its new mark from the application
// delegate's counts. A tap clears the mark (and, for a module, tells the server) and
// opens the family timeline, a web page or the story library. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/PageModel.h"
#include "foundation/NotificationCenter.h"

inline constexpr const char* kNoticeNotification = "NOTICE_NOTIIFCATION";

// The native modules the tab can open.
[[nodiscard]] const std::vector<std::string>& supportedAppMods();

// Sections of rows from the server's modules: the family-circle row alone, then one
// section per run of equal "Group" values (the last one even when empty).
[[nodiscard]] std::vector<std::vector<json::Value>> discoverySections(
    const std::vector<json::Value>& modules);

class DiscoveryModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class DiscoveryDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<DiscoveryModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class DiscoveryDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForHeader(ui::TableView&, std::int64_t) override { return 15.0; }
    std::optional<double> heightForFooter(ui::TableView&, std::int64_t) override { return 0.0; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 52.0; }
};

class DiscoveryViewController : public BaseTableViewController {
public:
    DiscoveryViewController() = default;
    std::string className() const override { return "DiscoveryViewController"; }

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void viewDidAppear(bool animated) override;
    // Redraws the rows from the application delegate's marks.
    virtual void refreshNotic();

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);
    fnd::ObserverToken notice_;
};
