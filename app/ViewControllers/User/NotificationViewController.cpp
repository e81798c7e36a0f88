/*
 * Loads the kinds of notification, lays them out in two table sections and sends each switch flip
 * to the server. The model collects the rows, the data source marks each with a cell class and a
 * type, and the cells read those marks when drawn. A flip runs from switchClick() to
 * changeSwitchState(); an accepted one is written to the data source's rows, and to the cell's own
 * row only if the cell still holds that kind and no later flip was made.
 * registerNotificationNibs() has to run before the table can build a cell, since registerCell()
 * refers to the nibs by name alone.
 */
#include "ViewControllers/User/NotificationViewController.h"

#include "Reusable/API.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Make.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kStateRowType = "family";
constexpr const char* kNetworkMessage = "无法连接到网络，请稍后重试";
constexpr double kPhoneLinePitch = 1.2;  // line pitch of the phone's system text, in font sizes

// Only an explicit zero counts as off, as the text "0" or as a number. A missing "Enable", a null
// or any other text reads as on, so a kind whose state is unknown shows an enabled switch.
bool isOff(const json::Value& row) {
    const json::Value* enable = json::member(row, "Enable");
    if (!enable) return false;
    if (enable->is_string()) return enable->get<std::string>() == "0";
    if (enable->is_number()) return enable->get<double>() == 0;
    return false;
}

}  // namespace

bool applicationNotificationsAllowed() {
    return ui::Application::shared().userNotificationTypes() != 0;
}

// ---- model and data source ----------------------------------------------------------

std::shared_ptr<APIRequest> notifitionModel::makeRequest(const json::Value& parameters) {
    return API::Center::Notice::getNoticeConfig(parameters);
}

// Appends to items() without clearing it. An answer whose "List" is missing or is no array adds
// nothing and raises no error.
void notifitionModel::parse(const ApiResult& result) {
    const json::Value* list = json::member(result.result, "List");
    if (!list || !list->is_array()) return;
    for (const auto& row : *list) items().push_back(row);
}

// Builds titles and rows as parallel lists: index 0 is the system-state row under an empty title,
// index 1 the kinds under the explanation. NotificationDelegate tests for section 1 by number, so
// this order can't change alone.
void NotificationDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {
    std::vector<std::string> titles{""};
    std::vector<std::vector<json::Value>> rows{
        {json::Value{{"cellClass", "NotificationStateCell"}, {"type", kStateRowType}}}};
    std::vector<json::Value> kinds;
    // If the model is no PageModel, the second section is still added, with its explanation and no
    // rows.
    if (auto paged = std::dynamic_pointer_cast<PageModel>(model())) {
        for (const auto& item : paged->items()) {
            // An item that is no object can't take the two keys below, so an empty object stands
            // in for it. Such a row has no "Id", and switchClick() ignores it.
            json::Value row = item.is_object() ? item : json::Value::object();
            row["cellClass"] = "NotificationCell";
            // Overwrites any "type" the server sent. A "family" left there would make
            // NotificationCell::setInfo() treat the kind as the state row and return early.
            row["type"] = "";
            kinds.push_back(std::move(row));
        }
    }
    titles.emplace_back(kNotificationExplanation);
    rows.push_back(std::move(kinds));
    setSections(std::move(titles));
    setItems(std::move(rows));
}

std::optional<double> NotificationDelegate::heightForHeader(ui::TableView&, std::int64_t section) {
    // The 60 matches the view and label heights in viewForHeader(); change them together. The
    // explanation needs the room, while section 0 has no title and gets a narrow band.
    return section == 1 ? 60 : 15;
}

std::shared_ptr<ui::View> NotificationDelegate::viewForHeader(ui::TableView& table, std::int64_t section) {
    const double width = screenWidth();
    auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 60});
    header->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto label = ui::make<ui::Label>(ui::Rect{15, 0, width - 30, 60});
    std::string title;
    if (auto ds = std::dynamic_pointer_cast<NotificationDataSource>(table.dataSource())) {
        // The sign is tested before the cast, because a negative section would turn into a huge
        // index.
        if (section >= 0 && section < static_cast<std::int64_t>(ds->sections().size()))
            title = ds->sections()[static_cast<std::size_t>(section)];
    }
    // Screens 320 points wide get a slightly smaller font for the explanation.
    const gfx::Font font = gfx::Font::systemFont(width == 320 ? 14 : 15);
    // The phone sets this text's lines 1.2 font sizes apart; our face's lines are taller, and
    // three of them would overrun the 60 points, so they are drawn at the phone's pitch.
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle.emplace().lineSpacing = kPhoneLinePitch * font.pointSize() - font.lineHeight();
    label->setAttributedText(gfx::AttributedString(title, attributes));
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setFont(font);
    header->addSubview(label);
    return header;
}

// ---- cells --------------------------------------------------------------------------

bool NotificationStateCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "titleLabel") return !(titleLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "nameLable") return !(nameLable_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void NotificationStateCell::setInfo() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const json::Value& row = rowObject(info());
    if (json::getString(row, "type") != kStateRowType) return;
    if (auto title = titleLabel()) {
        title->setText("接受新消息通知");
        title->setTextColor(ui::Color::fromHex(color333333));
    }
    if (auto state = nameLable()) {
        // The permission is asked for again at each call, so a change made in the system settings
        // shows once the row is drawn anew.
        state->setText(applicationNotificationsAllowed() ? "已开启" : "已关闭");
        state->setTextColor(ui::Color::fromHex(color333333));
    }
}

bool NotificationCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "titleLabel") return !(titleLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "notifitionSwitch")
        return !(notifitionSwitch_ = std::dynamic_pointer_cast<ui::Switch>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void NotificationCell::setInfo() {
    const json::Value& row = rowObject(info());
    if (json::getString(row, "type") == kStateRowType) {
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return;
    }
    auto toggle = notifitionSwitch();
    // Named by its kind, so that a script flips the switch of one kind wherever its row stands.
    if (toggle) toggle->setAccessibilityIdentifier("notification." + json::getString(row, "Id"));
    // While the system blocks notifications, the kinds' cells are hidden, not removed from the
    // data. "Enable" stays as it was in the row, so the real state comes back when the permission
    // does.
    if (!applicationNotificationsAllowed()) {
        if (toggle) toggle->setOn(false);
        setHidden(true);
        return;
    }
    // Once the member allows notifications again, the next drawing shows the row.
    setHidden(false);
    if (toggle) {
        toggle->onTintColor = ui::Color::fromHex(colorFCBD00);
        toggle->setOn(!isOff(row));
    }
    if (auto title = titleLabel()) title->setText(json::getString(row, "Name"));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void NotificationCell::switchClick() {
    auto toggle = notifitionSwitch();
    const json::Value row = info().value_or(json::Value::object());
    // Without an "Id" there is no kind to name in the request, so the flip is not sent.
    if (!toggle || !json::member(row, "Id")) return;
    // The member's last flip is what the server must hear: the switch's position, not
    // the row's stored state, which lags while an earlier flip is still in flight.
    changeSwitchState(json::getString(row, "Id"), toggle->isOn() ? "1" : "0");
}

// Sends one flip and settles it when the answer comes. The switch has already moved by then, so
// success only records the state, while failure has to move the switch back.
void NotificationCell::changeSwitchState(const std::string& kindId, const std::string& state) {
    auto screen = std::dynamic_pointer_cast<NotificationViewController>(viewController());
    // The number is taken before the request goes out, so a later flip of the same kind outranks
    // this one from the moment it is made. The 0 used without a screen is never compared, since
    // both handlers call isLatestFlip() only on a live screen.
    const std::uint64_t flip = screen ? screen->beginFlip(kindId) : 0;
    // Weak pointers let the cell and the screen go away while the request is running; each handler
    // locks them again before use.
    std::weak_ptr<NotificationCell> weakCell = std::static_pointer_cast<NotificationCell>(shared_from_this());
    std::weak_ptr<NotificationViewController> weakScreen = screen;
    // The cell may draw another kind by the time the answer comes: it acts only while it
    // still holds the kind it was sent for.
    auto holdsKind = [kindId](const std::shared_ptr<NotificationCell>& cell) {
        return cell && cell->info() && json::getString(*cell->info(), "Id") == kindId;
    };
    // The setting travels as kind, hyphen, state: turning on a kind with the id 7 sends "7-1",
    // turning it off "7-0".
    API::Center::Notice::setNoticeConfig({{"configs", kindId + "-" + state}})
        ->perform(
            [weakCell, weakScreen, kindId, state, holdsKind, flip](const ApiResult&) {
                auto screen = weakScreen.lock();
                // Comes before the checks on the cell because the data source's rows must follow
                // an accepted change even when the cell is gone or now draws another kind.
                if (screen) screen->kindDidChange(kindId, state);
                auto cell = weakCell.lock();
                if (!holdsKind(cell)) return;
                if (screen && !screen->isLatestFlip(kindId, flip)) return;
                // The cell holds a row of its own beside the data source's, so the new state has
                // to be written here as well.
                cell->modifyInfo([&](std::optional<json::Value>& row) {
                    if (row) (*row)["Enable"] = state;
                });
            },
            [weakCell, weakScreen, kindId, state, holdsKind, flip](const APIError& failure) {
                auto screen = weakScreen.lock();
                // With the screen gone there is nowhere to present the alert, and no visible
                // switch to put back.
                if (!screen) return;
                const std::string message = memberMessage(failure, kNetworkMessage);
                auto alert = ui::AlertController::make(std::string(), message);
                alert->addAction(
                    {"确定", ui::AlertActionStyle::Default,
                     [weakCell, weakScreen, kindId, state, holdsKind, flip](const ui::AlertAction&) {
                         auto cell = weakCell.lock();
                         // The checks are made when the alert is dismissed, not when the failure
                         // arrives: in between, the cell may have been given another kind or the
                         // kind flipped again.
                         if (!holdsKind(cell)) return;
                         auto screen = weakScreen.lock();
                         if (screen && !screen->isLatestFlip(kindId, flip)) return;
                         // Puts back the opposite of what was asked: a failed "1" turns the switch
                         // off, a failed "0" turns it on. The stored rows need no undoing, since
                         // only an accepted change is written to them.
                         if (auto toggle = cell->notifitionSwitch()) toggle->setOn(state != "1");
                     }});
                screen->present(alert, true);
            });
}

// ---- screen -------------------------------------------------------------------------

void NotificationViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("新消息通知");
    setVariableHeightRows(false);
    // 46 is also the frame height both nibs give their cells and labels, so the two places have to
    // agree.
    tableView()->setRowHeight(46);
    setDataSource(std::make_shared<NotificationDataSource>(weak_from_this()));
    auto footer = ui::make<ui::View>(ui::Rect{});
    footer->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    tableView()->setTableFooterView(footer);
}

void NotificationViewController::registerCell() {
    // These names have to equal the "cellClass" values written by the data source and the names
    // used in registerNotificationNibs().
    tableView()->registerNib("NotificationCell", "NotificationCell");
    tableView()->registerNib("NotificationStateCell", "NotificationStateCell");
}

std::shared_ptr<BaseTableViewDelegate> NotificationViewController::createDelegate() {
    return std::make_shared<NotificationDelegate>(weak_from_this());
}

void NotificationViewController::kindDidChange(const std::string& kindId, const std::string& state) {
    auto ds = std::dynamic_pointer_cast<NotificationDataSource>(dataSource());
    if (!ds) return;
    for (auto& section : ds->items()) {
        for (auto& row : section) {
            // The system-state row carries no "Id" and is passed over. The state is stored as text
            // even if the server sent a number; isOff() reads both.
            if (row.is_object() && json::member(row, "Id") && json::getString(row, "Id") == kindId)
                row["Enable"] = state;
        }
    }
}

std::uint64_t NotificationViewController::beginFlip(const std::string& kindId) {
    // One counter serves all kinds and is raised before use, so numbers start at 1 and don't
    // repeat on this screen. If kind A flips, then B, then A again, they get 1, 2 and 3; an answer
    // for A's flip 1 is then outdated, while 3 is the latest.
    return flips_[kindId] = ++nextFlip_;
}

bool NotificationViewController::isLatestFlip(const std::string& kindId, std::uint64_t flip) const {
    auto it = flips_.find(kindId);
    // A kind that was never flipped has nothing to outrank the answer, so it counts as the latest.
    return it == flips_.end() || it->second == flip;
}

void registerNotificationNibs() {
    ui::Nib::registerNib("NotificationCell",
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             auto cell = ui::make<NotificationCell>();
                             cell->setFrame({0, 0, width, 46});
                             cell->setBackgroundColor(ui::Color::white());
                             auto title = ui::make<ui::Label>(ui::Rect{15, 0, width - 100, 46});
                             title->setFont(gfx::Font::systemFont(15));
                             title->setTextColor(ui::Color::fromHex(color333333));
                             // Leaves 15 points at the right edge (width - 66 + 51 = width - 15)
                             // and centres the switch in the row: (46 - 31) / 2 = 7.5.
                             auto toggle = ui::make<ui::Switch>(ui::Rect{width - 66, 7.5, 51, 31});
                             cell->contentView()->addSubview(title);
                             cell->contentView()->addSubview(toggle);
                             // The cell keeps its outlets as weak pointers, so once this function
                             // returns, only the content view's hold on the subviews keeps them
                             // alive.
                             nib.connect(*cell, "titleLabel", title);
                             nib.connect(*cell, "notifitionSwitch", toggle);
                             // The cell owns the switch through its content view. A strong pointer
                             // to the cell in the switch's action would close a cycle, and neither
                             // would be freed.
                             std::weak_ptr<NotificationCell> weak = cell;
                             toggle->addTarget(
                                 weak,
                                 [weak](ui::Control&) {
                                     if (auto self = weak.lock()) self->switchClick();
                                 },
                                 ui::ControlEvent::ValueChanged);
                             return {cell};
                         });
    ui::Nib::registerNib("NotificationStateCell",
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             const double width = screenWidth();
                             auto cell = ui::make<NotificationStateCell>();
                             cell->setFrame({0, 0, width, 46});
                             cell->setBackgroundColor(ui::Color::white());
                             auto title = ui::make<ui::Label>(ui::Rect{15, 0, width - 120, 46});
                             title->setFont(gfx::Font::systemFont(15));
                             // Ends 15 points from the right edge, like the switch in the other
                             // cell: at width 320 it spans 205 to 305. The text colour is left to
                             // setInfo().
                             auto state = ui::make<ui::Label>(ui::Rect{width - 115, 0, 100, 46});
                             state->setFont(gfx::Font::systemFont(15));
                             state->setTextAlignment(gfx::TextAlignment::Right);
                             cell->contentView()->addSubview(title);
                             cell->contentView()->addSubview(state);
                             nib.connect(*cell, "titleLabel", title);
                             nib.connect(*cell, "nameLable", state);
                             return {cell};
                         });
}
