/*
 * Loads the relations the server offers into a list and reports the tapped one to the opener.
 * Loaded entries pass from the model through the data source, which marks them as RelationListCell
 * rows, to the cells, which ask the controller for the current relation. A tap ends in handBack,
 * directly or after the server accepted the relation, and leaving_ then blocks further choices.
 * relationName is read when a row is filled, fid, needRequest and the closure when one is tapped,
 * so the opener has to set them before that.
 */
#include "ViewControllers/Family/RelationListViewController.h"

#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Family/FamilyCellParts.h"
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"
#include "ViewControllers/Family/RelationshipRows.h"
#include "foundation/SharedFrom.h"
#include "log/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

json::Value relationChoice(const json::Value& row) {
    return {{"RelationId", json::getString(row, "Id")}, {"RelationName", json::getString(row, "Name")}};
}

std::shared_ptr<APIRequest> RelationListModel::makeRequest(const json::Value& parameters) {
    return API::Center::Friend::getRelationList(parameters);
}

// Appends to the items already held, without clearing them or looking for duplicates.
void RelationListModel::parse(const ApiResult& result) {
    for (const auto& relation : json::getArray(result.result)) items().push_back(relation);
}

// Rebuilds the rows from all items held, on copies, so the model's own entries stay without
// "cellClass". An entry that is no object becomes an empty row instead of being dropped, which
// keeps row and item indexes equal.
void RelationListDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<json::Value> rows;
    if (auto paged = std::dynamic_pointer_cast<PageModel>(model())) {
        for (const auto& item : paged->items()) {
            json::Value row = item.is_object() ? item : json::Value::object();
            row["cellClass"] = "RelationListCell";
            rows.push_back(std::move(row));
        }
    }
    setItems(std::move(rows));
}

void RelationListCell::setUp() {
    BaseTableViewCell::setUp();
    titleLabel_ = family::makeLabel(15, color333333);
    subTitleLabel_ = family::makeLabel(12, color808080);
    checkImageIView_ = ui::make<ui::ImageView>(gfx::Image::named("selected"));
    checkImageIView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    family::addAll(*contentView(), {titleLabel_, subTitleLabel_, checkImageIView_});
}

void RelationListCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    const double width = family::widthOf(*this);
    // At a width of 375 the name spans 15 to 105, the description 105 to 330 and the check mark
    // 338 to 360.
    titleLabel_->setFrame(ui::Rect{15, 0, 90, 44});
    subTitleLabel_->setFrame(ui::Rect{105, 0, width - 150, 44});
    checkImageIView_->setFrame(ui::Rect{width - 37, 11, 22, 22});
}

void RelationListCell::setInfo() {
    const json::Value& row = rowObject(info());
    titleLabel_->setText(json::getString(row, "Name"));
    subTitleLabel_->setText(json::getString(row, "Description"));
    auto picker = std::dynamic_pointer_cast<RelationListViewController>(viewController());
    // The current relation is found by name, not by "Id", so rows sharing a name would be checked
    // together. Without a relationName no row is checked.
    const bool current = picker && picker->relationName && json::member(row, "Name") &&
                         *picker->relationName == json::getString(row, "Name");
    // Set on both outcomes, because a reused cell may still show the mark of its previous row.
    checkImageIView_->setHidden(!current);
}

void RelationListViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("与我小孩的关系");
    setDataSource(std::make_shared<RelationListDataSource>(weak_from_this()));
    // A plain item: drawn in the bar items' tint.
    auto add = ui::BarButtonItem::withTitle("添加关系", ui::BarButtonItemStyle::Plain,
                                            [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                                                if (auto self = weak.lock()) self->addRealtionTap();
                                            });
    add->setAccessibilityIdentifier("relationList.add");
    navigationItem().setRightBarButtonItem(add);
}

void RelationListViewController::registerCell() {
    (void)registerCellClassWithTable(*tableView(), "RelationListCell");
}

std::shared_ptr<BaseTableViewDelegate> RelationListViewController::createDelegate() {
    return std::make_shared<RelationListViewDelegate>(weak_from_this());
}

void RelationListViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    // A picker whose choice the server already took is leaving: a further tap must not hand
    // back a second relation or send another.
    if (leaving_) return;
    // Recorded before the send, so it names the last tapped row even if the server refuses;
    // preSlectedIndexPath changes only after a successful send.
    currentSelectedIndexPath = indexPath;
    const json::Value choice = relationChoice(object);
    if (!needRequest) {
        handBack(choice);
        return;
    }
    // Without the relative's id the server would be asked to relate nobody.
    if (!fid || fid->empty()) {
        VLOG_WARN("the relation picker has no member to send the relation for");
        return;
    }
    API::Center::Friend::setRelation({{"fid", *fid},
                                      {"relation", json::getString(object, "Id")},
                                      {"rel_name", json::getString(object, "Name")}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this), choice, indexPath](const ApiResult&) {
                // The first success sets leaving_ in handBack; answers to other taps stop here, so
                // the closure gets one relation only.
                auto self = weak.lock();
                if (!self || self->leaving_) return;
                self->preSlectedIndexPath = indexPath;
                self->handBack(choice);
            },
            [](const APIError& failure) {
                // leaving_ is still false after a failure, so the picker stays open and the next
                // tap can send again.
                ToolUntil::showAlert(std::string(),
                                     memberMessage(failure, relationship::kNetworkFailureText));
            });
}

void RelationListViewController::handBack(const json::Value& choice) {
    // Holds the controller for the whole call: the closure or the pop may drop the last other
    // reference while members are still in use.
    auto self = sharedFrom(this);
    // Set before the closure runs, so a tap or answer handled from inside it cannot start a second
    // hand-back.
    leaving_ = true;
    if (myClosure_) myClosure_(choice);
    if (auto nav = navigationController()) nav->popViewController(true);
}

void RelationListViewController::addRealtionTap() {
    // Stays null when the storyboard, the scene or the expected class is not found; the three
    // cases share one logged return.
    std::shared_ptr<AddRelationViewController> editor;
    if (auto board = ui::Storyboard::named("User"); board.ok()) {
        if (auto made = board.value()->instantiateViewController(kAddRelationScene); made.ok())
            editor = std::dynamic_pointer_cast<AddRelationViewController>(made.value());
    }
    if (!editor) {
        VLOG_ERROR("no custom relation editor in the \"User\" storyboard");
        return;
    }
    editor->initWithClosure([weak = fnd::weakFrom(this)](const std::string& name) {
        if (auto self = weak.lock()) self->relationHasAdd(name);
    });
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void RelationListViewController::relationHasAdd(const std::string&) {
    // The name alone cannot make a row, since a choice needs the "Id" too, so the list is
    // refreshed rather than extended here.
    refresh();
}
