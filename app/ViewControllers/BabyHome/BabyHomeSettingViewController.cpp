/*
 * Shows a child's settings as a grouped table of four fixed rows: the way to the notices and three
 * switches. viewDidLoad builds the rows and requestForSwitchState fills three flag texts from the
 * server. A later flip sends a request, and only its success changes the flag and sets the switch
 * from it. Decisions rest on the flags, since a switch has already moved when its handler runs.
 * Special care and top displace each other: turning one on while the other is on asks first, and
 * success clears the other. `babyid` must be set before the view loads, because the first request
 * carries it.
 */
#include "ViewControllers/BabyHome/BabyHomeSettingViewController.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "ViewControllers/BabyHome/BabyHomeRules.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Appearance.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kSection1Footer =
    "设为特别关心，小孩信息将在首页封面显示。\n设为置顶，小孩信息将在首页列表最上方显示。";
constexpr const char* kSection2Footer =
    "设为免打扰，该小孩主页有更新时Dalmeno不推送提醒但仍然会以红点的方式告知你。";

// On a screen 320 points wide the footer texts need more lines, so the footers grow from 50 to 72
// points and their font shrinks from 15 to 14.
bool narrowScreen() {
    return screenWidth() == 320;
}

}  // namespace

BabyHomeSettingViewController::BabyHomeSettingViewController()
    : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}

void BabyHomeSettingViewController::registerStoryboard() {
    // A second call finds the name taken and returns, which lets instantiate call this every time.
    if (ui::Storyboard::named(kBabyHomeStoryboard).ok()) return;
    ui::StoryboardDefinition definition;
    definition.initialScene = "BabyHomeSetting";
    definition.scenes["BabyHomeSetting"] = [] { return std::make_shared<BabyHomeSettingViewController>(); };
    ui::Storyboard::registerStoryboard(kBabyHomeStoryboard, std::move(definition));
}

std::shared_ptr<BabyHomeSettingViewController> BabyHomeSettingViewController::instantiate() {
    registerStoryboard();
    auto board = ui::Storyboard::named(kBabyHomeStoryboard);
    if (!board.ok()) return nullptr;
    auto made = board.value()->instantiateInitialViewController();
    // Null when the scene cannot be made or is of another type, so callers must check the result.
    return made.ok() ? std::dynamic_pointer_cast<BabyHomeSettingViewController>(made.value()) : nullptr;
}

// Makes one row with a switch at its right edge. The switch is also handed back through `toggle`,
// because the handlers and the server's answers set it later without going through the cell.
// Selection is off, as the switch is the only thing to tap.
std::shared_ptr<ui::TableViewCell> BabyHomeSettingViewController::switchRow(
    const char* title, const char* id, std::shared_ptr<ui::Switch>& toggle) {
    auto cell = ui::make<ui::TableViewCell>();
    cell->textLabel()->setText(title);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The switch ends 15 points from the right edge: on a 375-point screen it starts at 309. With
    // a height of 31, the 6.5 above it centres it in a 44-point row.
    toggle = ui::make<ui::Switch>(ui::Rect(screenWidth() - 15 - 51, 6.5, 51, 31));
    toggle->setAccessibilityIdentifier(id);
    cell->contentView()->addSubview(toggle);
    return cell;
}

void BabyHomeSettingViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("设置");
    // The rows are built before the table gets its data source, because cellForRow returns these
    // very objects instead of making or reusing cells.
    noticeRow_ = ui::make<ui::TableViewCell>();
    noticeRow_->textLabel()->setText("消息通知");
    noticeRow_->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    noticeRow_->setAccessibilityIdentifier("babySetting.notices");
    careRow_ = switchRow("特别关心", "babySetting.care", careSwitch_);
    topRow_ = switchRow("置顶", "babySetting.top", topSwitch_);
    noPushRow_ = switchRow("免打扰", "babySetting.noPush", noPushSwitch_);
    auto table = tableView();
    auto self = std::static_pointer_cast<BabyHomeSettingViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    insetBelowBars(*this, *table);
    // The answer writes into the three switches, so this call has to stay below the lines that
    // create them.
    requestForSwitchState();
    // Lasts for the process, as the platform's appearance proxy does: later back titles move up too.
    ui::Appearance::shared().barButtonItem.backButtonTitlePositionAdjustment = {0, -60};
    careSwitch_->addTarget(this, &BabyHomeSettingViewController::changeCareSwitchClick,
                           ui::ControlEvent::ValueChanged);
    topSwitch_->addTarget(this, &BabyHomeSettingViewController::changeTopSwitchClick,
                          ui::ControlEvent::ValueChanged);
    noPushSwitch_->addTarget(this, &BabyHomeSettingViewController::setNopushState,
                             ui::ControlEvent::ValueChanged);
    table->reloadData();
}

void BabyHomeSettingViewController::refresh() {
    requestForSwitchState();
}

void BabyHomeSettingViewController::requestForSwitchState() {
    // The cover is up while the flags are unknown; a good answer hides it, and a failure keeps it
    // up with the error view on it.
    if (auto cover = bgView()) cover->setHidden(false);
    if (auto loading = loadingView())
        if (auto activity = loading->activityView()) activity->startAnimating();
    auto request = API::Center::Baby::getBabyConfig(json::Value{{"babyid", babyid}});
    if (!request) return;
    // The callbacks hold the controller itself, so its flags and switches still exist if the
    // answer comes after the user has left the page. The alert actions further down hold it weakly
    // instead.
    auto self = std::static_pointer_cast<BabyHomeSettingViewController>(shared_from_this());
    request->perform(
        [self](const ApiResult& result) {
            if (auto cover = self->bgView()) cover->setHidden(true);
            // A missing key becomes an empty text. Only "1" turns a switch on, so that switch then
            // shows off.
            auto text = [&](const char* key) {
                const json::Value* v = json::member(result.result, key);
                return v ? json::getString(*v) : std::string();
            };
            self->careIndex = text("Care");
            self->topIndex = text("Top");
            self->noPushIndex = text("NoPush");
            self->careSwitch_->setOn(self->careIndex == "1");
            self->topSwitch_->setOn(self->topIndex == "1");
            self->noPushSwitch_->setOn(self->noPushIndex == "1");
            self->tableView()->reloadData();
        },
        [self](const APIError&) {
            auto cover = self->bgView();
            if (!cover) return;
            // The cover is placed inside the table below, so this frame is in the table's
            // coordinates and begins 44 points above its content origin.
            cover->setFrame({0, -44, screenWidth(), screenHeight() - 44});
            cover->setHidden(false);
            if (auto loading = self->loadingView()) loading->setHidden(true);
            if (auto error = self->errorView()) error->setHidden(false);
            self->tableView()->addSubview(cover);
        });
}

// Reports a failed flip and, once confirmed, puts the switch back. The tap has already moved the
// switch while the flag still holds the old state: with flag "1" and a failed switching off, the
// switch returns to on. `flag` must point at a field of this controller, since the action reads it
// later.
void BabyHomeSettingViewController::failureAlert(const APIError& error, std::shared_ptr<ui::Switch> toggle,
                                                 const std::string* flag) {
    auto alert =
        ui::AlertController::make(std::string(), recordrows::failureMessage(error), ui::AlertStyle::Alert);
    auto weak = fnd::weakFrom(this);
    alert->addAction(
        ui::AlertAction{"确定", ui::AlertActionStyle::Default, [weak, toggle, flag](const ui::AlertAction&) {
                            auto self = weak.lock();
                            // `flag` points into the controller, so it is read only once `self`
                            // has been locked and keeps that memory alive.
                            if (self && toggle) toggle->setOn(babyhome::restoredSwitchOn(*flag));
                        }});
    present(alert, true);
}

void BabyHomeSettingViewController::changeCareSwitchClick() {
    // The flag still holds the state before the tap, so care "0" means the user is turning it on.
    // With top at "1" that would clear top, hence the question; in the other cases the request
    // goes out at once.
    if (careIndex == "0" && topIndex == "1") {
        auto alert =
            ui::AlertController::make(std::string(), std::string(kCareQuestion), ui::AlertStyle::Alert);
        auto weak = fnd::weakFrom(this);
        alert->addAction(
            ui::AlertAction{"取消", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                                // Nothing was sent and careIndex is still "0", so off is the
                                // position that agrees with it.
                                if (auto self = weak.lock()) self->careSwitch_->setOn(false);
                            }});
        alert->addAction(
            ui::AlertAction{"确定", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                                if (auto self = weak.lock()) self->setCareState();
                            }});
        present(alert, true);
        return;
    }
    setCareState();
}

void BabyHomeSettingViewController::changeTopSwitchClick() {
    // The mirror of the care question: top is being turned on while care is on, and going ahead
    // would clear care.
    if (careIndex == "1" && topIndex == "0") {
        auto alert =
            ui::AlertController::make(std::string(), std::string(kTopQuestion), ui::AlertStyle::Alert);
        auto weak = fnd::weakFrom(this);
        alert->addAction(
            ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, [weak](const ui::AlertAction&) {
                                // The tap had already moved the switch; cancelling sends no
                                // request and only moves it back to match topIndex, still "0".
                                if (auto self = weak.lock()) self->topSwitch_->setOn(false);
                            }});
        alert->addAction(
            ui::AlertAction{"确定", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                                if (auto self = weak.lock()) self->setTopState();
                            }});
        present(alert, true);
        return;
    }
    setTopState();
}

// Sends the flip of special care. The request names the child but not the wanted state, so the new
// state is worked out here by flipping the flag, and only after the server has accepted.
void BabyHomeSettingViewController::setCareState() {
    auto request = API::Home::Index::setCare(json::Value{{"babyid", babyid}});
    if (!request) return;
    auto self = std::static_pointer_cast<BabyHomeSettingViewController>(shared_from_this());
    request->perform(
        [self](const ApiResult&) {
            fnd::UserDefaults::standard().setString(kSelectedBabyKey, std::to_string(self->babyid));
            if (auto cover = self->bgView()) cover->setHidden(true);
            // This test needs care's old value and must stay above the flip. With care "0" and top
            // "1", top becomes "0" and then care "1"; after the flip the test would see "1" and
            // top would stay on.
            if (self->careIndex == "0" && self->topIndex == "1") {
                self->topSwitch_->setOn(false);
                self->topIndex = std::string("0");  // a literal assigned trips a false GCC 12 warning
            }
            self->careIndex = babyhome::flippedFlag(self->careIndex);
            self->careSwitch_->setOn(self->careIndex == "1");
        },
        [self](const APIError& error) { self->failureAlert(error, self->careSwitch_, &self->careIndex); });
}

void BabyHomeSettingViewController::setTopState() {
    auto request = API::Home::Index::setTop(json::Value{{"babyid", babyid}});
    if (!request) return;
    auto self = std::static_pointer_cast<BabyHomeSettingViewController>(shared_from_this());
    request->perform(
        [self](const ApiResult&) {
            if (auto cover = self->bgView()) cover->setHidden(true);
            // Here too the old flags are tested before the flip: care "1" and top "0" end as care
            // "0" and top "1".
            if (self->careIndex == "1" && self->topIndex == "0") {
                self->careIndex = std::string("0");  // as above
                self->careSwitch_->setOn(false);
            }
            self->topIndex = babyhome::flippedFlag(self->topIndex);
            self->topSwitch_->setOn(self->topIndex == "1");
        },
        [self](const APIError& error) { self->failureAlert(error, self->topSwitch_, &self->topIndex); });
}

// This flag stands apart from the other two: it asks no question, and a flip changes no other
// switch.
void BabyHomeSettingViewController::setNopushState() {
    auto request = API::Center::Baby::setNoPush(json::Value{{"babyid", babyid}});
    if (!request) return;
    auto self = std::static_pointer_cast<BabyHomeSettingViewController>(shared_from_this());
    request->perform(
        [self](const ApiResult&) {
            self->noPushIndex = babyhome::flippedFlag(self->noPushIndex);
            self->noPushSwitch_->setOn(self->noPushIndex == "1");
        },
        [self](const APIError& error) {
            self->failureAlert(error, self->noPushSwitch_, &self->noPushIndex);
        });
}

std::int64_t BabyHomeSettingViewController::numberOfSections(ui::TableView& /*table*/) {
    return 3;
}

std::int64_t BabyHomeSettingViewController::numberOfRows(ui::TableView& /*table*/, std::int64_t section) {
    // Section 0 holds the notices, section 1 care and top, section 2 the no-push switch.
    // cellForRow, the heights, the footers and didSelectRow rely on the same numbering, so a new
    // section means changing them together.
    return section == 1 ? 2 : 1;
}

std::shared_ptr<ui::TableViewCell> BabyHomeSettingViewController::cellForRow(ui::TableView& /*table*/,
                                                                             const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return noticeRow_;
    if (indexPath.section == 1) return indexPath.row == 0 ? careRow_ : topRow_;
    return noPushRow_;
}

std::optional<double> BabyHomeSettingViewController::heightForHeader(ui::TableView& /*table*/,
                                                                     std::int64_t section) {
    if (section == 0) return 15.0;
    if (section == 1) return 20.0;
    // Section 2 needs no header, as the footer text of section 1 already sets it apart.
    return 0.0;
}

std::optional<double> BabyHomeSettingViewController::heightForFooter(ui::TableView& /*table*/,
                                                                     std::int64_t section) {
    if (section == 0) return 0.0;
    return narrowScreen() ? 72.0 : 50.0;
}

std::shared_ptr<ui::View> BabyHomeSettingViewController::viewForFooter(ui::TableView& /*table*/,
                                                                       std::int64_t section) {
    const double w = screenWidth();
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, w, 50));
    footer->setBackgroundColor(ui::Color::fromHex("F1F1F1"));
    auto label = ui::make<ui::Label>(ui::Rect(15, 0, w - 30, 50));
    // 0 lifts the line limit; section 1's text has a line break of its own, and long lines can
    // wrap.
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::fromHex("808080"));
    if (section == 1) {
        label->setText(kSection1Footer);
        // The heights 72 and 50 are those heightForFooter returns and should change with them.
        const ui::Rect frame = narrowScreen() ? ui::Rect(15, 1, w - 30, 72) : ui::Rect(15, 1, w - 30, 50);
        // The label alone carries the 15-point inset: the footer keeps the table's edge and width
        // (the phone's table would put it there), so this text starts where section 2's does.
        if (narrowScreen()) footer->setFrame(ui::Rect(0, frame.origin.y, w, frame.size.height));
        label->setFrame(frame);
        label->setFont(gfx::Font::systemFont(narrowScreen() ? 14 : 15));
    } else if (section == 2) {
        label->setText(kSection2Footer);
        label->setFont(gfx::Font::systemFont(narrowScreen() ? 14 : 15));
    }
    footer->addSubview(label);
    return footer;
}

void BabyHomeSettingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // The row is deselected first, so that it is not still highlighted when the user comes back
    // from the notices.
    table.deselectRow(indexPath, true);
    // The other rows act through their switches, so a tap on the row itself opens nothing.
    if (indexPath.section != 0) return;
    auto notices = std::make_shared<TimeLineNoticeViewController>();
    // The child's id is set before the push, so that it is there by the time the notices page
    // loads.
    notices->param()["babyid"] = babyid;
    if (auto nav = navigationController()) nav->pushViewController(notices, true);
}
