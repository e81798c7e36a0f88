// The "TimeLine" and "AddressSearch" storyboards: their scenes, and the composer's static
// table with the outlets it connects.
#include "Reusable/Constants.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressInputViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ChoiceRecordTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"

namespace {

// The height of 44 is a starting value that matches the title and value labels; the table's real
// row heights come from heightForRow.
std::shared_ptr<ui::TableViewCell> rowCell(double width, const char* id) {
    auto cell = ui::make<ui::TableViewCell>();
    cell->setFrame({0, 0, width, 44});
    cell->setBackgroundColor(ui::Color::white());
    cell->setAccessibilityIdentifier(id);
    return cell;
}

// At 22 high and 11 from the top, the icon sits in the middle of a 44-point row. It is returned so
// that a caller can keep it as an outlet and change its image later.
std::shared_ptr<ui::ImageView> rowIcon(const std::shared_ptr<ui::TableViewCell>& cell, const char* image) {
    auto icon = ui::make<ui::ImageView>(ui::Rect{15, 11, 22, 22});
    icon->setImage(gfx::Image::named(image));
    cell->contentView()->addSubview(icon);
    return icon;
}

void rowTitle(const std::shared_ptr<ui::TableViewCell>& cell, const char* title) {
    auto label = ui::make<ui::Label>(ui::Rect{47, 0, 100, 44});
    label->setText(title);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(ui::Color::fromHex(color333333));
    cell->contentView()->addSubview(label);
}

// The label ends 35 points before the right edge to leave room for the disclosure arrow: with a
// width of 375 and x at 120 it is 220 wide and ends at 340.
std::shared_ptr<ui::Label> rowValue(const std::shared_ptr<ui::TableViewCell>& cell, double x, double width,
                                    const char* id) {
    auto label = ui::make<ui::Label>(ui::Rect{x, 0, width - x - 35, 44});
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setAccessibilityIdentifier(id);
    cell->contentView()->addSubview(label);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return label;
}

}  // namespace

// Builds the whole screen in code. The rows are owned by `cells` and the photo buttons by
// `images`, while the text view, labels, icons and switch are reached through weak outlets, so
// those must be in the view tree to stay alive. Button targets and first values are set later, in
// viewDidLoad.
void TimeLineSendViewController::loadView() {
    const double width = ui::Screen::main().bounds.size.width;
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, width, ui::Screen::main().bounds.size.height},
                                         ui::TableViewStyle::Grouped);
    setView(table);
    setTitle("记录");
    // The three sections must exist before the assignments by index further down.
    cells.assign(3, {});

    auto textRow = rowCell(width, "composer.textRow");
    auto text = ui::make<ui::PlaceholderTextView>(ui::Rect{10, 5, width - 20, 120});
    text->setFont(gfx::Font::systemFont(15));
    text->setAccessibilityIdentifier("composer.text");
    textRow->contentView()->addSubview(text);
    descTextView = text;

    auto tagRow = rowCell(width, "composer.tagRow");
    rowIcon(tagRow, "record_tag01");
    rowTitle(tagRow, "标签");
    tagLabel = rowValue(tagRow, 100, width, "composer.tags");

    auto photoRow = rowCell(width, "composer.photoRow");
    photoRow->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double side = photoGridCellWidth();
    // Ten buttons are nine photos and the add cell, four to a row. With a side of 78.75, button 5
    // is in column 1 of row 1, at x = 15 + 88.75 = 103.75 and y = 9 + 88.75 = 97.75. The spacing
    // must agree with composing::photoRowHeight.
    for (int i = 0; i < 10; ++i) {
        auto button =
            ui::make<ui::Button>(ui::Rect{15 + (i % 4) * (side + 10), 9 + (i / 4) * (side + 10), side, side});
        button->setAccessibilityIdentifier("composer.photo." + std::to_string(i));
        photoRow->contentView()->addSubview(button);
        // A button's position in `images` is also the index of its photo, which updatePhoto,
        // applyThumbnail and addPicDidTap rely on.
        images.push_back(button);
    }

    auto babyRow = rowCell(width, "composer.babyRow");
    leftRecordChildImageView = rowIcon(babyRow, "record_baby01");
    rowTitle(babyRow, "记录谁");
    selectBabyNameLabel = rowValue(babyRow, 120, width, "composer.babys");

    auto timeRow = rowCell(width, "composer.timeRow");
    rowIcon(timeRow, "record_time01");
    rowTitle(timeRow, "记录时间");
    recordTimeLabel = rowValue(timeRow, 120, width, "composer.time");

    // The order here is a contract: heightForRow and didSelectRow address these rows by number,
    // with tags at 1, photos at 2, children at 3 and time at 4. Moving a row means changing both.
    cells[0] = {textRow, tagRow, photoRow, babyRow, timeRow};

    auto placeRow = rowCell(width, "composer.placeRow");
    leftPlaceImageView = rowIcon(placeRow, "record_place01");
    rowTitle(placeRow, "所在位置");
    locLabel = rowValue(placeRow, 120, width, "composer.place");
    cells[1] = {placeRow};

    auto syncRow = rowCell(width, "composer.syncRow");
    syncRow->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    leftSyncImageView = rowIcon(syncRow, "circle2");
    rowTitle(syncRow, "同步到亲友圈");
    // 6.5 above and below the 31-point switch fill the 44-point row, and its right edge lies 15
    // from the screen's edge.
    auto sw = ui::make<ui::Switch>(ui::Rect{width - 66, 6.5, 51, 31});
    sw->setAccessibilityIdentifier("composer.sync");
    sw->addTarget(this, &TimeLineSendViewController::syncSwitchValueChange, ui::ControlEvent::ValueChanged);
    syncRow->contentView()->addSubview(sw);
    syncSwitch = sw;
    cells[2] = {syncRow};

    auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 30});
    auto note = ui::make<ui::Label>(ui::Rect{15, 6, width - 30, 18});
    note->setText("超过9张照片时只记录在小孩主页，不同步到亲友圈");
    note->setFont(gfx::Font::systemFont(12));
    note->setTextColor(ui::Color::fromHex(color808080));
    footer->addSubview(note);
    // Starts hidden; updatePhoto shows the note when more than nine new photos are chosen.
    footer->setHidden(true);
    table->setTableFooterView(footer);
    fotterView = footer;

    // The controller holds the item through its navigation item, so a strong capture here would
    // make a cycle that keeps both alive.
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               [weak = weakFrom(this)](ui::BarButtonItem&) {
                                                   if (auto self = weak.lock()) self->cancelDidTap();
                                               });
    auto record = ui::BarButtonItem::withTitle("记录", ui::BarButtonItemStyle::Plain,
                                               [weak = weakFrom(this)](ui::BarButtonItem&) {
                                                   if (auto self = weak.lock()) self->sendDidTap();
                                               });
    navigationItem().setLeftBarButtonItem(cancel);
    navigationItem().setRightBarButtonItem(record);
    cancelBarButtonItem = cancel;
    recordBarButtonItem = record;

    // The table gets its data source after `cells` is filled. shared_from_this needs a controller
    // already owned by a shared_ptr, so this screen must be created through std::make_shared or
    // the like, and the view must not be loaded from its constructor.
    auto self = std::static_pointer_cast<TimeLineSendViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    text->setDelegate(self);
}

// May be called again: a storyboard that is already registered is left alone, while the three cell
// registrations run on each call.
void registerTimeLineSendStoryboards() {
    registerMyBabyListCell();
    registerTagNibs();
    registerAddressSearchCells();
    if (!ui::Storyboard::named("TimeLine").ok()) {
        ui::StoryboardDefinition timeLine;
        timeLine.initialScene = "TimeLineSendNavigation";
        // Scenes are stored as factories, so nothing is built until a scene is asked for, and each
        // request gets a fresh controller.
        timeLine.scenes["TimeLineSendNavigation"] = [] {
            return ui::NavigationController::withRoot(std::make_shared<TimeLineSendViewController>());
        };
        timeLine.scenes["RecordTag"] = [] { return std::make_shared<RecordTagViewController>(); };
        timeLine.scenes["ChoiceRecordTime"] = [] {
            return std::make_shared<ChoiceRecordTimeViewController>();
        };
        timeLine.scenes["RecordSend"] = [] {
            return ui::NavigationController::withRoot(std::make_shared<RecordSendViewController>());
        };
        ui::Storyboard::registerStoryboard("TimeLine", std::move(timeLine));
    }
    if (!ui::Storyboard::named("AddressSearch").ok()) {
        ui::StoryboardDefinition addressSearch;
        addressSearch.initialScene = "AddressSearch";
        // This scene has no navigation controller of its own, because the composer pushes it onto
        // the stack it is already in.
        addressSearch.scenes["AddressSearch"] = [] {
            return std::make_shared<AddressSearchViewController>();
        };
        addressSearch.scenes["AddrInput"] = [] { return std::make_shared<AddressInputViewController>(); };
        ui::Storyboard::registerStoryboard("AddressSearch", std::move(addressSearch));
    }
}
