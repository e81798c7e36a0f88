/*
 * Puts a name through three checks: an edit from the emoji keyboard is refused before the text
 * changes, the text is cleaned after an edit, and the done tap judges the whole name before
 * sending it. `type` picks the title, the prefilled text, the request and what is updated on
 * success, so it and `babyInfo` have to be set before the view loads. The field and the button are
 * held weakly, so they are checked for null when fetched again. The local copies of the name
 * change only in the success handler; a failure shows an alert and leaves them alone.
 */
#include "ViewControllers/User/NameSetViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/NSMutableDictionary+Velmor.h"
#include "ViewControllers/User/BarTextButton.h"
#include "ViewControllers/User/ProfileRules.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kNetworkMessage = "无法连接到网络，请稍后重试";

std::string failureMessage(const APIError& failure) {
    return memberMessage(failure, kNetworkMessage);
}

}  // namespace

void NameSetViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle(type == 1 ? "小孩的名字" : "昵称");
    const double width = screenWidth();
    auto row = rows_->addRow(48);
    row->setBackgroundColor(ui::Color::white());
    auto field = ui::make<ui::TextField>(ui::Rect{15, 0, width - 30, 48});
    field->setAccessibilityIdentifier("nameSet.field");
    field->setFont(gfx::Font::systemFont(15));
    field->setPlaceholder(type == 1 ? "小孩的名字" : "您的名字");
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    row->contentView()->addSubview(field);
    nameField_ = field;
    // shared_from_this() needs a shared_ptr that already owns the controller, so this wiring can't
    // move into the constructor.
    field->setDelegate(std::static_pointer_cast<NameSetViewController>(shared_from_this()));
    field->addTarget(this, &NameSetViewController::textFieldDidChanged, ui::ControlEvent::EditingChanged);

    auto done = setRightBarTextButton(*this, "完成", "nameSet.done", &NameSetViewController::doneTapped);
    doneButton_ = done;

    rows_->headerHeight = [](std::int64_t) -> std::optional<double> { return 15; };
    showRows(rows_, *this, *tableView());

    // With no `babyInfo` or `userInfo` the field starts empty, and the check that ends this method
    // then disables the done button.
    if (type == 1) {
        field->setText(babyInfo ? json::getString(*babyInfo, "Name") : std::string());
    } else {
        const auto& info = AppSession::sharedInstance().userInfo;
        field->setText(info ? json::getString(*info, "UserNick") : std::string());
    }
    // Focus needs the field in a window: at once when the screen shows.
    field->becomeFirstResponder();
    // Only a blank name is caught here. A single character leaves the button enabled and is
    // refused at the tap.
    if (profile::isBlank(field->text())) done->setEnabled(false);
}

bool NameSetViewController::textFieldShouldChangeCharacters(ui::TextField& field, gfx::Range,
                                                            const std::string& replacement) {
    if (!field.isFirstResponder()) return true;
    // Deletions arrive as an empty replacement and have to pass even while the emoji keyboard is
    // up.
    if (replacement.empty()) return true;
    auto mode = field.textInputMode();
    // This looks at the keyboard, not at the text. An emoji that comes in another way, such as a
    // paste, gets past here and is left to cleanedName() in textFieldDidChanged().
    if (mode && mode->primaryLanguage == "emoji") {
        if (auto window = ui::Application::shared().keyWindow())
            ui::Hud::flash(window, "不支持输入Emoji表情符号", 0.3);
        return false;
    }
    return true;
}

void NameSetViewController::textFieldDidChanged(ui::TextField& field) {
    // Marked text is input still being composed. Thirteen pinyin letters may become three
    // characters, so cutting to the limit now would spoil the word; cleaning and the button's
    // state wait until the text is committed.
    if (field.markedTextRange()) return;
    const std::string text = field.text();
    if (!text.empty()) {
        const std::string cleaned = profile::cleanedName(text);
        if (cleaned != text) field.setText(cleaned);
    }
    updateDoneItem();
}

void NameSetViewController::updateDoneItem() {
    auto field = nameField();
    if (auto done = doneButton()) done->setEnabled(field && !profile::isBlank(field->text()));
}

void NameSetViewController::doneDidTap() {
    auto field = nameField();
    const std::string text = field ? field->text() : std::string();
    if (auto refusal = profile::nameRefusal(text, type == 1)) {
        ToolUntil::showAlert(std::string(), *refusal);
        return;
    }
    std::shared_ptr<APIRequest> request;
    if (type == 1) {
        const json::Value row = babyInfo.value_or(json::Value::object());
        request =
            API::Center::Baby::modifyBabyName({{"babyid", json::getInt64(row, "BabyId")}, {"name", text}});
    } else {
        request = API::Center::User::modifyUserNick({{"name", text}});
    }
    request->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this), text, type = type](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                auto& center = fnd::NotificationCenter::defaultCenter();
                if (type == 1) {
                    // `self` is a shared_ptr, so the controller outlives its own pop and the lines
                    // below can still use it.
                    if (auto nav = self->navigationController()) nav->popViewController(true);
                    json::Value row = self->babyInfo.value_or(json::Value::object());
                    row["Name"] = text;
                    self->babyInfo = row;
                    center.post(kBabyChangeNotification,
                                std::make_shared<json::Value>(fromJSONDictionary(row)));
                    center.post(kUserChangeNotification);
                    return;
                }
                auto& session = AppSession::sharedInstance();
                if (session.userInfo) (*session.userInfo)["UserNick"] = text;
                // The nickname is kept both in `userInfo` and in the member object. Both take it
                // before the notification is posted, so an observer that reads either one finds
                // the new name.
                if (auto member = session.user()) {
                    member->userNick = text;
                    session.setUser(member);
                }
                if (auto nav = self->navigationController()) nav->popViewController(true);
                center.post(kUserChangeNotification);
            },
            [](const APIError& failure) { ToolUntil::showAlert(std::string(), failureMessage(failure)); });
}
