#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"

#include <algorithm>
#include <cmath>

#include "AppDelegate.h"
#include "Picker/ImageManager.h"
#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/NSMutableDictionary+Velmor.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposedRecord.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "db/Database.h"
#include "foundation/NotificationCenter.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Form.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

void event(const std::string& name) {
    if (auto analytics = services::Analytics::shared()) analytics->event(name);
}

void flash(ui::ViewController& screen, const std::string& text) {
    std::shared_ptr<ui::View> host = ui::Application::shared().keyWindow();
    if (!host) host = screen.view();
    auto hud = ui::Hud::flash(host, text, 1.0);
    (void)hud;
}

// A measure as typed: a decimal number, nothing else ("12.5", not "12.5kg" or "abc").
std::optional<double> readMeasure(const std::string& text) {
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::nullopt;
    const auto end = text.find_last_not_of(" \t");
    const std::string core = text.substr(start, end - start + 1);
    bool dot = false;
    bool digit = false;
    for (char c : core) {
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    const double value = json::doubleValue(core);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::shared_ptr<ui::FormNavigationToolbar> dateToolbar(const char* title, std::function<void()> done,
                                                       std::optional<ui::Color> tint) {
    auto toolbar = ui::make<ui::FormNavigationToolbar>();
    toolbar->setFrame({0, 0, screenWidth(), 44.0});
    // A dark bar that nothing of the form shows through.
    const auto dark = ui::Color::fromHex(colorWheelBar);
    toolbar->setBackgroundColor(dark);
    toolbar->setBackgroundImage(gfx::Image::filled(dark, {1, 1}));
    auto label = ui::make<ui::Label>(ui::Rect{(toolbar->bounds().size.width - 180) * 0.5, 0, 180, 44.0});
    label->setText(title);
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    toolbar->addSubview(label);
    toolbar->previousItem()->enabled = false;
    toolbar->nextItem()->enabled = false;
    auto doneItem = toolbar->doneItem();
    doneItem->action = [done = std::move(done)](ui::BarButtonItem&) {
        if (done) done();
    };
    toolbar->setItems({ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::flexibleSpace(), doneItem},
                      false);
    toolbar->setTintColor(tint);
    return toolbar;
}

}  // namespace

// ---- date cell --------------------------------------------------------------------------------

const std::shared_ptr<ui::DatePicker>& RecordDateCell::datePicker() const {
    if (!datePicker_) datePicker_ = ui::make<ui::DatePicker>(ui::Rect{0, 0, screenWidth(), 216});
    return datePicker_;
}

void RecordDateCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    datePicker()->datePickerMode = ui::DatePickerMode::Date;
    datePicker()->setMaximumDate(fnd::Date::now());
}

std::shared_ptr<ui::View> RecordDateCell::inputAccessoryView() const {
    std::weak_ptr<const ui::View> weak = weak_from_this();
    return dateToolbar(
        "选择测量日期",
        [weak] {
            auto self =
                std::dynamic_pointer_cast<RecordDateCell>(std::const_pointer_cast<ui::View>(weak.lock()));
            if (self) self->doneDidTap();
        },
        tintColor());
}

void RecordDateCell::doneDidTap() {
    resignFirstResponder();
}

// ---- page ------------------------------------------------------------------------------------------

RecordSendViewController::RecordSendViewController()
    : dateFormatter_(std::make_shared<fnd::DateFormatter>("yyyy-MM-dd")) {}

std::shared_ptr<ui::TableView> RecordSendViewController::tableView() const {
    return std::dynamic_pointer_cast<ui::TableView>(viewIfLoaded());
}

void RecordSendViewController::loadView() {
    const double width = screenWidth();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, width, ui::Screen::main().bounds.size.height},
                                         ui::TableViewStyle::Grouped);
    setView(table);
    auto titled = [&](const char* title) {
        auto cell = ui::make<ui::TableViewCell>();
        cell->setFrame({0, 0, width, 50});
        cell->setBackgroundColor(ui::Color::white());
        auto label = ui::make<ui::Label>(ui::Rect{15, 0, 80, 50});
        label->setText(title);
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(label);
        return cell;
    };
    auto field = [&](const std::shared_ptr<ui::TableViewCell>& cell, const char* placeholder,
                     const char* id) {
        auto f = ui::make<ui::TextField>(ui::Rect{95, 0, width - 110, 50});
        f->setPlaceholder(placeholder);
        f->setFont(gfx::Font::systemFont(15));
        f->keyboardType = ui::KeyboardType::DecimalPad;
        f->setAccessibilityIdentifier(id);
        cell->contentView()->addSubview(f);
        return f;
    };
    auto heightRow = titled("身高");
    heightField = field(heightRow, "请输入身高(CM)", "recordSend.height");
    auto weightRow = titled("体重");
    weightField = field(weightRow, "请输入体重(KG)", "recordSend.weight");
    auto dateRow = ui::make<RecordDateCell>();
    dateRow->setFrame({0, 0, width, 50});
    dateRow->setBackgroundColor(ui::Color::white());
    auto dateTitle = ui::make<ui::Label>(ui::Rect{15, 0, 80, 50});
    dateTitle->setText("测量日期");
    dateTitle->setFont(gfx::Font::systemFont(15));
    dateTitle->setTextColor(ui::Color::fromHex(color333333));
    auto date = ui::make<ui::Label>(ui::Rect{95, 0, width - 110, 50});
    date->setFont(gfx::Font::systemFont(15));
    date->setTextColor(ui::Color::fromHex(color808080));
    date->setAccessibilityIdentifier("recordSend.date");
    dateRow->contentView()->addSubview(dateTitle);
    dateRow->contentView()->addSubview(date);
    dateRow->setAccessibilityIdentifier("recordSend.dateRow");
    dateRow->awakeFromNib();
    dateLabel = date;
    auto babyRow = titled("记录谁");
    babyRow->setAccessibilityIdentifier("recordSend.babyRow");
    auto names = ui::make<ui::TextField>(ui::Rect{95, 0, width - 110, 50});
    names->setUserInteractionEnabled(false);
    names->setFont(gfx::Font::systemFont(15));
    names->setAccessibilityIdentifier("recordSend.babys");
    names->setText("小孩名字");
    names->setTextColor(ui::Color::lightGray());
    babyRow->contentView()->addSubview(names);
    babyRow->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    selectBabyNameLabel = names;
    rows_ = {heightRow, weightRow, dateRow, babyRow};

    const double side = photoButtonWidth();
    footer_ = ui::make<ui::View>(ui::Rect{0, 0, width, side + 19});
    for (int i = 0; i < 10; ++i) {
        auto button =
            ui::make<ui::Button>(ui::Rect{15 + (i % 4) * (side + 10), 9 + (i / 4) * (side + 10), side, side});
        button->setAccessibilityIdentifier("recordSend.photo." + std::to_string(i));
        footer_->addSubview(button);
        images.push_back(button);
    }
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        "取消", ui::BarButtonItemStyle::Plain, [weak = weakFrom(this)](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelDidTap();
        }));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "记录", ui::BarButtonItemStyle::Plain, [weak = weakFrom(this)](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->sendDidTap();
        }));
}

void RecordSendViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("记录身高体重");
    auto table = tableView();
    table->setKeyboardDismissMode(ui::ScrollView::KeyboardDismissMode::OnDrag);
    insetBelowBars(*this, *table);
    auto self = std::static_pointer_cast<RecordSendViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    dateFormatter_->setPattern("yyyy-MM-dd");
    for (const auto& button : images) {
        button->setClipsToBounds(true);
        button->addTarget(this, &RecordSendViewController::addPicDidTap, ui::ControlEvent::TouchUpInside);
    }
    for (const auto& f : {heightField.lock(), weightField.lock()})
        if (f) f->setTextColor(ui::Color::fromHex(color333333));
    if (auto label = dateLabel.lock()) label->setText(dateFormatter_->format(fnd::Date::now()));
    updatePhoto();
    if (selectBabys.empty() && babyID) {
        getMyBabyList(*babyID);
    } else if (selectBabys.empty()) {
        updateBaby();
    } else {
        getMyBabyList(rowText(selectBabys.front(), "BabyId"));
    }
}

void RecordSendViewController::getMyBabyList(const std::string& babyId) {
    const std::uint64_t generation = ++babyCheckGeneration_;
    auto self = sharedFrom(this);
    API::Center::Baby::getMyBabyList()->perform(
        [self, babyId, generation](const ApiResult& answer) {
            std::optional<json::Value> found;
            for (const char* list : {"MyBaby", "FamilyBaby"}) {
                const auto* rows = json::optArray(answer.result, list);
                if (!rows) continue;
                for (const auto& row : *rows) {
                    if (!row.is_object()) {
                        VLOG_WARN("a child of the child list is not an object; skipped");
                        continue;
                    }
                    const auto* id = json::member(row, "BabyId");
                    if (id && (id->is_string() || id->is_number()) && json::getString(*id) == babyId) {
                        found = row;
                        break;
                    }
                }
                if (found) break;
            }
            // A choice made since the lookup was sent stands: the answer speaks only for
            // the child it was asked about.
            const bool stale = generation != self->babyCheckGeneration_;
            if (found) {
                if (!stale && self->babyID) {
                    ChildRow row{{"BabyId", json::Value(*self->babyID)}};
                    if (const auto* name = json::member(*found, "BabyName")) row["BabyName"] = *name;
                    self->selectBabys.push_back(row);
                }
            } else if (stale) {
                std::erase_if(self->selectBabys,
                              [&](const ChildRow& r) { return rowText(r, "BabyId") == babyId; });
            } else {
                if (auto delegate = AppDelegate::shared()) delegate->lastSelectedBabyInfo.reset();
                self->selectBabys.clear();
            }
            if (!self->selectBabys.empty() || stale) self->updateBaby();
        },
        [self](const APIError&) {
            if (!self->selectBabys.empty()) self->updateBaby();
        });
}

void RecordSendViewController::didSelectBabys(const std::vector<ChildRow>& babys) {
    ++babyCheckGeneration_;
    selectBabys = babys;
    updateBaby();
}

void RecordSendViewController::updateBaby() {
    auto label = selectBabyNameLabel.lock();
    if (!label) return;
    const std::string names = composing::joinTexts(selectBabys, "BabyName");
    if (names.find_first_not_of(" \t\r\n") != std::string::npos) {
        label->setText(names);
        label->setTextColor(ui::Color::fromHex(color333333));
    } else {
        label->setText("小孩名字");
        label->setTextColor(ui::Color::lightGray());
    }
}

int RecordSendViewController::footerRows(std::size_t buttons) {
    const double quarter = static_cast<double>(buttons) / 4.0;
    int rows = std::max(1, static_cast<int>(buttons / 4));
    if (quarter > 1) ++rows;
    return rows;
}

void RecordSendViewController::updatePhoto() {
    const std::size_t n = selectedAssets.size();
    const std::size_t c = std::min<std::size_t>(n, composing::kShownPhotos);
    const double side = photoButtonWidth();
    std::weak_ptr<RecordSendViewController> weak = weakFrom(this);
    for (std::size_t i = 0; i < c && i < images.size(); ++i) {
        ImageManager::share().getPhotoWithAsset(
            selectedAssets[i], side, [weak, i](gfx::ImagePtr image, const media::ImageInfo&, bool) {
                if (auto self = weak.lock()) self->applyThumbnail(i, image);
            });
        images[i]->setSelected(false);
        images[i]->setHidden(false);
    }
    for (std::size_t i = c; i < images.size(); ++i) images[i]->setHidden(true);
    if (n != composing::kRecordPhotoLimit && c < images.size()) {
        images[c]->setHidden(false);
        images[c]->setSelected(true);
        images[c]->setBackgroundImage(gfx::Image::named("append01"));
        images[c]->setTitle(std::string());
        if (auto table = tableView()) table->reloadData();
    }
    const int rows = footerRows(c + 1);
    footer_->setFrame({0, 0, footer_->frame().size.width, (rows - 1) * 10 + rows * side + 19});
    if (auto table = tableView()) table->setTableFooterView(footer_);
}

void RecordSendViewController::applyThumbnail(std::size_t index, const gfx::ImagePtr& image) {
    if (!image || index >= images.size()) return;
    auto button = images[index];
    if (index == 8 && selectedAssets.size() >= 10) {
        auto square = ImageManager::squareFilled(image, 2 * photoButtonWidth());
        auto blurred = square->darkBlurred();
        button->setBackgroundImage(blurred.ok() ? blurred.value() : square);
        button->setTitle("+" + std::to_string(selectedAssets.size() - 8));
        return;
    }
    button->setTitle(std::string());
    const double side = photoButtonWidth() * 2;
    button->setBackgroundImage(ImageManager::squareFilled(image, side));
}

void RecordSendViewController::addPicDidTap(ui::Control& sender) {
    event("Grow_TakephotoBtn_Click");
    std::shared_ptr<ImagePickerController> picker;
    if (sender.isSelected()) {
        picker = ImagePickerController::initWithMaxImagesCount(20, weakFrom(this));
        picker->setSelectedAssets(selectedAssets);
    } else {
        std::int64_t index = 0;
        for (std::size_t i = 0; i < images.size(); ++i)
            if (images[i].get() == &sender) index = static_cast<std::int64_t>(i);
        picker = ImagePickerController::initWithSelectedAssetsToGuidePic(selectedAssets, {}, index);
        picker->pickerDelegate = weakFrom(this);
    }
    picker->allowPickingOriginalPhoto = false;
    picker->setAllowPickingVideo(false);
    picker->photoWidth = 2 * photoButtonWidth();
    present(picker, true);
}

bool RecordSendViewController::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController&, const std::vector<gfx::ImagePtr>&, const std::vector<PickerAsset>& assets, bool) {
    selectedAssets = assets;
    updatePhoto();
    return true;
}

void RecordSendViewController::cancelDidTap() {
    for (const auto& f : {weightField.lock(), heightField.lock()})
        if (f) f->resignFirstResponder();
    if (rows_.size() > 2) rows_[2]->resignFirstResponder();
    auto alert = ui::AlertController::make(std::string("提示"), std::string("退出此次编辑"));
    std::weak_ptr<RecordSendViewController> weak = weakFrom(this);
    alert->addAction({"确定", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                          if (auto self = weak.lock()) self->dismiss(true);
                      }});
    alert->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(alert, true);
}

std::int64_t RecordSendViewController::numberOfRows(ui::TableView&, std::int64_t section) {
    return section == 0 ? static_cast<std::int64_t>(rows_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> RecordSendViewController::cellForRow(ui::TableView&,
                                                                        const ui::IndexPath& path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(path.row)];
}

void RecordSendViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                               const ui::IndexPath& path) {
    if (path.row != 2) return;
    if (auto* dateCell = dynamic_cast<RecordDateCell*>(&cell)) {
        dateCell->datePicker()->removeAllActions();
        dateCell->datePicker()->addTarget(this, &RecordSendViewController::dateChange,
                                          ui::ControlEvent::ValueChanged);
    }
}

void RecordSendViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row == 2 && rows_.size() > 2) {
        willDisplayCell(table, *rows_[2], path);
        rows_[2]->becomeFirstResponder();
    } else if (path.row == 3) {
        auto chooser = std::make_shared<MyBabyListViewController>();
        chooser->viewDelegate = weakFrom(this);
        chooser->type = 1;
        chooser->selectBabys = selectBabys;
        if (auto nav = navigationController()) nav->pushViewController(chooser, true);
    }
}

void RecordSendViewController::dateChange(ui::Control& sender) {
    auto* picker = dynamic_cast<ui::DatePicker*>(&sender);
    if (!picker) return;
    if (auto label = dateLabel.lock()) label->setText(dateFormatter_->format(picker->date()));
}

bool RecordSendViewController::writeRecord(double height, double weight) {
    static constexpr std::string_view kWhat = "the height-and-weight record";
    auto handle = composing::recordStore(kWhat);
    if (!handle) return false;
    auto share = std::make_shared<Share>();
    share->setType(2);
    composing::setAuthor(*share);
    share->setHeight(height);
    share->setWeight(weight);
    auto label = dateLabel.lock();
    share->setDate(label ? label->text() : std::string());
    share->setTimestamp(fnd::Date::now().timeIntervalSince1970());
    share->setBabyIds(composing::joinTexts(selectBabys, "BabyId"));
    for (const auto& picked : selectedAssets)
        if (auto s = share->pics().append(composing::pictureFor(picked, share)); !s.ok()) return false;
    share->setStatus(composing::recordStatus(selectedAssets.size()));
    share->setSync(2);
    return composing::writeNewFeed(*handle, share, composing::FeedWrite::Add, kWhat);
}

void RecordSendViewController::sendDidTap() {
    if (closing_) return;
    event("Grow_SendButton_Click");
    auto height = heightField.lock();
    auto weight = weightField.lock();
    const std::string heightText = height ? height->text() : std::string();
    const std::string weightText = weight ? weight->text() : std::string();
    // A measure that does not read as a number is refused like a missing one.
    const auto heightValue = readMeasure(heightText);
    if (!heightValue) {
        if (height) height->becomeFirstResponder();
        flash(*this, "请输入小孩身高");
        return;
    }
    const auto weightValue = readMeasure(weightText);
    if (!weightValue) {
        if (weight) weight->becomeFirstResponder();
        flash(*this, "请输入小孩体重");
        return;
    }
    if (selectBabys.empty()) {
        flash(*this, "请选择小孩");
        return;
    }
    if (height) height->resignFirstResponder();
    if (weight) weight->resignFirstResponder();
    if (!writeRecord(*heightValue, *weightValue)) {
        ToolUntil::showAlertIn(std::string("提示"), std::string("记录保存失败，请重试"), shared_from_this());
        return;
    }
    closing_ = true;
    if (auto delegate = AppDelegate::shared()) delegate->lastSelectedBabyInfo = selectBabys.front();
    if (isBabyDetailVC && babyInfo) {
        (*babyInfo)["Weight"] = json::Value(weightText + "KG");
        (*babyInfo)["Height"] = json::Value(heightText + "CM");
        fnd::NotificationCenter::defaultCenter().post(
            "babyChange", std::make_shared<json::Value>(fromJSONDictionary(rowObject(*babyInfo))));
    }
    const std::string id = rowText(selectBabys.front(), "BabyId");
    const std::int64_t openedFrom = type;
    dismiss(true, [id, openedFrom] {
        if (openedFrom == 1) {
            fnd::NotificationCenter::defaultCenter().post("refuseBabyHomeWithBabyId",
                                                          std::make_shared<std::string>(id));
        } else if (composing::isWholeNumberId(id)) {
            ui::Router::shared().open("babyHome/" + id);
        } else {
            VLOG_WARN("the chosen child's id is not a whole number; its page is not opened");
        }
    });
}
