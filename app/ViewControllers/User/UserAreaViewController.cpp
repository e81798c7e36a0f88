/*
 * Draws one table screen for both levels, with type deciding what is fetched, how a cell looks and
 * what a tap does. The model keeps the raw rows, the data source wraps them in one titled section,
 * and the cell reads its row together with the screen's type. A province tap pushes a second
 * instance of the screen; a city tap sends the choice and updates the session before leaving.
 * viewDidLoad reads type and provid, so both must be set before the view loads.
 */
#include "ViewControllers/User/UserAreaViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

// The screen's type is read anew for each request. If the delegate is not this screen, the
// province list is asked for.
std::shared_ptr<APIRequest> UserAreaModel::makeRequest(const json::Value& parameters) {
    auto screen = std::dynamic_pointer_cast<UserAreaViewController>(delegate());
    const bool cities = screen && screen->type == AreaType::City;
    auto request = cities ? API::Geo::Geography::getCityList(parameters)
                          : API::Geo::Geography::getProvinceList(parameters);
    return request->enableCache();
}

// An answer that is not an array gives an empty list, not an error.
void UserAreaModel::parse(const ApiResult& result) {
    std::vector<json::Value> rows;
    if (result.result.is_array()) rows.assign(result.result.begin(), result.result.end());
    setItems(std::move(rows));
}

void UserAreaDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<json::Value> rows;
    if (auto paged = std::dynamic_pointer_cast<PageModel>(model())) {
        for (const auto& item : paged->items()) {
            // Works on a copy, so the model's items stay without the added key. An item that is
            // not an object still gets a row, made from an empty object.
            json::Value row = item.is_object() ? item : json::Value::object();
            row["cellClass"] = "UserAreaCell";
            rows.push_back(std::move(row));
        }
    }
    // One title and one list of rows, matched by index; both are set even when there are no rows.
    setSections({"全部"});
    setItems({std::move(rows)});
}

std::optional<double> UserAreaDelegate::heightForHeader(ui::TableView&, std::int64_t) {
    return 20;
}

std::optional<double> UserAreaDelegate::heightForFooter(ui::TableView&, std::int64_t) {
    return 1;
}

std::shared_ptr<ui::View> UserAreaDelegate::viewForHeader(ui::TableView& table, std::int64_t section) {
    const double width = screenWidth();
    auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 20});
    header->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto label = ui::make<ui::Label>(ui::Rect{15, 0, width - 15, 20});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(ui::Color::fromHex(color808080));
    if (auto ds = std::dynamic_pointer_cast<UserAreaDataSource>(table.dataSource())) {
        if (section >= 0 && section < static_cast<std::int64_t>(ds->sections().size()))
            label->setText(ds->sections()[static_cast<std::size_t>(section)]);
    }
    header->addSubview(label);
    return header;
}

// Held weakly, as the content view owns the label. A view that is not a label casts to null and
// the result is false.
bool UserAreaCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "nameLabel") return !(nameLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void UserAreaCell::setInfo() {
    const json::Value& row = rowObject(info());
    if (auto name = nameLabel()) name->setText(json::getString(row, "Name"));
    setAccessibilityIdentifier("area." + json::getString(row, "Id"));
    auto screen = std::dynamic_pointer_cast<UserAreaViewController>(viewController());
    // Both branches set the accessory and the margin, so a cell filled again keeps nothing of its
    // former row.
    if (screen && screen->type == AreaType::City) {
        setAccessoryType(ui::TableViewCellAccessoryType::None);
        rightConstraint = 15;
    } else {
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        rightConstraint = 0;
    }
    setNeedsLayout();
}

void UserAreaCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    if (auto name = nameLabel()) {
        auto frame = name->frame();
        // With a content width of 375 and the label at 15, a city's margin of 15 gives 345 and a
        // province's 0 gives 360. A very narrow cell stops at 0 instead of going negative.
        frame.size.width =
            std::max(0.0, contentView()->bounds().size.width - frame.origin.x - rightConstraint);
        name->setFrame(frame);
    }
}

void UserAreaViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setVariableHeightRows(false);
    tableView()->setRowHeight(44);
    tableView()->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    if (type == AreaType::City) {
        setTitle("城市选择");
        param()["provid"] = provid;
    } else {
        setTitle("地区选择");
    }
    setDataSource(std::make_shared<UserAreaDataSource>(weak_from_this()));
}

void UserAreaViewController::registerCell() {
    tableView()->registerNib("UserAreaCell", "UserAreaCell");
}

std::shared_ptr<BaseTableViewDelegate> UserAreaViewController::createDelegate() {
    return std::make_shared<UserAreaDelegate>(weak_from_this());
}

void UserAreaViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    if (type == AreaType::Prov) {
        auto cities = std::make_shared<UserAreaViewController>();
        cities->type = AreaType::City;
        cities->provid = json::getInt64(object, "Id");
        // Holds the province's name for now; the success handler below joins the city's to it.
        cities->cityName = json::getString(object, "Name");
        if (auto nav = navigationController()) nav->pushViewController(cities, true);
        return;
    }
    // Copied out because the handler runs later, when object may no longer exist.
    const std::string name = json::getString(object, "Name");
    API::Center::User::modifyCity({{"cityid", json::getInt64(object, "Id")}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this), name](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                self->cityName = profile::areaText(self->cityName, name);
                auto& session = AppSession::sharedInstance();
                if (session.userInfo) (*session.userInfo)["CityName"] = self->cityName;
                auto nav = self->navigationController();
                if (!nav) return;
                auto stack = nav->viewControllers();
                // This city list and the province list beneath it go in one change.
                if (stack.size() >= 3) {
                    // With my page, profile, provinces and cities on the stack, 4 - 2 leaves the
                    // profile on top. The check for three keeps at least one screen.
                    stack.resize(stack.size() - 2);
                    nav->setViewControllers(stack, true);
                }
            },
            [](const APIError& failure) { avatar::showFailure(failure); });
}

void registerUserAreaNib() {
    ui::Nib::registerNib("UserAreaCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        const double width = screenWidth();
        auto cell = ui::make<UserAreaCell>();
        cell->setFrame({0, 0, width, 44});
        cell->setBackgroundColor(ui::Color::white());
        auto name = ui::make<ui::Label>(ui::Rect{15, 0, width - 15, 44});
        name->setFont(gfx::Font::systemFont(15));
        name->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(name);
        // The outlet name must equal the one connectOutlet compares with. The label is already in
        // the content view, which keeps it alive.
        nib.connect(*cell, "nameLabel", name);
        return {cell};
    });
}
