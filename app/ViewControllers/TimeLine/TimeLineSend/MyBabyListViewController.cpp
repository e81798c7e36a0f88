/*
 * Shows the children to choose from and keeps the working choice in selectBabys, while myBabys and
 * familyBaby hold the listed rows with an "isSelected" mark. A tap updates the choice and the
 * mark, then reloads the table so that each cell asks isChosen for its check mark. In multiple
 * choice the result is gathered from the marks when the bar item is tapped; in single choice the
 * tap itself reports the child and closes the page. Choice and marks must therefore change
 * together.
 */
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"

#include <algorithm>

#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListDataSource.h"
#include "foundation/SharedFrom.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"

namespace {

std::optional<std::int64_t> babyIdOf(const json::Value& value) {
    // Ids may arrive as text or as numbers; both are read as integers so that they can be
    // compared. Other types give no id instead of a number that could match by accident.
    if (!value.is_string() && !value.is_number()) return std::nullopt;
    return json::getInt64(value);
}

std::optional<std::int64_t> babyIdOf(const ChildRow& row) {
    auto it = row.find("BabyId");
    return it == row.end() ? std::nullopt : babyIdOf(it->second);
}

}  // namespace

// ---- cell ---------------------------------------------------------------------------

bool MyBabyListCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    // Reports whether the view had the expected class: a failed cast leaves the weak outlet
    // expired. Names not known here go to the base cell.
    if (name == "avaterImageView")
        return !(avaterImageView = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    if (name == "titleLabel") return !(titleLabel = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void MyBabyListCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    setExclusiveTouch(false);
}

double MyBabyListCell::rowHeightForObject(ui::TableView&, const json::Value&) {
    return 54;
}

void MyBabyListCell::setInfo() {
    // A cell without information is drawn from an empty object, which clears what a reused cell
    // showed before.
    const json::Value row = info().value_or(json::Value::object());
    if (auto label = titleLabel.lock()) label->setText(json::getString(row, "BabyName"));
    if (auto avatar = avaterImageView.lock())
        ui::setImageWithURL(avatar, json::getString(row, "AvatarUrl"), nullptr);
    auto page = std::dynamic_pointer_cast<MyBabyListViewController>(viewController());
    // The check mark follows the page's selection and not the row's "isSelected", so it is right
    // for cells created after the choice changed.
    const bool chosen = page && page->isChosen(row);
    setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark
                            : ui::TableViewCellAccessoryType::None);
}

void registerMyBabyListCell() {
    ui::Nib::registerNib("MyBabyListCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        const double width = screenWidth();
        auto cell = ui::make<MyBabyListCell>();
        cell->setFrame({0, 0, width, 54});
        cell->setBackgroundColor(ui::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto avatar = ui::make<ui::ImageView>(ui::Rect{15, 9, 36, 36});
        avatar->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
        avatar->layer().cornerRadius = 18;
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
        // The title starts 12 points right of the avatar (15 + 36 + 12 = 63) and leaves 50 points
        // at the right for the check mark.
        auto title = ui::make<ui::Label>(ui::Rect{63, 0, width - 63 - 50, 54});
        title->setFont(gfx::Font::systemFont(15));
        title->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(avatar);
        cell->contentView()->addSubview(title);
        // The names must be the ones connectOutlet compares with, or setInfo finds no view to
        // fill.
        nib.connect(*cell, "avaterImageView", avatar);
        nib.connect(*cell, "titleLabel", title);
        return {cell};
    });
    registerCellClass<MyBabyListCell>("MyBabyListCell");
}

// ---- screen ---------------------------------------------------------------------------

void MyBabyListViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("选择小孩");
    // Single choice gets no bar item, since there the tap on a row already ends the choice.
    if (type == 0) {
        // A plain item: drawn in the bar items' tint.
        auto save = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain,
                                                 [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                                                     if (auto self = weak.lock()) self->saveDidTap();
                                                 });
        save->setAccessibilityIdentifier("myBabyList.done");
        saveItem_ = save;
        navigationItem().setRightBarButtonItem(save);
        updateSaveItem();
    }
    tableView()->setExclusiveTouch(false);
    setDataSource(std::make_shared<MyBabyListDataSource>(weak_from_this()));
}

void MyBabyListViewController::registerCell() {
    tableView()->registerNib("MyBabyListCell", "MyBabyListCell");
}

std::shared_ptr<BaseTableViewDelegate> MyBabyListViewController::createDelegate() {
    return std::make_shared<MyBabyListTableDelegate>(weak_from_this());
}

bool MyBabyListViewController::isChosen(const json::Value& row) const {
    const auto* id = json::member(row, "BabyId");
    const auto wanted = id ? babyIdOf(*id) : std::nullopt;
    // A row without a usable id is never chosen; without this test it would equal a selected row
    // that has no id either.
    if (!wanted) return false;
    return std::any_of(selectBabys.begin(), selectBabys.end(),
                       [&](const ChildRow& chosen) { return babyIdOf(chosen) == wanted; });
}

void MyBabyListViewController::setMark(const json::Value& row, bool chosen) {
    // "type" picks the list and "index" the place in it, both written by the data source. Any type
    // but "Familybaby" means the member's own children.
    auto& list = json::getString(row, "type") == "Familybaby" ? familyBaby : myBabys;
    const auto index = json::getInt64(row, "index");
    // An index outside the list is ignored, so a row that does not belong to the loaded lists
    // changes no mark.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    list[static_cast<std::size_t>(index)]["isSelected"] = chosen ? "1" : "0";
}

void MyBabyListViewController::markChosenRows() {
    // Writes "0" as well as "1", so marks from an earlier selection do not stay behind.
    for (auto* list : {&myBabys, &familyBaby})
        for (auto& entry : *list) entry["isSelected"] = isChosen(entry) ? "1" : "0";
}

void MyBabyListViewController::updateSaveItem() {
    // With canNoChoiceChild set, an empty choice may be handed back and the item stays enabled.
    if (auto save = saveItem()) save->setEnabled(!selectBabys.empty() || canNoChoiceChild);
}

void MyBabyListViewController::close() {
    // Popping can release the navigation controller's reference to this page, so one is held until
    // the method ends.
    auto keep = shared_from_this();
    if (auto nav = navigationController()) nav->popViewController(true);
}

void MyBabyListViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    auto keep = shared_from_this();
    // The toggle runs for a completed tap only: a touch that is cancelled changes nothing.
    const bool chosen = isChosen(object);
    const auto id =
        babyIdOf(json::member(object, "BabyId") ? *json::member(object, "BabyId") : json::Value());
    // With one child already chosen in single choice, a tap on that child takes the choice back.
    if (type == 1 && selectBabys.size() == 1) {
        if (chosen) {
            selectBabys.clear();
            setMark(object, false);
        }
    } else if (!chosen) {
        selectBabys.push_back(objectRow(object));
        setMark(object, true);
    } else {
        // Erased by id and not by whole row, since a preset row can differ from the listed one in
        // its other fields.
        auto it = std::find_if(selectBabys.begin(), selectBabys.end(),
                               [&](const ChildRow& r) { return babyIdOf(r) == id; });
        if (it != selectBabys.end()) selectBabys.erase(it);
        setMark(object, false);
    }
    // Single choice may start with several children preset. With A and B chosen, a tap on C gives
    // A, B, C, and this leaves C.
    if (type == 1 && selectBabys.size() >= 2) selectBabys.erase(selectBabys.begin(), selectBabys.end() - 1);
    BaseTableViewController::didSelectObject(object, indexPath);
    updateSaveItem();
    // The cells read the selection in setInfo, so the reload comes after it has been settled.
    if (auto table = tableView()) table->reloadData();
    if (type == 1) {
        auto delegate = viewDelegate.lock();
        if (!delegate) return;
        // The tapped row is reported, not the contents of selectBabys. After the only chosen child
        // has been tapped the selection is empty, and the page closes without a report.
        if (!selectBabys.empty()) delegate->didSelectBabys({objectRow(object)});
        close();
    }
}

void MyBabyListViewController::saveDidTap() {
    auto keep = shared_from_this();
    // With nobody left to receive the choice, the page just closes.
    auto delegate = viewDelegate.lock();
    if (!delegate) {
        close();
        return;
    }
    if (selectBabys.empty() && !canNoChoiceChild) {
        auto host = ui::Application::shared().keyWindow();
        auto hud = ui::Hud::flash(host ? std::shared_ptr<ui::View>(host) : view(), "至少选择一个小孩", 1.0);
        (void)hud;
        return;
    }
    std::vector<ChildRow> chosen;
    // The result follows the list order, own children first, and not the order of the taps. It
    // takes the full listed rows, including those scrolled out of sight.
    for (const auto* list : {&myBabys, &familyBaby})
        for (const auto& entry : *list)
            if (json::getString(entry, "isSelected") == "1") chosen.push_back(objectRow(entry));
    // Set before the callback, so a delegate that reads the page sees the same choice it is given.
    selectBabys = chosen;
    delegate->didSelectBabys(chosen);
    close();
}
