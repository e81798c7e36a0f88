/*
 * Tests the sign-in form in its three modes, code, password and binding a new number, from field
 * limits to where a member lands afterwards. Some tests type and tap through the driver and wait
 * for the test server; others call the screen's handlers directly to reach checks behind a
 * disabled button or to feed in hand-made answers. The results are read from AppSession, the
 * opened list, the navigation stack and the recorded analytics events. runUntil waits for the
 * server's answers, while advance moves countdowns and transitions on.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/RsaPublicKey.h"
#include "ViewControllers/Login/ProvisionViewController.h"
#include "ViewControllers/User/NProfileViewController.h"
#include "foundation/NotificationCenter.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Hud.h"

namespace {

// Background of the done button when both fields are filled; it is light gray otherwise.
const ui::Color kEnabled = ui::Color::fromHex("FBBD00");
// Text color of the code label once a countdown has ended; it is gray while the seconds run.
const ui::Color kIdle = ui::Color::fromHex("1c779a");

TEST_F(LoginTest, EntryFillsTheLastPhoneAndTheBindingModeChangesTheForm) {
    AppSession::sharedInstance().setLasetPhone("139-0000-0001");
    // Hidden beforehand, so that the later check proves the screen itself brings the status bar
    // back.
    ui::Application::shared().setStatusBarHidden(true);
    auto screen = showSignIn();
    EXPECT_EQ(screen->phoneField()->text(), "139-0000-0001");
    EXPECT_TRUE(screen->phoneField()->isFirstResponder());
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(screen->changeBtn()->isHidden());
    EXPECT_EQ(screen->codeLabel()->text(), "获取验证码");
    EXPECT_FALSE(screen->doneBtn()->isEnabled());

    auto binding = std::make_shared<LoginViewController>();
    // The mode is set before the push, so it is in place when the view is built and the title,
    // button text and hidden parts follow from it.
    binding->type = LoginType::Modify;
    nav->pushViewController(binding, false);
    window->layoutIfNeeded();
    EXPECT_EQ(binding->title(), "绑定新手机号码");
    EXPECT_EQ(binding->doneBtn()->currentTitle(), "提交");
    EXPECT_TRUE(binding->changeBtn()->isHidden());
    EXPECT_TRUE(binding->tipLabel()->isHidden());
    EXPECT_TRUE(binding->protocolBtn()->isHidden());
    EXPECT_EQ(binding->phoneField()->text(), "139-0000-0001");
}

// Validation happens before anything is sent.
TEST_F(LoginTest, EmptyFieldsAndTheBoundNumberAreRefusedWithTheirMessages) {
    // This stored number is what the binding mode compares with: the last row enters the same one
    // and is refused as already bound.
    AppSession::sharedInstance().setLasetPhone("13900000001");
    struct Case {
        LoginType mode;
        std::string phone, code;
        bool askForCode;  // the code button, else the done button
        std::string message;
    } cases[] = {
        {LoginType::Code, "", "", true, "请输入手机号码"},
        {LoginType::Code, "", "1", false, "请输入手机号码"},
        {LoginType::Code, "13900000009", "", false, "请输入验证码"},
        {LoginType::Password, "13900000009", "", false, "请输入密码"},
        {LoginType::Modify, "13900000009", "", false, "请输入验证码"},
        {LoginType::Modify, "13900000001", "", true, "你已绑定该号码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto screen = showSignIn();
        // Password mode is entered through its button, which also switches the form. Binding mode
        // is set on a screen already built, which is enough for the checks on the input.
        if (c.mode == LoginType::Password) screen->changeTypeDidTap(*screen->changeBtn());
        if (c.mode == LoginType::Modify) screen->type = LoginType::Modify;
        screen->phoneField()->setText(c.phone);
        screen->codeField()->setText(c.code);
        if (c.askForCode) {
            // The handlers are called directly, because the done button stays disabled while a
            // field is empty and a tap would not reach the check.
            screen->resendCode();
        } else {
            screen->loginDidTap();
        }
        // No waiting here: the refusal must show at once, since it needs no answer from the
        // server.
        auto alert = driver->visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "提示");
        EXPECT_EQ(alert->message(), c.message);
        dismissAlert();
        // The cases with a missing entry put the focus on the phone field, even when the code or
        // password is what is missing. The number already bound makes no such promise here.
        if (c.message != "你已绑定该号码") {
            EXPECT_TRUE(screen->phoneField()->isFirstResponder());
        }
    }
    drain();
    EXPECT_EQ(server->requestCount(), 0u);
    // The code button counts its tap before any check.
    const auto names = events();
    // Two rows press the code button, the empty phone and the bound number. Both are refused, and
    // both are counted.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Login_Send_Code"), 2);
}

// The phone field holds 11 digits, with or without dashes: "139000000012" loses its twelfth digit,
// and "139-0000-00012" is cut to "139-0000-0001". The code field stops at six. The done button
// needs text in both fields.
TEST_F(LoginTest, FieldsKeepTheirLimitsAndTheDoneButtonFollowsBothFields) {
    auto screen = showSignIn();
    auto phone = screen->phoneField();
    auto code = screen->codeField();
    typeInto(phone, "139000000012");
    EXPECT_EQ(phone->text(), "13900000001");
    phone->setText("");
    typeInto(phone, "139-0000-00012");
    EXPECT_EQ(phone->text(), "139-0000-0001");
    EXPECT_FALSE(screen->doneBtn()->isEnabled());

    typeInto(code, "1234567");
    EXPECT_EQ(code->text(), "123456");
    EXPECT_TRUE(screen->doneBtn()->isEnabled());
    EXPECT_EQ(screen->doneBtn()->backgroundColor(), kEnabled);
    // Six deletions empty the code field, which has had the focus since it was typed into, and the
    // button turns off again.
    ASSERT_TRUE(driver->deleteBackward(6).ok());
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    EXPECT_EQ(screen->doneBtn()->backgroundColor(), ui::Color::lightGray());

    // Composing text changes nothing until it is committed.
    code->setMarkedText("12345678", {8, 0});
    // Sent by hand during composition: eight marked digits stay as they are and do not enable the
    // button. Committing them cuts the text to six and enables it.
    code->sendActions(ui::ControlEvent::EditingChanged);
    EXPECT_EQ(code->text(), "12345678");
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    code->unmarkText();
    EXPECT_EQ(code->text(), "123456");
    EXPECT_TRUE(screen->doneBtn()->isEnabled());

    // The password mode clears the field, hides the code button and has no length limit.
    screen->changeTypeDidTap(*screen->changeBtn());
    EXPECT_EQ(screen->type, LoginType::Password);
    EXPECT_EQ(screen->changeBtn()->currentTitle(), "用验证码登录");
    EXPECT_TRUE(screen->codeBtn()->isHidden());
    // The hidden code button also gives up its width, which returns as 121 when the mode is
    // switched back.
    EXPECT_EQ(screen->btnWith(), 0);
    EXPECT_TRUE(code->isSecureTextEntry());
    EXPECT_EQ(code->placeholder(), "密码");
    EXPECT_EQ(code->text(), "");
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    typeInto(code, "a-very-long-password");
    EXPECT_EQ(code->text(), "a-very-long-password");
    // Switching back empties the field again, so the long password can't end up as a code; the
    // done button is off for that reason. The phone number survives both switches.
    screen->changeTypeDidTap(*screen->changeBtn());
    EXPECT_EQ(screen->type, LoginType::Code);
    EXPECT_EQ(code->placeholder(), "验证码");
    EXPECT_FALSE(code->isSecureTextEntry());
    EXPECT_EQ(code->keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(screen->btnWith(), 121);
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    EXPECT_EQ(phone->text(), "139-0000-0001");
}

TEST_F(LoginTest, ASentCodeStartsASixtySecondCountdown) {
    auto screen = showSignIn();
    typeInto(screen->phoneField(), "139-0000-0001");
    tap(screen->codeBtn());
    // timeLabel exists only from the moment the server has accepted the request, so it marks the
    // start of the countdown.
    ASSERT_TRUE(runUntil([&] { return screen->timeLabel != nullptr; }));
    auto sent = server->requestsFor("Passport/User/sendMobileCode");
    ASSERT_EQ(sent.size(), 1u);
    // The dashes are for reading: the number is typed as 139-0000-0001 and sent as 13900000001.
    EXPECT_EQ(sent[0].formValue("mobile"), "13900000001");
    EXPECT_EQ(sent[0].formValue("type"), "1");
    ASSERT_FALSE(ui::Hud::history().empty());
    EXPECT_EQ(ui::Hud::history().front().text, "加载中");

    auto label = screen->codeLabel();
    EXPECT_FALSE(screen->codeBtn()->isEnabled());
    EXPECT_EQ(label->textColor(), ui::Color::gray());
    EXPECT_EQ(label->text(), "60秒后重发");
    advance(1);
    EXPECT_EQ(label->text(), "59秒后重发");
    // The countdown goes on in the password mode and shows where it is on the way back.
    screen->changeTypeDidTap(*screen->changeBtn());
    // One second has passed already, so 57 more make 58 of the 60 and the label must read 02, with
    // its leading zero. Had the switch to password mode stopped or restarted the countdown,
    // another number would show.
    advance(57);
    screen->changeTypeDidTap(*screen->changeBtn());
    EXPECT_EQ(label->text(), "02秒后重发");
    advance(1);
    EXPECT_EQ(label->text(), "01秒后重发");
    EXPECT_FALSE(screen->codeBtn()->isEnabled());
    // The sixtieth second ends the countdown: the text, color and button go back to idle together.
    advance(1);
    EXPECT_EQ(label->text(), "获取验证码");
    EXPECT_EQ(label->textColor(), kIdle);
    EXPECT_TRUE(screen->codeBtn()->isEnabled());
    // Any tick still running after the end would change the label in these five seconds.
    advance(5);
    EXPECT_EQ(label->text(), "获取验证码");
}

// The type sent with the request depends on the mode: 4 for binding a number, 1 for signing in.
TEST_F(LoginTest, TheBindingModeAsksForACodeOfTypeFourAndAFailedSendLeavesTheButtonIdle) {
    auto screen = std::make_shared<LoginViewController>();
    screen->type = LoginType::Modify;
    nav = ui::NavigationController::withRoot(screen);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    screen->phoneField()->setText("13900000005");
    screen->resendCode();
    ASSERT_TRUE(runUntil([&] { return screen->timeLabel != nullptr; }));
    EXPECT_EQ(server->requestsFor("Passport/User/sendMobileCode").at(0).formValue("type"), "4");

    // A new screen, because the one above is already counting down and its button is off.
    auto fresh = showSignIn();
    typeInto(fresh->phoneField(), "13900000001");
    server->scriptFailure("Passport/User/sendMobileCode", {fixture::FailureKind::HTMLBody, 500});
    tap(fresh->codeBtn());
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string(), std::string(kNoNetworkMessage)));
    // A failed send must not start the countdown, or the member would have to wait out a minute
    // for a code that was not sent.
    EXPECT_FALSE(fresh->timeLabel);
    EXPECT_TRUE(fresh->codeBtn()->isEnabled());
    EXPECT_EQ(fresh->codeLabel()->text(), "获取验证码");
}

TEST_F(LoginTest, SignInByCodeStoresTheMemberAndOpensTheMainScreens) {
    auto screen = showSignIn();
    typeInto(screen->phoneField(), "139-0000-0001");
    typeInto(screen->codeField(), "246810");
    tap(screen->doneBtn());
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    // The order matters: the last sender is refreshed before the main screens open.
    EXPECT_EQ(opened, (std::vector<std::string>{"lastSender", "main"}));
    auto sent = server->requestsFor("Passport/User/loginByCode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("mobile"), "13900000001");
    EXPECT_EQ(sent[0].formValue("code"), "246810");

    auto& session = AppSession::sharedInstance();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(session.user()->userId, 2001);
    // The number is remembered as typed, with its dashes, although the request carried it without
    // them. The next visit fills the field with this text.
    EXPECT_EQ(session.LasetPhone(), "139-0000-0001");
    EXPECT_FALSE(screen->phoneField()->isFirstResponder());
    const auto names = events();
    // The whole list is compared, so an event recorded twice or out of order fails as well.
    EXPECT_EQ(names, (std::vector<std::string>{"Login_Button_Click", "Login_Succ"}));
}

TEST_F(LoginTest, AWrongCodeShowsTheServersMessageAndStoresNothing) {
    auto screen = showSignIn();
    typeInto(screen->phoneField(), "13900000001");
    typeInto(screen->codeField(), "000000");
    tap(screen->doneBtn());
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string(), std::string("验证码错误")));
    EXPECT_FALSE(AppSession::sharedInstance().isSignedIn());
    EXPECT_TRUE(opened.empty());
    // The rejected code stays in the field, so the member can correct it.
    EXPECT_EQ(screen->codeField()->text(), "000000");
}

TEST_F(LoginTest, SignInByPasswordSendsOnlyTheEncryptedPassword) {
    auto screen = showSignIn();
    screen->changeTypeDidTap(*screen->changeBtn());
    typeInto(screen->phoneField(), "13900000001");
    typeInto(screen->codeField(), "plain-pass-1");
    tap(screen->doneBtn());
    // The fixture server opens the encrypted form with its private key and accepts it.
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"lastSender", "main"}));
    auto sent = server->requestsFor("Passport/User/login");
    ASSERT_EQ(sent.size(), 1u);
    const auto pwd = sent[0].formValue("pwd").value_or("");
    EXPECT_EQ(pwd.find("plain-pass-1"), std::string::npos);
    const auto plain = decryptWithTestKey(pwd);
    ASSERT_TRUE(plain);
    // The separator is part of this comparison, so the text must contain a '|' with the password
    // right behind it.
    EXPECT_EQ(plain->substr(plain->find('|')), "|plain-pass-1");
    // The whole body is searched, not just pwd, in case the password slipped into another field.
    EXPECT_EQ(sent[0].body.find("plain-pass-1"), std::string::npos);
}

TEST_F(LoginTest, AMissingKeyFailsThePasswordSignInAndSendsNothing) {
    // SetUp has installed a working key; the empty setting takes it away for this test, and the
    // next SetUp installs it again.
    RsaPublicKey::installSetting("");
    auto screen = showSignIn();
    screen->changeTypeDidTap(*screen->changeBtn());
    screen->phoneField()->setText("13900000001");
    screen->codeField()->setText("plain-pass-1");
    // The encryption comes before the request, so the alert is there as soon as the call returns
    // and nothing has reached the server.
    screen->loginDidTap();
    auto alert = driver->visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "密码加密失败，请稍后重试");
    drain();
    EXPECT_EQ(server->requestCount(), 0u);
}

// The completions decide where a signed-in member goes.
TEST_F(LoginTest, CompletionsRouteByNicknameAndSkipFlag) {
    struct Case {
        const char* name;
        bool password;
        json::Value answer;
        std::string expected;  // "main", "profile", or "addBaby:<type>"
    } cases[] = {
        {"nick", false, {{"UserId", 1}, {"UserNick", "妈妈"}, {"Auth", "t"}}, "main"},
        {"blank nick, skipped",
         false,
         {{"UserId", 1}, {"UserNick", "  "}, {"Auth", "t"}, {"SkipAddBaby", 1}},
         "profile"},
        {"no nick, no flag", false, {{"UserId", 1}, {"Auth", "t"}}, "addBaby:0"},
        {"no nick, flag text", false, {{"UserId", 1}, {"Auth", "t"}, {"SkipAddBaby", "x"}}, "addBaby:0"},
        {"password, no nick, skipped", true, {{"UserId", 1}, {"Auth", "t"}, {"SkipAddBaby", 1}}, "addBaby:1"},
        {"password, nick", true, {{"UserId", 1}, {"UserNick", "爸爸"}, {"Auth", "t"}}, "main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A "main" left from an earlier row would otherwise be taken for this row's result.
        opened.clear();
        auto screen = showSignIn();
        screen->phoneField()->setText("139-0000-0003");
        // The handlers expect the server's whole envelope, so each row's answer is placed under
        // Result beside a Status of 200.
        const ApiResult answer(json::Value{{"Status", 200}, {"Result", c.answer}});
        if (c.password) {
            screen->passwordSignInSucceeded(answer);
        } else {
            screen->codeSignInSucceeded(answer);
        }
        std::string got;
        // Looks at the last entry, because "lastSender" is recorded before "main".
        if (!opened.empty() && opened.back() == "main") got = "main";
        if (auto profile = std::dynamic_pointer_cast<NProfileViewController>(nav->topViewController())) {
            got = "profile";
            EXPECT_EQ(profile->type, 0);
        }
        if (auto form = std::dynamic_pointer_cast<RecordedAddBabyScreen>(nav->topViewController())) {
            got = "addBaby:" + std::to_string(form->type);
            EXPECT_EQ(form->enterType, 0);
        }
        EXPECT_EQ(got, c.expected);
        if (got != "main") {
            // Signed in: no way back leads to the sign-in screen again.
            const auto stack = nav->viewControllers();
            EXPECT_EQ(std::find(stack.begin(), stack.end(), screen), stack.end());
        }
        EXPECT_TRUE(AppSession::sharedInstance().isSignedIn());
        EXPECT_EQ(AppSession::sharedInstance().LasetPhone(), "139-0000-0003");
        // Signs the member out again; otherwise the sign-in check of the next row would pass on
        // this row's session.
        AppSession::sharedInstance().clearInfo();
    }
}

// The server answered, so the member is told the sign-in failed, not that the network is down.
TEST_F(LoginTest, AnAnswerWithoutATokenIsAFailure) {
    enum class Completion { Code, Password, Binding };
    struct Case {
        const char* name;
        Completion completion;
        json::Value result;
        const char* message;
    } cases[] = {
        {"code, no Auth", Completion::Code, {{"UserNick", "妈妈"}}, kSignInFailedMessage},
        {"code, empty Auth",
         Completion::Code,
         {{"UserId", 1}, {"UserNick", "妈妈"}, {"Auth", ""}},
         kSignInFailedMessage},
        {"code, Auth not a text",
         Completion::Code,
         {{"UserNick", "妈妈"}, {"Auth", 12}},
         kSignInFailedMessage},
        {"password, empty Auth",
         Completion::Password,
         {{"UserNick", "妈妈"}, {"Auth", ""}},
         kSignInFailedMessage},
        {"binding, empty Auth",
         Completion::Binding,
         {{"UserNick", "妈妈"}, {"Auth", ""}},
         kBindingFailedMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = showSignIn();
        const ApiResult answer(json::Value{{"Status", 200}, {"Result", c.result}});
        switch (c.completion) {
            case Completion::Code:
                screen->codeSignInSucceeded(answer);
                break;
            case Completion::Password:
                screen->passwordSignInSucceeded(answer);
                break;
            case Completion::Binding:
                screen->bindingSucceeded(answer);
                break;
        }
        auto alert = driver->visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.message);
        dismissAlert();
        // Nothing of the refused answer may remain: no user is stored, no screen opens and no
        // success event is recorded.
        EXPECT_FALSE(AppSession::sharedInstance().user());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(events(), std::vector<std::string>{});
    }
}

TEST_F(LoginTest, BindingStoresTheNumberPostsTheChangeAndReturns) {
    // Binding starts from a signed-in member with account data, as the token, the stored number
    // and accountInfo are all to be replaced below.
    signIn(2001);
    AppSession::sharedInstance().setLasetPhone("13900000001");
    AppSession::sharedInstance().accountInfo = json::Value{{"Mobile", "13900000001"}, {"Password", 1}};
    auto account = std::make_shared<ui::ViewController>();
    nav = ui::NavigationController::withRoot(account);
    window->setRootViewController(nav);
    auto screen = std::make_shared<LoginViewController>();
    screen->type = LoginType::Modify;
    nav->pushViewController(screen, false);
    window->layoutIfNeeded();
    int changes = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kChangePasswordSuccessNotification, [&](const fnd::Notification&) { ++changes; });
    // The old number is filled in on entry, and typing after it would run into the length limit.
    screen->phoneField()->setText("");
    typeInto(screen->phoneField(), "139-0000-0007");
    // Four digits are enough to enable the button; six is an upper limit and not a required
    // length.
    typeInto(screen->codeField(), "1234");
    tap(screen->doneBtn());
    ASSERT_TRUE(runUntil([&] { return changes == 1; }));
    auto sent = server->requestsFor("Passport/User/modifyMobile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formValue("mobile"), "13900000007");
    EXPECT_EQ(ui::Hud::history().back().text, "加载中...");
    auto& session = AppSession::sharedInstance();
    EXPECT_EQ(session.LasetPhone(), "139-0000-0007");
    // The account data gets the number as typed, while the request above carried it without
    // dashes.
    EXPECT_EQ((*session.accountInfo)["Mobile"], "139-0000-0007");
    EXPECT_EQ(session.user()->auth, "token-after-binding");
    advance(1);
    EXPECT_EQ(nav->topViewController(), account);
    // Login_Button_Click and Login_Succ belong to signing in; the same button in binding mode
    // records neither.
    EXPECT_TRUE(events().empty());
}

TEST_F(LoginTest, AnAnswerAfterTheScreenIsGoneAndACountdownThatOutlivesItDoNothing) {
    {
        // The screen lives in an inner scope so that the test holds no pointer to it when the
        // answer arrives. The window and nav let go of it too, otherwise it would still be alive.
        auto screen = showSignIn();
        screen->phoneField()->setText("13900000001");
        screen->codeField()->setText("246810");
        screen->loginDidTap();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        nav.reset();
    }
    // The loading indicator goes when the answer has come back to nobody.
    ASSERT_TRUE(runUntil([] {
        const auto& huds = ui::Hud::history();
        return !huds.empty() && huds.back().hiddenAt.has_value();
    }));
    drain();
    // The server was asked with a valid code, yet no member is stored: with the screen gone, its
    // completion must not run.
    EXPECT_FALSE(AppSession::sharedInstance().user());
    EXPECT_TRUE(opened.empty());

    auto screen = showSignIn();
    screen->phoneField()->setText("13900000001");
    screen->resendCode();
    ASSERT_TRUE(runUntil([&] { return screen->timeLabel != nullptr; }));
    // A weak pointer lets the test see whether the screen was freed without keeping it alive
    // itself.
    std::weak_ptr<LoginViewController> weak = screen;
    window->setRootViewController(std::make_shared<ui::ViewController>());
    nav.reset();
    screen.reset();
    // 61 seconds take the countdown past its end. If its timer owned the screen, or failed to let
    // go of it, the weak pointer would still be valid.
    advance(61);
    EXPECT_TRUE(weak.expired());
}

TEST_F(LoginTest, ThePrivacyLinkShowsThePrivacyPage) {
    auto screen = showSignIn();
    tap(screen->protocolBtn());
    advance(1);
    auto page = std::dynamic_pointer_cast<ProvisionViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->webView());
    // The address is built from the configured site, so it follows the settings of the test world.
    EXPECT_EQ(ProvisionViewController::pageAddress(), settings.webSiteURL + "/help/privacy.html");
    // Nothing answers at the test site's address: the page stays empty and says nothing.
    runUntil([&] { return !page->webView()->isLoading(); }, 5);
    EXPECT_FALSE(driver->visibleAlert());
}

}  // namespace
