/*
 * Builds the phone and code form in code and runs its three modes through one path. A tap on the
 * done button goes from loginDidTap through send to the mode's success method, which gets the
 * member from memberOf, stores it and leaves the screen. The mode in `type` decides how the second
 * field behaves, which request is sent and which success method gets the answer. `submitting_`
 * spans the whole path: send sets it, and a failed request or an answer without a token clears it.
 * Asking for a code is a separate path that ends in startCountdown.
 */
#include "ViewControllers/Login/LoginViewController.h"

#include <algorithm>
#include <cmath>

#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/User.h"
#include "ViewControllers/Login/ProvisionViewController.h"
#include "ViewControllers/Login/SignInDestinations.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kLoadingText = "加载中";
constexpr const char* kCountdownText = "here秒后重发";
constexpr const char* kPromptTitle = "提示";
constexpr const char* kSignInTitle = "登录";

// The event is dropped when there is no shared analytics object, so callers need no check of their
// own.
void usageEvent(const char* name) {
    if (auto analytics = services::Analytics::shared()) analytics->event(name);
}

// Removes '-' and nothing else: "138-0013-8000" becomes "13800138000", while a space would stay.
std::string withoutDashes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

// The link's text starts where the rows' texts start: the button is as wide as its title.
void fitToTitle(ui::Button& button) {
    // Call it again after every title change, since the width is taken from the current title.
    // Rounding up, say 69.2 to 70, keeps the frame from being narrower than the text.
    auto frame = button.frame();
    frame.size.width = std::ceil(button.titleLabel()->sizeThatFits({0, 0}).width);
    button.setFrame(frame);
}

// A missing nickname and one made of whitespace both count as none, which sends the member on to
// the profile or child form in signedIn.
bool hasNickname(const User& member) {
    return member.userNick && !fnd::text::trimmingWhitespace(*member.userNick).empty();
}

}  // namespace

void showRequestFailure(const APIError& error) {
    ToolUntil::showAlert("", memberMessage(error, kNoNetworkMessage));
}

LoginViewController::LoginViewController() : BaseStaticTableViewController(ui::TableViewStyle::Plain) {}

LoginViewController::~LoginViewController() {
    VLOG_DEBUG("LoginViewController deinit");
}

void LoginViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    // Has to come before the lines below: they use the controls through weak references without a
    // null check, and buildForm is what creates them.
    buildForm();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default, false);
    auto phone = phoneField();
    phone->setText(AppSession::sharedInstance().LasetPhone().value_or(""));
    phone->becomeFirstResponder();
    ui::Application::shared().setStatusBarHidden(false, false);
    // The mode is read once here. Binding has no password variant and no sign-up, so the mode
    // switch, the registration hint and the privacy link are hidden.
    if (type == LoginType::Modify) {
        doneBtn()->setTitle("提交");
        changeBtn()->setHidden(true);
        tipLabel()->setHidden(true);
        protocolBtn()->setHidden(true);
        setTitle("绑定新手机号码");
    } else {
        setTitle(kSignInTitle);
    }
}

// The view tree owns the controls and the members keep weak references, so the accessors return
// null once a control is gone. The two rows go into `rows_`, everything below them into the
// table's footer.
void LoginViewController::buildForm() {
    auto table = tableView();
    const double width = screenWidth();
    auto weak = weakFrom(this);

    auto phoneCell = rows_->addRow(50);
    auto phone = ui::make<ui::TextField>(ui::Rect{15, 0, width - 30, 50});
    phone->setPlaceholder("请输入手机号码");
    phone->keyboardType = ui::KeyboardType::PhonePad;
    phone->setAccessibilityIdentifier("login.phone");
    phoneCell->contentView()->addSubview(phone);
    phoneField_ = phone;

    auto codeCell = rows_->addRow(50);
    // The code field and its button share the row. With a width of 375 and a button of 121, the
    // field runs from 15 to 229 and the button from 239 to 360, a gap of 10. setBtnWith repeats
    // this arithmetic, so change both together.
    auto code = ui::make<ui::TextField>(ui::Rect{15, 0, width - 40 - btnWith_, 50});
    code->setPlaceholder("验证码");
    code->keyboardType = ui::KeyboardType::NumberPad;
    code->setAccessibilityIdentifier("login.code");
    codeCell->contentView()->addSubview(code);
    codeField_ = code;

    auto codeButton = ui::Button::make();
    codeButton->setFrame({width - 15 - btnWith_, 8, btnWith_, 34});
    codeButton->setAccessibilityIdentifier("login.codeButton");
    auto codeText = ui::make<ui::Label>(ui::Rect{0, 0, btnWith_, 34});
    codeText->setText(kCodeIdleText);
    codeText->setTextColor(ui::Color::fromHex(kCodeIdleColor));
    // The label ends where the fields' right margin is, whatever it reads.
    codeText->setTextAlignment(gfx::TextAlignment::Right);
    // The label covers the whole button; with interaction off, the touch goes to the button below
    // it.
    codeText->setUserInteractionEnabled(false);
    codeButton->addSubview(codeText);
    codeCell->contentView()->addSubview(codeButton);
    codeBtn_ = codeButton;
    codeLabel_ = codeText;

    auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 200});
    auto done = ui::Button::make();
    done->setFrame({15, 20, width - 30, 44});
    done->setTitle("登录");
    done->setAccessibilityIdentifier("login.done");
    footer->addSubview(done);
    doneBtn_ = done;
    // The code field starts empty even when the phone is filled in later, so the button starts
    // disabled and textFieldDidChanged enables it.
    setDoneEnabled(false);

    auto change = ui::Button::make();
    change->setFrame({15, 74, 120, 30});
    change->setTitle("用密码登录");
    change->setTitleColor(ui::Color::fromHex(kCodeIdleColor));
    change->setAccessibilityIdentifier("login.change");
    fitToTitle(*change);
    footer->addSubview(change);
    changeBtn_ = change;

    auto tip = ui::make<ui::Label>(ui::Rect{15, 110, width - 30, 20});
    tip->setText("未注册的手机号验证后将自动注册");
    tip->setTextColor(ui::Color::fromHex("808080"));
    tip->setFont(gfx::Font::systemFont(13));
    footer->addSubview(tip);
    tipLabel_ = tip;

    auto provision = ui::Button::make();
    provision->setFrame({15, 140, width - 30, 30});
    provision->setTitle("《隐私政策》");
    provision->setTitleColor(ui::Color::fromHex(kCodeIdleColor));
    provision->setAccessibilityIdentifier("login.protocol");
    footer->addSubview(provision);
    protocolBtn_ = provision;

    table->setTableFooterView(footer);
    table->setDataSource(rows_);
    table->setDelegate(rows_);

    // Both fields report to one handler, which tells them apart by the sender's address.
    for (const auto& field : {phone, code}) {
        field->addTarget(this, &LoginViewController::textFieldDidChanged, ui::ControlEvent::EditingChanged);
    }
    codeButton->addTarget(this, &LoginViewController::resendCode, ui::ControlEvent::TouchUpInside);
    done->addTarget(this, &LoginViewController::loginDidTap, ui::ControlEvent::TouchUpInside);
    change->addTarget(this, &LoginViewController::changeTypeDidTap, ui::ControlEvent::TouchUpInside);
    provision->addTarget(this, &LoginViewController::showProvision, ui::ControlEvent::TouchUpInside);
    insetBelowBars(*this, *table);
    // Comes last, when the rows, data source, delegate and insets are in place.
    table->reloadData();
}

// Colour and enabled state change together here, so set the state through this method; a direct
// setEnabled would leave the old colour.
void LoginViewController::setDoneEnabled(bool enabled) {
    auto done = doneBtn();
    if (!done) return;
    done->setBackgroundColor(enabled ? ui::Color::fromHex(kDoneEnabledColor) : ui::Color::lightGray());
    done->setEnabled(enabled);
}

// Reflows the code row for a new button width. Width 0, used in password mode, gives the field the
// full screen less 40; 121 makes room for the button again. The stored width is updated even if
// the controls are gone.
void LoginViewController::setBtnWith(double width) {
    btnWith_ = width;
    const double screen = screenWidth();
    if (auto button = codeBtn()) {
        auto frame = button->frame();
        frame.origin.x = screen - 15 - width;
        frame.size.width = width;
        button->setFrame(frame);
    }
    if (auto field = codeField()) {
        auto frame = field->frame();
        frame.size.width = screen - 40 - width;
        field->setFrame(frame);
    }
}

std::string LoginViewController::phoneText() const {
    auto phone = phoneField();
    return phone ? phone->text() : std::string();
}

// Requests send this form, while the session and the account info keep phoneText as typed, dashes
// included.
std::string LoginViewController::phoneDigits() const {
    return withoutDashes(phoneText());
}

// Toggles between code and password; binding mode has no toggle and returns at once. A running
// countdown is left alone, so on return to code mode the button still shows the time left and
// stays disabled until zero.
void LoginViewController::changeTypeDidTap(ui::Button& sender) {
    auto code = codeField();
    if (type == LoginType::Modify || !code) return;
    // Taken before `type` is overwritten, because every line below depends on the direction of the
    // switch.
    const bool toCode = type == LoginType::Password;
    type = toCode ? LoginType::Code : LoginType::Password;
    code->resignFirstResponder();
    sender.setTitle(toCode ? "用密码登录" : "用验证码登录");
    fitToTitle(sender);
    if (auto button = codeBtn()) button->setHidden(!toCode);
    setBtnWith(toCode ? kCodeButtonWidth : 0);
    code->setPlaceholder(toCode ? "验证码" : "密码");
    code->setSecureTextEntry(!toCode);
    // A typed code is no password and the reverse, so the text is discarded, and with an empty
    // field the done button has to be disabled too.
    code->setText("");
    code->keyboardType = toCode ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default;
    setDoneEnabled(false);
}

void LoginViewController::textFieldDidChanged(ui::TextField& sender) {
    if (sender.markedTextRange()) return;  // an input method is still composing
    auto phone = phoneField();
    auto code = codeField();
    if (!phone || !code) return;
    const std::string digits = phoneDigits();
    // Judged on the digits, so a phone field holding just "-" keeps the button disabled. The
    // trimming below never empties a field, so this result still holds afterwards.
    setDoneEnabled(!digits.empty() && !code->text().empty());
    if (&sender == phone.get() && fnd::text::graphemeCount(digits) > MAX_PHONE_LENGTH) {
        const std::string text = phone->text();
        // The limit applies to digits, so dashes are added to the allowed length. "138-0013-80001"
        // has 12 digits and 2 dashes; cutting it to 11 + 2 = 13 characters gives "138-0013-8000",
        // which has 11 digits.
        const auto dashes = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '-'));
        phone->setText(fnd::text::graphemePrefix(text, MAX_PHONE_LENGTH + dashes));
    }
    // Passwords share this field but have no length limit here; only codes are cut to 6.
    if (&sender == code.get() && type != LoginType::Password &&
        fnd::text::graphemeCount(code->text()) > MAX_CODE_LENGTH) {
        code->setText(fnd::text::graphemePrefix(code->text(), MAX_CODE_LENGTH));
    }
}

// The event is logged before the checks, so it counts taps, including those refused below, and not
// codes sent.
void LoginViewController::resendCode() {
    usageEvent("Login_Send_Code");
    if (phoneText().empty()) {
        ToolUntil::showAlert(kPromptTitle, "请输入手机号码");
        if (auto phone = phoneField()) phone->becomeFirstResponder();
        return;
    }
    // Compares the text as typed, because storeMember saves the phone in that form too.
    if (type == LoginType::Modify && AppSession::sharedInstance().LasetPhone() == phoneText()) {
        ToolUntil::showAlert(kPromptTitle, "你已绑定该号码");
        return;
    }
    json::Value parameters{{"mobile", phoneDigits()}, {"type", type == LoginType::Modify ? 4 : 1}};
    auto weak = weakFrom(this);
    API::Passport::User::sendMobileCode(std::move(parameters))
        ->withHUD(kLoadingText)
        ->perform(
            [weak](const ApiResult&) {
                // The countdown starts on success, so after a failed request the button stays
                // usable for another try.
                if (auto self = weak.lock()) self->startCountdown();
            },
            [weak](const APIError& error) {
                // The screen is locked just to learn whether it still exists; once it is gone, the
                // failure is not shown.
                if (weak.lock()) showRequestFailure(error);
            });
}

// Disables the code button until the end handler enables it again. Each run makes a new
// CountdownLabel, since the total time is fixed at construction.
void LoginViewController::startCountdown() {
    if (auto button = codeBtn()) button->setEnabled(false);
    auto label = codeLabel();
    // Cancelling skips the old end handler, which would otherwise enable the button and reset the
    // text in the middle of the new countdown.
    if (timeLabel) timeLabel->cancel();
    timeLabel = std::make_shared<CountdownLabel>(label, kCountdownSeconds);
    // Set before start, which writes the first text at once: with 60 seconds left "here秒后重发" reads
    // "60秒后重发". The text uses the default marker, so setMarker isn't needed.
    timeLabel->setText(kCountdownText);
    timeLabel->setTimeFormat("ss");
    // The screen owns the countdown and the countdown owns this handler, so a strong capture would
    // be a cycle that keeps all of them alive.
    auto weak = weakFrom(this);
    timeLabel->setEndHandler([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto text = self->codeLabel()) {
            text->setText(kCodeIdleText);
            text->setTextColor(ui::Color::fromHex(kCodeIdleColor));
        }
        if (auto button = self->codeBtn()) button->setEnabled(true);
    });
    if (label) label->setTextColor(ui::Color::gray());
    timeLabel->start();
}

// Ends editing, checks both fields, then picks the request by mode and pairs it with the method
// that handles its success. Each early return happens before send, so `submitting_` stays false
// and the next tap works.
void LoginViewController::loginDidTap() {
    // A second tap (a double click) sends nothing while the first one's request is on its way,
    // nor once it signed in and the screen is on its way out; a refusal lets the member try again.
    if (submitting_) return;
    auto phone = phoneField();
    auto code = codeField();
    if (!phone || !code) return;
    phone->resignFirstResponder();
    code->resignFirstResponder();
    if (phone->text().empty()) {
        ToolUntil::showAlert(kPromptTitle, "请输入手机号码");
        phone->becomeFirstResponder();
        return;
    }
    if (code->text().empty()) {
        ToolUntil::showAlert(kPromptTitle, type == LoginType::Password ? "请输入密码" : "请输入验证码");
        phone->becomeFirstResponder();
        return;
    }
    switch (type) {
        case LoginType::Code:
            usageEvent("Login_Button_Click");
            send(API::Passport::User::loginByCode({{"mobile", phoneDigits()}, {"code", code->text()}}),
                 kLoadingText, &LoginViewController::codeSignInSucceeded);
            break;
        case LoginType::Password: {
            // The password is encrypted before anything is logged or sent; if that fails, the
            // member sees the error and no request goes out.
            auto pwd = ToolUntil::encryptPassword(code->text());
            if (!pwd.ok()) {
                ToolUntil::showAlert("", pwd.error().message);
                return;
            }
            usageEvent("Login_Button_Click");
            send(API::Passport::User::login({{"mobile", phoneDigits()}, {"pwd", pwd.value()}}), kLoadingText,
                 &LoginViewController::passwordSignInSucceeded);
            break;
        }
        case LoginType::Modify:
            send(API::Passport::User::modifyMobile({{"mobile", phoneDigits()}, {"code", code->text()}}),
                 std::nullopt, &LoginViewController::bindingSucceeded);
            break;
    }
}

void LoginViewController::send(const std::shared_ptr<APIRequest>& request,
                               std::optional<std::string> loadingText,
                               void (LoginViewController::*onSuccess)(const ApiResult&)) {
    auto weak = weakFrom(this);
    // Set before perform, so that a failure reported straight away clears it and isn't overwritten
    // afterwards. Success doesn't clear it: the screen is expected to be left, and memberOf clears
    // it for an answer without a token.
    submitting_ = true;
    request->withHUD(std::move(loadingText))
        ->perform(
            [weak, onSuccess](const ApiResult& answer) {
                // If the screen is gone by now the answer is ignored, so no member is stored
                // either.
                if (auto self = weak.lock()) ((*self).*onSuccess)(answer);
            },
            [weak](const APIError& error) {
                auto self = weak.lock();
                if (!self) return;
                self->submitting_ = false;
                showRequestFailure(error);
            });
}

std::optional<User> LoginViewController::memberOf(const ApiResult& answer, const char* failure) {
    auto member = User::initWithJson(answer.result);
    // A member without a token would look signed in to nobody: every later request
    // would be refused. Treat such an answer as the failure it is.
    if (!member.auth || member.auth->empty()) {
        // send leaves the flag set on success, so it has to be cleared here or the member could
        // not try again.
        submitting_ = false;
        VLOG_ERROR("sign-in answer without a member token");
        ToolUntil::showAlert("", failure);
        return std::nullopt;
    }
    return member;
}

// The phone saved here fills the phone field the next time viewDidLoad runs.
void LoginViewController::storeMember(const User& member) {
    auto& session = AppSession::sharedInstance();
    session.setLasetPhone(phoneText());
    session.setUser(member);
}

// Stores the member first, then picks the next screen: a nickname leads to "main", a code sign-in
// with SkipAddBaby 1 to the profile form, and the rest to the add-a-child form. A password sign-in
// without a nickname therefore never reaches the profile form from here.
void LoginViewController::signedIn(const ApiResult& answer, bool byPassword) {
    auto member = memberOf(answer, kSignInFailedMessage);
    if (!member) return;
    usageEvent("Login_Succ");
    view()->endEditing(true);
    storeMember(*member);
    // A member without an id is passed on as 0.
    DataBaseManager::sharedInstance().memberSignedIn(member->userId.value_or(0));
    auto& destinations = SignInDestinations::current();
    if (hasNickname(*member)) {
        if (destinations.refreshLastSender) destinations.refreshLastSender();
        ui::Router::shared().open("main");
        return;
    }
    // Only the code sign-in answer says whether the member skipped adding a child.
    if (!byPassword && json::getInt64(answer.result, "SkipAddBaby") == 1) {
        if (auto nav = navigationController()) {
            nav->pushViewController(std::make_shared<NProfileViewController>(), true);
            leaveStackBeneath(*nav);
        }
        return;
    }
    if (!destinations.makeAddBabyScreen) {
        VLOG_WARN("no add-a-child form installed");
        return;
    }
    // 0: the sign-up form that offers skipping; 1: the in-app form.
    auto nav = navigationController();
    if (auto form = destinations.makeAddBabyScreen(byPassword ? 1 : 0, 0)) {
        // The router pushes the form, not `nav` itself; leaveStackBeneath then changes `nav` only
        // if something now lies above this screen in it.
        ui::Router::shared().pushViewController(form, true);
        if (nav) leaveStackBeneath(*nav);
    }
}

void LoginViewController::leaveStackBeneath(ui::NavigationController& nav) {
    // The member is signed in: going back from the next step must not show this screen again
    // as if not. Off the stack, the way back is the launch screen's, which leads on again.
    auto keep = shared_from_this();  // the stack may hold the last reference
    auto stack = nav.viewControllers();
    auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    // Acts only when this screen is in the stack with another above it: [A, this, form] becomes
    // [A, form]. As the top entry it stays, since removing it would take away the screen being
    // shown.
    if (self == stack.end() || self + 1 == stack.end()) return;
    stack.erase(self);
    // `stack` is a copy, so the removal takes effect here; it isn't animated because the screen in
    // view stays the same.
    nav.setViewControllers(std::move(stack), false);
}

void LoginViewController::codeSignInSucceeded(const ApiResult& answer) {
    signedIn(answer, false);
}

void LoginViewController::passwordSignInSucceeded(const ApiResult& answer) {
    signedIn(answer, true);
}

// Unlike signedIn it routes nowhere new: it updates the session and goes back to the previous
// screen.
void LoginViewController::bindingSucceeded(const ApiResult& answer) {
    auto member = memberOf(answer, kBindingFailedMessage);
    if (!member) return;
    storeMember(*member);
    view()->endEditing(true);
    auto& session = AppSession::sharedInstance();
    // The cached account info is changed in place so that it shows the new number; if it is absent
    // or not a JSON object, it is left alone.
    if (session.accountInfo && session.accountInfo->is_object())
        (*session.accountInfo)["Mobile"] = phoneText();
    // Posted after the session and account info are updated, so that observers reading them find
    // the new number.
    fnd::NotificationCenter::defaultCenter().post(kChangePasswordSuccessNotification);
    if (auto nav = navigationController()) nav->popViewController(true);
}

void LoginViewController::showProvision() {
    // The segue is tried first. If the storyboard isn't registered or the segue fails, the same
    // page is pushed by hand, with its title set here because the scene's factory didn't run.
    if (auto board = ui::Storyboard::named(kLoginStoryboard); board.ok()) {
        if (board.value()->perform(*this, kShowProvisionSegue, nullptr).ok()) return;
    }
    if (auto nav = navigationController()) {
        auto page = std::make_shared<ProvisionViewController>();
        page->setTitle(kProvisionTitle);
        nav->pushViewController(page, true);
    }
}
