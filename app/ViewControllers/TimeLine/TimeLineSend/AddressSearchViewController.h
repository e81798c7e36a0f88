// The place picker: "不显示位置" first, then the places near the member's next location
// fix; a tap answers the composer through AddressSearchDelegate and pops the picker.
// "手动输入" opens the manual entry page. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "foundation/Observable.h"
#include "ui/ActivityIndicator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class AddressSearchModel : public PageModel {
public:
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

class AddressSearchDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<AddressSearchModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class AddressSearchCell : public BaseTableViewCell {
public:
    std::string className() const override { return "AddressSearchCell"; }
    std::weak_ptr<ui::Label> nameLabel;
    std::weak_ptr<ui::Label> descLabel;
    std::weak_ptr<ui::View> nameTopConstraint;
    std::weak_ptr<ui::ImageView> chooseImgView;
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    // The top space of the name label (the constraint's constant).
    double nameTop() const { return nameTop_; }

private:
    double nameTop_ = 7.0;
};

class AddressLoadingCell : public BaseTableViewCell {
public:
    std::string className() const override { return "AddressLoadingCell"; }
    std::weak_ptr<ui::ActivityIndicator> activity;
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
};

class AddressSearchViewController : public BaseTableViewController {
public:
    std::string className() const override { return "AddressSearchViewController"; }

    std::weak_ptr<AddressSearchDelegate> addrDelegate;
    double longitude = 0;
    double latitude = 0;

    void viewDidLoad() override;
    void showLoading() override;
    void registerCell() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void showError(const fnd::Error& error) override;
    // Taken out of its navigation stack: it stops listening for fixes and sends nothing more,
    // though something may still hold it for a while.
    void willMoveToParent(ui::ViewController* parent) override;
    // A new fix of the session: the places near it are loaded (not after the picker left).
    virtual void locationDidChange();
    virtual void inputDidTap();

    [[nodiscard]] bool isObservingLocation() const { return locationToken_.has_value(); }

private:
    std::optional<fnd::ObservationToken> locationToken_;
    bool left_ = false;
};

// The "不显示位置" row and the loading row.
[[nodiscard]] json::Value noPlaceRow();
[[nodiscard]] json::Value loadingRow();

// The nibs "AddressSearchCell" and "AddressLoadingCell" with their cell classes (start-up).
void registerAddressSearchCells();
