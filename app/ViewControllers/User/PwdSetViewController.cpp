#include "ViewControllers/User/PwdSetViewController.h"

#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/User.h"
#include "ViewControllers/Login/LoginViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "log/Log.h"
#include "ui/NavigationController.h"

namespace {
bool isBlank(const std::string& text) {
    return fnd::text::trimmingWhitespaceAndNewlines(text).empty();
}
}  // namespace

void PwdSetViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("设置密码");
    const double width = screenWidth();
    auto weak = weakFrom(this);
    auto makeField = [&](const char* placeholder, const char* id) {
        auto cell = rows_->addRow(50);
        auto field = ui::make<ui::TextField>(ui::Rect{15, 0, width - 30, 50});
        field->setPlaceholder(placeholder);
        field->setSecureTextEntry(true);
        field->setAccessibilityIdentifier(id);
        field->addTarget(this, &PwdSetViewController::textFieldDidChanged, ui::ControlEvent::EditingChanged);
        cell->contentView()->addSubview(field);
        return field;
    };
    auto pwd = makeField("请输入新密码（6-16位）", "pwd.first");
    auto repeat = makeField("请再次输入新密码", "pwd.second");
    pwdField_ = pwd;
    rePwdField_ = repeat;

    auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 90});
    auto done = ui::Button::make();
    done->setFrame({15, 30, width - 30, 44});
    done->setTitle("完成");
    done->setBackgroundColor(ui::Color::fromHex(LoginViewController::kDoneEnabledColor));
    done->setAccessibilityIdentifier("pwd.done");
    done->addTarget(this, &PwdSetViewController::doneDidTap, ui::ControlEvent::TouchUpInside);
    footer->addSubview(done);
    doneButton_ = done;

    auto table = tableView();
    table->setTableFooterView(footer);
    table->setDataSource(rows_);
    table->setDelegate(rows_);
    insetBelowBars(*this, *table);
    table->reloadData();
    pwd->becomeFirstResponder();
}

void PwdSetViewController::textFieldDidChanged(ui::TextField& sender) {
    if (sender.markedTextRange()) return;  // an input method is still composing
    const std::string text = sender.text();
    if (fnd::text::graphemeCount(text) > MAX_LENGTH)
        sender.setText(fnd::text::graphemePrefix(text, MAX_LENGTH));
}

void PwdSetViewController::doneDidTap() {
    auto pwd = pwdField();
    auto repeat = rePwdField();
    if (!pwd || !repeat) return;
    const std::string first = pwd->text();
    const std::string second = repeat->text();
    const char* refusal = nullptr;
    if (isBlank(first)) {
        refusal = "请输入密码";
    } else if (isBlank(second)) {
        refusal = "请重复输入密码";
    } else if (fnd::text::graphemeCount(first) < kMinimumLength) {
        refusal = "不能少于6位";
    } else if (first != second) {
        refusal = "两次输入密码不一致";
    }
    if (refusal) {
        ToolUntil::showAlert("", refusal);
        return;
    }
    auto pwd1 = ToolUntil::encryptPassword(first);
    auto pwd2 = pwd1.ok() ? ToolUntil::encryptPassword(second) : pwd1;
    if (!pwd1.ok() || !pwd2.ok()) {
        ToolUntil::showAlert("", (pwd1.ok() ? pwd2 : pwd1).error().message);
        return;
    }
    auto weak = weakFrom(this);
    API::Passport::User::setPwd({{"pwd1", pwd1.value()}, {"pwd2", pwd2.value()}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak](const ApiResult& answer) {
                if (auto self = weak.lock()) self->succeeded(answer);
            },
            [weak](const APIError& error) {
                if (weak.lock()) showRequestFailure(error);
            });
}

void PwdSetViewController::succeeded(const ApiResult& answer) {
    auto& session = AppSession::sharedInstance();
    auto member = User::initWithJson(answer.result);
    // The password is set either way; an answer without a token must not sign the member out.
    if (member.auth && !member.auth->empty()) {
        session.setUser(member);
    } else {
        VLOG_WARN("password answer without a member token; the stored member stays");
    }
    if (session.accountInfo && session.accountInfo->is_object()) (*session.accountInfo)["Password"] = 1;
    fnd::NotificationCenter::defaultCenter().post(kChangePasswordSuccessNotification);
    if (auto nav = navigationController()) nav->popViewController(true);
}
