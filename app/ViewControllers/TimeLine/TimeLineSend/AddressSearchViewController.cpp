/*
 * Follows the session's location and turns its changes into a table of places to pick from. A new
 * fix is written into the request parameters and a refresh follows; the model filters what comes
 * back, and the data source puts the no-place row in front and tags the rows with the cell class
 * that draws them. Until the places arrive a loading row stands in the table; a finished load
 * replaces the rows and a failed one takes just that row out. The cells read the picker's
 * longitude and latitude to decide where the check mark goes.
 */
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressInputViewController.h"
#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

// Serves both as the row's text and as the name handed to the delegate when that row is tapped.
constexpr const char* kNoPlace = "不显示位置";
constexpr double kLocationDelay = 0.3;

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Selection recognises this row by comparing the whole value, so a key added here changes what
// counts as the no-place row there too.
json::Value noPlaceRow() {
    return json::Value{{"Name", kNoPlace}, {"cellClass", "AddressSearchCell"}};
}

json::Value loadingRow() {
    return json::Value{{"cellClass", "AddressLoadingCell"}};
}

// ---- model, data source -------------------------------------------------------------------

void AddressSearchModel::parse(const ApiResult& result) {
    // A result of another shape leaves the items as they are, so the table still gets its no-place
    // row.
    const auto* places = json::optArray(result.result);
    if (!places) {
        VLOG_WARN("the places near the fix are not a list; none shown");
        return;
    }
    for (const auto& place : *places) {
        // Later steps write a key into each item and read others by name, which needs an object;
        // one bad entry does not cost the rest.
        if (!place.is_object()) {
            VLOG_WARN("a place near the fix is not an object; skipped");
            continue;
        }
        items().push_back(place);
    }
}

std::shared_ptr<APIRequest> AddressSearchModel::makeRequest(const json::Value& parameters) {
    // Without a request nothing would report back later, so the finish is announced here and the
    // data source can still build its rows.
    if (!json::member(parameters, "lng")) {
        // No fix yet: the list is the no-place row alone.
        if (auto d = delegate()) d->modelDidFinishLoad(*this);
        return nullptr;
    }
    return API::Geo::Lbs::geocoding(parameters);
}

void AddressSearchDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<json::Value> rows{noPlaceRow()};
    if (auto page = std::dynamic_pointer_cast<PageModel>(model())) {
        for (const auto& item : page->items()) {
            // A copy is tagged, so the model's own items stay as the service sent them.
            json::Value row = item;
            row["cellClass"] = "AddressSearchCell";
            rows.push_back(std::move(row));
        }
    }
    setItems(std::move(rows));
}

// ---- cells ------------------------------------------------------------------------------------

bool AddressSearchCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    // The weak reference is empty after a failed cast, so a view of the wrong type makes the
    // connection answer false.
    if (name == "nameLabel") return !(nameLabel = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "descLabel") return !(descLabel = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "nameTopConstraint") return !(nameTopConstraint = view).expired();
    if (name == "chooseImgView")
        return !(chooseImgView = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void AddressSearchCell::setInfo() {
    const json::Value row = info().value_or(json::Value::object());
    auto check = chooseImgView.lock();
    // The mark is hidden first because the cell may have shown the chosen row before; the tests at
    // the end bring it back.
    if (check) check->setHidden(true);
    auto name = nameLabel.lock();
    if (name) name->setText(json::getString(row, "Name"));
    const std::string address = json::member(row, "Addr") ? json::getString(row, "Addr") : std::string();
    auto desc = descLabel.lock();
    if (isBlank(address)) {
        if (desc) desc->setHidden(true);
        // Centres the 21 point name in the 50 point row: (50 - 21) / 2 = 14.5. With an address the
        // name moves up to 7 and ends at 28, where the address label begins.
        nameTop_ = 14.5;
    } else {
        if (desc) {
            desc->setHidden(false);
            desc->setText(address);
        }
        nameTop_ = 7.0;
    }
    if (name) {
        auto frame = name->frame();
        name->setFrame({frame.origin.x, nameTop_, frame.size.width, frame.size.height});
    }
    // The frame above takes effect at once; the constant is kept equal to it so that both describe
    // the same position.
    if (auto constraint = nameTopConstraint.lock()) constraint->setConstraintConstant("nameTop", nameTop_);
    auto picker = std::dynamic_pointer_cast<AddressSearchViewController>(viewController());
    // Outside a picker there is no earlier choice to compare with, and the mark stays hidden.
    if (!picker || !check) return;
    if (picker->longitude < 0 && picker->latitude < 0 && isBlank(address)) check->setHidden(false);
    const auto lng = json::optDouble(row, "Lng");
    const auto lat = json::optDouble(row, "Lat");
    // Both coordinates must be present and exactly equal to the picker's, so a row that lacks one
    // is not marked by this test.
    if (lng && lat && *lng == picker->longitude && *lat == picker->latitude) check->setHidden(false);
}

bool AddressLoadingCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "activity")
        return !(activity = std::dynamic_pointer_cast<ui::ActivityIndicator>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void AddressLoadingCell::setInfo() {
    if (auto indicator = activity.lock()) indicator->startAnimating();
}

void registerAddressSearchCells() {
    ui::Nib::registerNib(
        "AddressSearchCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const double width = screenWidth();
            auto cell = ui::make<AddressSearchCell>();
            cell->setFrame({0, 0, width, 50});
            cell->setBackgroundColor(ui::Color::white());
            // The labels stop 50 points short of the right edge to leave room for the mark. At a
            // width of 375 they end at 325 and the mark spans 338 to 360.
            auto name = ui::make<ui::Label>(ui::Rect{15, 7, width - 15 - 50, 21});
            name->setFont(gfx::Font::systemFont(15));
            name->setTextColor(ui::Color::fromHex(color333333));
            auto desc = ui::make<ui::Label>(ui::Rect{15, 28, width - 15 - 50, 16});
            desc->setFont(gfx::Font::systemFont(12));
            desc->setTextColor(ui::Color::fromHex(color808080));
            auto check = ui::make<ui::ImageView>(ui::Rect{width - 37, 14, 22, 22});
            check->setImage(gfx::Image::named("record_check"));
            for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{name, desc, check})
                cell->contentView()->addSubview(v);
            nib.connect(*cell, "nameLabel", name);
            nib.connect(*cell, "descLabel", desc);
            // The name label itself fills the constraint outlet; the cell then sets the top space
            // through it.
            nib.connect(*cell, "nameTopConstraint", name);
            nib.connect(*cell, "chooseImgView", check);
            return {cell};
        });
    ui::Nib::registerNib(
        "AddressLoadingCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const double width = screenWidth();
            auto cell = ui::make<AddressLoadingCell>();
            cell->setFrame({0, 0, width, 50});
            cell->setBackgroundColor(ui::Color::white());
            auto indicator = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
            indicator->setFrame({(width - 20) / 2, 15, 20, 20});
            cell->contentView()->addSubview(indicator);
            nib.connect(*cell, "activity", indicator);
            return {cell};
        });
    registerCellClass<AddressSearchCell>("AddressSearchCell");
    registerCellClass<AddressLoadingCell>("AddressLoadingCell");
}

// ---- screen ------------------------------------------------------------------------------------

void AddressSearchViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("所在位置");
    setVariableHeightRows(false);
    auto table = tableView();
    // Matches the height of both nib cells, whose contents are placed by fixed frames.
    table->setRowHeight(50);
    table->setSeparatorColor(ui::Color::fromHex(colorF1F1F1));
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "手动输入", ui::BarButtonItemStyle::Plain, [weak = weakFrom(this)](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->inputDidTap();
        }));
    // The loading row inside the table shows progress, so the base class's own loading view is
    // shrunk to nothing.
    if (auto loading = placeholderStates()->loadingView()) loading->setFrame({});
    setDataSource(std::make_shared<AddressSearchDataSource>(weak_from_this()));
    std::weak_ptr<AddressSearchViewController> weak = weakFrom(this);
    // Only a weak reference is captured, so a picker closed during the 0.3 seconds is not kept
    // alive by the wait.
    dispatch::main().after(kLocationDelay, [weak] {
        auto self = weak.lock();
        // A picker that left during the delay may still be held elsewhere; it must neither
        // subscribe nor start the location.
        if (!self || self->left_) return;
        auto& session = AppSession::sharedInstance();
        // The subscription is in place before the location is started, so a fix that comes quickly
        // is not missed.
        self->locationToken_ = session.longitude.observe([weak](const std::optional<double>&) {
            // The session announces on the main thread; the latitude of the fix is set first.
            dispatch::main().async([weak] {
                if (auto picker = weak.lock()) picker->locationDidChange();
            });
        });
        session.startLocation();
    });
}

void AddressSearchViewController::willMoveToParent(ui::ViewController* parent) {
    BaseTableViewController::willMoveToParent(parent);
    // A null parent means removal; being added to a stack also comes through here and must not end
    // the listening.
    if (parent) return;
    // Dropping the token ends the subscription, while the flag stops a call already queued on the
    // main thread.
    left_ = true;
    locationToken_.reset();
}

void AddressSearchViewController::locationDidChange() {
    if (left_) return;
    auto& session = AppSession::sharedInstance();
    // These parameters outlive one load, so a missing coordinate is erased; otherwise the previous
    // fix's value would be sent again. Without "lng" the model makes no request at all.
    auto& parameters = param();
    const auto lng = session.longitude.get();
    const auto lat = session.latitude.get();
    if (lng) {
        parameters["lng"] = *lng;
    } else {
        parameters.erase("lng");
    }
    if (lat) {
        parameters["lat"] = *lat;
    } else {
        parameters.erase("lat");
    }
    refresh();
}

void AddressSearchViewController::showLoading() {
    BaseTableViewController::showLoading();
    if (auto source = std::dynamic_pointer_cast<AddressSearchDataSource>(dataSource())) {
        // The no-place row is there from the start, so the member can choose it without waiting
        // for the search.
        source->setItems({noPlaceRow(), loadingRow()});
        tableView()->reloadData();
    }
}

void AddressSearchViewController::registerCell() {
    tableView()->registerNib("AddressSearchCell", "AddressSearchCell");
    tableView()->registerNib("AddressLoadingCell", "AddressLoadingCell");
}

void AddressSearchViewController::showError(const fnd::Error&) {
    // A failed search leaves the rows it began with, less the loading row, which would
    // otherwise spin for ever.
    auto source = std::dynamic_pointer_cast<AddressSearchDataSource>(dataSource());
    if (!source) return;
    auto rows = source->items();
    std::erase_if(rows, [](const json::Value& row) {
        return json::getString(row, "cellClass") == "AddressLoadingCell";
    });
    // Reloads only if a loading row was really removed; otherwise the table already shows these
    // rows.
    if (rows.size() != source->items().size()) {
        source->setItems(std::move(rows));
        tableView()->reloadData();
    }
}

void AddressSearchViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    // The delegate call and the pop can both lead to this picker being released, so it holds
    // itself until the end.
    auto keep = shared_from_this();
    BaseTableViewController::didSelectObject(object, indexPath);
    // The loading row is no choice: a tap on it neither answers nor closes the picker.
    if (json::getString(object, "cellClass") == "AddressLoadingCell") return;
    if (auto delegate = addrDelegate.lock()) {
        const auto lng = json::optDouble(object, "Lng");
        const auto lat = json::optDouble(object, "Lat");
        if (object == noPlaceRow()) {
            // The pair -1, -1 marks a hidden place, and the cell tests for negative coordinates
            // when it places the check mark.
            delegate->addressSelect(kNoPlace, -1, -1);
        } else if (lng && lat) {
            delegate->addressSelect(json::getString(object, "Name"), *lng, *lat);
        } else {
            // A place without both coordinates is kept by its name, as a typed one is.
            delegate->addressSelect(json::getString(object, "Name"), 0, 0);
        }
    }
    if (auto nav = navigationController()) nav->popViewController(true);
}

void AddressSearchViewController::inputDidTap() {
    auto board = ui::Storyboard::named("AddressSearch");
    if (!board.ok()) return;
    auto made = board.value()->instantiateViewController("AddrInput");
    auto input = made.ok() ? std::dynamic_pointer_cast<AddressInputViewController>(made.value()) : nullptr;
    if (!input) return;
    // The entry page answers the same delegate directly, so a typed name does not pass through
    // this picker.
    input->addrDelegate = addrDelegate;
    if (auto nav = navigationController()) nav->pushViewController(input, true);
}
