/*
 * Turns the loaded home model into table rows and builds the cells that draw them. After a load,
 * tableViewWithDidLoadModel joins the model's children with the screen's notice table through
 * buildHomeRows, and each resulting row names its cell in "cellClass". registerHomeCells ties
 * those names to the nib builders and cell classes here, so the strings on both sides have to
 * agree. Buttons in the invitation and add-child cells push their next screen through the shared
 * router.
 */
#include "ViewControllers/Home/HomeDataSource.h"

#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Home/HomeCell.h"
#include "ViewControllers/Home/HomeModel.h"
#include "ViewControllers/Home/HomeRules.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"
#include "ui/Nib.h"
#include "ui/Router.h"
#include "ui/Screen.h"

std::shared_ptr<Model> HomeDataSource::createModel() {
    return std::make_shared<HomeModel>();
}

// The counts come from the screen's table, not from the model's own copy, so counts cleared there
// stay cleared when rows are rebuilt. With another kind of model the present rows are left alone.
void HomeDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {
    auto homeModel = std::dynamic_pointer_cast<HomeModel>(model());
    if (!homeModel) return;
    auto screen = std::dynamic_pointer_cast<HomeViewController>(viewController());
    // Stands in when there is no home screen; each child then gets "0" for both counts.
    static const home::NoticeTable none;
    setItems(home::buildHomeRows(homeModel->items(), screen ? screen->hashBaby() : none));
}

bool HomeDataSource::canEditRow(ui::TableView& /*table*/, const ui::IndexPath& indexPath) {
    // An index outside the current rows is refused before the lookup, for instance when the list
    // is empty.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= items().size()) return false;
    return json::getString(home::member(items()[static_cast<std::size_t>(indexPath.row)], "cellClass")) ==
           kHomeCellClass;
}

// --- HomeEmptyCell / HomeAddCell ------------------------------------------------------

void HomeEmptyCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

double HomeEmptyCell::rowHeightForObject(ui::TableView& /*tableView*/, const json::Value& /*object*/) {
    // Keeps a 640 to 478 shape: a 320-point width gives 239. buildEmptyCell repeats this formula
    // for its layout, so the two must change together.
    return screenWidth() * 478 / 640;
}

void HomeEmptyCell::invitFimaly(ui::Control& /*sender*/) {
    ui::Router::shared().pushViewController(std::make_shared<InvitationFamilyViewController>(), true);
}

void HomeAddCell::addBaby(ui::Control& /*sender*/) {
    auto form = std::make_shared<NAddBabyViewController>();
    form->type = 1;
    ui::Router::shared().pushViewController(form, true);
}

namespace {

// Connects a button to a method of the cell that contains it. The cell owns the button through its
// content view, so a strong pointer in the handler would form a cycle and neither would be freed.
// The weak pointer is locked on each tap, and a tap after the cell is gone does nothing. Calling
// through the member pointer still reaches an override of a virtual action.
template <typename Cell>
void wire(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<Cell>& cell,
          void (Cell::*action)(ui::Control&)) {
    std::weak_ptr<Cell> weak = cell;
    button->addTarget(
        weak,
        [weak, action](ui::Control& sender) {
            if (auto self = weak.lock()) ((*self).*action)(sender);
        },
        ui::ControlEvent::TouchUpInside);
}

std::shared_ptr<ui::Button> yellowButton(ui::Rect frame, const char* title, const char* id) {
    auto b = ui::make<ui::Button>(frame);
    b->setTitle(std::string(title));
    b->titleLabel()->setFont(gfx::Font::systemFont(15));
    b->setTitleColor(ui::Color::white());
    b->setBackgroundColor(ui::Color::fromHex("fcbd00"));
    // Half the height gives fully round ends: 18 for the 36-point buttons below.
    b->layer().cornerRadius = frame.size.height / 2;
    b->setAccessibilityIdentifier(id);
    return b;
}

std::vector<std::shared_ptr<ui::View>> buildEmptyCell(ui::NibBuilder& /*nib*/) {
    const double width = ui::Screen::main().bounds.size.width;
    const double height = width * 478 / 640;
    auto cell = ui::make<HomeEmptyCell>(ui::TableViewCellStyle::Default, kHomeEmptyCellClass);
    cell->setFrame({0, 0, width, height});
    const auto& content = cell->contentView();
    content->setBackgroundColor(ui::Color::white());
    // Only the vertical positions come from the rules; the sizes used below, 100, 40 and 36 high,
    // must match the block height assumed there.
    const home::EmptyRowLayout place = home::emptyRowLayout(height);
    auto picture = ui::make<ui::ImageView>(ui::Rect{(width - 100) / 2, place.pictureY, 100, 100});
    picture->setImageNamed("noChild");
    auto message = ui::make<ui::Label>(ui::Rect{20, place.messageY, width - 40, 40});
    message->setFont(gfx::Font::systemFont(14));
    message->setTextColor(ui::Color::fromHex("808080"));
    // The message contains one line break, so it needs exactly two lines.
    message->setNumberOfLines(2);
    message->setTextAlignment(gfx::TextAlignment::Center);
    message->setText("还没有小孩哦\n邀请亲友一起记录成长");
    auto invite = yellowButton({(width - 180) / 2, place.buttonY, 180, 36}, "邀请亲友", "home.empty.invite");
    wire(invite, cell, &HomeEmptyCell::invitFimaly);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{picture, message, invite})
        content->addSubview(v);
    return {cell};
}

std::vector<std::shared_ptr<ui::View>> buildAddCell(ui::NibBuilder& /*nib*/) {
    const double width = ui::Screen::main().bounds.size.width;
    auto cell = ui::make<HomeAddCell>(ui::TableViewCellStyle::Default, kHomeAddCellClass);
    // The 36-point button starts at 12, which leaves 12 points below it as well.
    cell->setFrame({0, 0, width, 60});
    auto add = yellowButton({(width - 180) / 2, 12, 180, 36}, "添加小孩", "home.add.baby");
    wire(add, cell, &HomeAddCell::addBaby);
    cell->contentView()->addSubview(add);
    return {cell};
}

std::vector<std::shared_ptr<ui::View>> buildHomeCell(ui::NibBuilder& /*nib*/) {
    auto cell = ui::make<HomeCell>(ui::TableViewCellStyle::Default, kHomeCellClass);
    cell->buildViews(ui::Screen::main().bounds.size.width);
    return {cell};
}

}  // namespace

// Each name is registered twice, once for the builder that makes the views and once for the class.
// buildHomeRows writes "HomeCell" and "HomeEmptyCell" as literals, so renaming a constant here
// means changing them too.
void registerHomeCells() {
    ui::Nib::registerNib(kHomeCellClass, buildHomeCell);
    ui::Nib::registerNib(kHomeEmptyCellClass, buildEmptyCell);
    ui::Nib::registerNib(kHomeAddCellClass, buildAddCell);
    registerCellClass<HomeCell>(kHomeCellClass);
    registerCellClass<HomeEmptyCell>(kHomeEmptyCellClass);
    registerCellClass<HomeAddCell>(kHomeAddCellClass);
}
