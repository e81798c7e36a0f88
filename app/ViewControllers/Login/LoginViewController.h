// The sign-in screen of the "Login" storyboard (scene "LoginView"): sign-in by phone
// and SMS code (the default), by phone and password, or, for a signed-in member,
// binding a new phone number. It validates the form, asks for the code and runs the
// 60 s resend countdown, encrypts the password, sends the request and on success
// stores the member and routes on (tab bar, child form or profile form), or returns
// to the account page after a binding. Request closures and the countdown hold the
// screen weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "Reusable/ApiResult.h"
#include "Reusable/Base/BaseStaticTableViewController.h"
#include "Reusable/User.h"
#include "ViewControllers/Login/CountdownLabel.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

enum class LoginType : int { Code = 0, Password = 1, Modify = 2 };

inline constexpr const char* kLoginStoryboard = "Login";
inline constexpr const char* kLoginViewScene = "LoginView";
inline constexpr const char* kProvisionScene = "ProvisionView";
inline constexpr const char* kShowProvisionSegue = "showProvision";
inline constexpr const char* kNoNetworkMessage = "无法连接到网络，请稍后重试";
// An accepted answer that carries no member token: the server answered, so the network is fine.
inline constexpr const char* kSignInFailedMessage = "登录失败，请稍后重试";
inline constexpr const char* kBindingFailedMessage = "绑定失败，请稍后重试";
inline constexpr const char* kChangePasswordSuccessNotification = "CHANGE_PWD_SUCCESS";

class LoginViewController : public BaseStaticTableViewController {
public:
    static constexpr std::int64_t MAX_PHONE_LENGTH = 11;
    static constexpr std::int64_t MAX_CODE_LENGTH = 6;
    static constexpr double kCountdownSeconds = 60;
    static constexpr double kCodeButtonWidth = 121;
    static constexpr const char* kCodeIdleText = "获取验证码";
    static constexpr const char* kCodeIdleColor = "1c779a";
    static constexpr const char* kDoneEnabledColor = "FBBD00";

    LoginViewController();
    ~LoginViewController() override;
    std::string className() const override { return "LoginViewController"; }

    // Set before the view loads; the screen itself only toggles Code and Password.
    LoginType type = LoginType::Code;
    // The running (or last) resend countdown; none before the first code was sent.
    std::shared_ptr<CountdownLabel> timeLabel;

    std::shared_ptr<ui::Button> changeBtn() const { return changeBtn_.lock(); }
    double btnWith() const { return btnWith_; }
    std::shared_ptr<ui::TextField> codeField() const { return codeField_.lock(); }
    std::shared_ptr<ui::TextField> phoneField() const { return phoneField_.lock(); }
    std::shared_ptr<ui::Button> codeBtn() const { return codeBtn_.lock(); }
    std::shared_ptr<ui::Label> codeLabel() const { return codeLabel_.lock(); }
    std::shared_ptr<ui::Label> tipLabel() const { return tipLabel_.lock(); }
    std::shared_ptr<ui::Button> protocolBtn() const { return protocolBtn_.lock(); }
    std::shared_ptr<ui::Button> doneBtn() const { return doneBtn_.lock(); }

    void viewDidLoad() override;

    // Actions (wired to the controls).
    void changeTypeDidTap(ui::Button& sender);
    void textFieldDidChanged(ui::TextField& sender);
    void resendCode();
    void loginDidTap();

    // The completions of the three requests (the screen still showing).
    void codeSignInSucceeded(const ApiResult& answer);
    void passwordSignInSucceeded(const ApiResult& answer);
    void bindingSucceeded(const ApiResult& answer);

private:
    void buildForm();
    // Takes this screen off `nav` beneath the screen just pushed over it.
    void leaveStackBeneath(ui::NavigationController& nav);
    void setDoneEnabled(bool enabled);
    void setBtnWith(double width);
    void startCountdown();
    void showProvision();
    std::string phoneText() const;
    std::string phoneDigits() const;
    // The member of a sign-in or binding answer; none (and an alert) without a token.
    // The member of an accepted answer; none (and `failure` shown) when it carries no token.
    std::optional<User> memberOf(const ApiResult& answer, const char* failure);
    // The member and, as typed, the last phone.
    void storeMember(const User& member);
    void signedIn(const ApiResult& answer, bool byPassword);
    // Sends a sign-in or binding request; from then on loginDidTap sends no other, unless this
    // one failed or was refused.
    void send(const std::shared_ptr<class APIRequest>& request, std::optional<std::string> loadingText,
              void (LoginViewController::*onSuccess)(const ApiResult&));

    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    double btnWith_ = kCodeButtonWidth;
    std::weak_ptr<ui::Button> changeBtn_;
    std::weak_ptr<ui::TextField> codeField_;
    std::weak_ptr<ui::TextField> phoneField_;
    std::weak_ptr<ui::Button> codeBtn_;
    std::weak_ptr<ui::Label> codeLabel_;
    std::weak_ptr<ui::Label> tipLabel_;
    std::weak_ptr<ui::Button> protocolBtn_;
    std::weak_ptr<ui::Button> doneBtn_;
    bool submitting_ = false;
};

// Shows a request failure: the server's message, else the no-network sentence, under an empty title.
void showRequestFailure(const APIError& error);
