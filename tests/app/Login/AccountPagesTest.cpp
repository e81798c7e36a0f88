/*
 * Drives the account page and the set-password screen against the test server, with member 2001
 * signed in before each test. The account page loads its data once and then shows what AppSession
 * holds in accountInfo; a new password or number changes that session data and posts
 * kChangePasswordSuccessNotification, after which the page shows the new state. Tests therefore
 * wait on the posted counter, let the screen transition finish with advance, and then count
 * account requests to show that nothing was fetched again.
 */
#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/AccountInfoViewController.h"
#include "ViewControllers/User/PwdSetViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"

namespace {

class AccountPagesTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        registerUserStoryboard();
        signIn(2001);
        // Both the password screen and the number-binding screen lead to this notification, so
        // posted == 1 is the sign that either change has been stored. The callback writes into the
        // fixture through this.
        changes = fnd::NotificationCenter::defaultCenter().addObserver(
            kChangePasswordSuccessNotification, [this](const fnd::Notification&) { ++posted; });
    }

    // The storyboard checks are EXPECT because a fatal gtest assertion can't be used in a function
    // that returns a value. The page comes back while its account request may still be open, so
    // callers wait for bgView to hide before they read labels.
    std::shared_ptr<AccountInfoViewController> showAccount() {
        auto board = ui::Storyboard::named(kUserStoryboard);
        EXPECT_TRUE(board.ok());
        auto scene = board.value()->instantiateViewController(kAccountInfoScene);
        EXPECT_TRUE(scene.ok());
        auto page = std::dynamic_pointer_cast<AccountInfoViewController>(scene.value());
        nav = ui::NavigationController::withRoot(page);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        page->tableView()->layoutIfNeeded();
        return page;
    }

    // The screen is pushed over another controller so that a test can tell staying on the screen
    // from going back. The push is not animated, so the fields can be used as soon as this
    // returns.
    std::shared_ptr<PwdSetViewController> showPasswordOver(const std::shared_ptr<ui::ViewController>& below) {
        nav = ui::NavigationController::withRoot(below);
        window->setRootViewController(nav);
        auto screen = std::make_shared<PwdSetViewController>();
        nav->pushViewController(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // 1 after the first load, still 1 when a change was shown from the session, and 2 when the
    // error placeholder was tapped for a retry.
    std::size_t accountRequests() const { return server->requestsFor("Passport/Account/accountInfo").size(); }

    int posted = 0;
    fnd::ObserverToken changes;
};

// The rows also fix the order of the checks: a blank first field, a blank second field, the
// length, then equality. Blank means empty or spaces alone, but the comparison does not trim:
// "abcdef " against "abcdef" is a mismatch. "abcde" twice is equal, yet with five characters it
// stops at the minimum of six.
TEST_F(AccountPagesTest, RefusedPasswordsSendNothing) {
    struct Case {
        std::string first, second, message;
    } cases[] = {
        {"", "", "请输入密码"},
        {"   ", "abcdef", "请输入密码"},
        {"abcdef", "  ", "请重复输入密码"},
        {"abcde", "abcde", "不能少于6位"},
        {"abcdef", "abcdeg", "两次输入密码不一致"},
        {"abcdef ", "abcdef", "两次输入密码不一致"},
    };
    auto screen = showPasswordOver(std::make_shared<ui::ViewController>());
    EXPECT_TRUE(screen->pwdField()->isFirstResponder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + " for \"" + c.first + "\"");
        screen->pwdField()->setText(c.first);
        screen->rePwdField()->setText(c.second);
        tap(screen->doneButton());
        // waitForAlert turns a missing title into an empty string, so the pair says that this
        // alert has a message and no title text.
        EXPECT_EQ(waitForAlert(), std::make_pair(std::string(), c.message));
        dismissAlert();
    }
    // Pending work runs first, so a request that was merely queued would be counted. Zero also
    // relies on signIn in SetUp setting up the member without asking the server.
    drain();
    EXPECT_EQ(server->requestCount(), 0u);
}

// Typing 17 letters drops the last one, and pasting 20 digits keeps the first 16. Text still being
// composed may run over the limit and is cut when it is committed.
TEST_F(AccountPagesTest, PasswordFieldsHoldSixteenCharactersOnceComposed) {
    auto screen = showPasswordOver(std::make_shared<ui::ViewController>());
    auto field = screen->pwdField();
    typeInto(field, "abcdefghijklmnopq");
    EXPECT_EQ(field->text(), "abcdefghijklmnop");
    field->setText("");
    // Paste goes to the focused field, which typeInto has already made the first responder.
    ASSERT_TRUE(driver->pasteText("01234567890123456789").ok());
    EXPECT_EQ(field->text(), "0123456789012345");
    field->setText("");
    field->setMarkedText("一二三四五六七八九十一二三四五六七", {17, 0});
    // The event is sent by hand while the text is still marked, which gives the limit its chance
    // to cut too early. All 17 characters must survive it; unmarkText then brings them down to 16.
    field->sendActions(ui::ControlEvent::EditingChanged);
    EXPECT_EQ(fnd::text::graphemeCount(field->text()), 17);
    field->unmarkText();
    EXPECT_EQ(field->text(), "一二三四五六七八九十一二三四五六");
}

TEST_F(AccountPagesTest, ASetPasswordIsSentEncryptedStoredAndShownWithoutANewRequest) {
    auto page = showAccount();
    // bgView covers the page until the account data is in, so its hiding marks the end of the
    // load.
    ASSERT_TRUE(runUntil([&] { return page->bgView()->isHidden(); }));
    EXPECT_EQ(page->mobileLabel()->text(), "139-0000-0001");
    EXPECT_EQ(page->passStatusLabel()->text(), "未设置");

    ASSERT_TRUE(driver->tap(page->tableView()->cellForRow(ui::IndexPath::forRow(1, 0))).ok());
    advance(1);
    auto screen = std::dynamic_pointer_cast<PwdSetViewController>(nav->topViewController());
    ASSERT_TRUE(screen);
    // Six emoji are six characters.
    const std::string password = "😀😀😀😀😀👍🏽";
    // The last emoji is two code points, and the whole password is 28 bytes in UTF-8. Comparing it
    // after decryption shows that no part was lost on the way.
    screen->pwdField()->setText(password);
    screen->rePwdField()->setText(password);
    tap(screen->doneButton());
    ASSERT_TRUE(runUntil([&] { return posted == 1; }));
    auto sent = server->requestsFor("Passport/User/setPwd");
    ASSERT_EQ(sent.size(), 1u);
    for (const char* key : {"pwd1", "pwd2"}) {
        auto plain = decryptWithTestKey(sent[0].formValue(key).value_or(""));
        ASSERT_TRUE(plain) << key;
        // The decrypted text has a prefix up to the first '|', and the password is what follows
        // it.
        EXPECT_EQ(plain->substr(plain->find('|') + 1), password);
    }
    // This is the first emoji as a form body would carry it in percent encoding, so finding it
    // would mean that the password was also sent in the clear.
    EXPECT_EQ(sent[0].body.find("%F0%9F%98%80"), std::string::npos);
    // The answer brings a new token, which must replace the one from signIn.
    EXPECT_EQ(AppSession::sharedInstance().user()->auth, "token-after-setpwd");
    EXPECT_EQ((*AppSession::sharedInstance().accountInfo)["Password"], 1);
    advance(1);
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->passStatusLabel()->text(), "已设置");
    // The label changed although the load at the start is still the one account request: the page
    // read the updated session data.
    EXPECT_EQ(accountRequests(), 1u);
}

// A refusal the server puts into words is shown as it stands. An HTML body with status 502 holds
// no such message, so the general network sentence appears instead.
TEST_F(AccountPagesTest, APasswordFailureShowsTheServersMessageOrTheNetworkSentence) {
    auto below = std::make_shared<ui::ViewController>();
    auto screen = showPasswordOver(below);
    screen->pwdField()->setText("abcdef");
    screen->rePwdField()->setText("abcdef");
    server->selectAnswer("Passport/User/setPwd", "refused");
    tap(screen->doneButton());
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string(), std::string("密码格式不正确")));
    dismissAlert();
    server->scriptFailure("Passport/User/setPwd", {fixture::FailureKind::HTMLBody, 502});
    tap(screen->doneButton());
    EXPECT_EQ(waitForAlert(), std::make_pair(std::string(), std::string(kNoNetworkMessage)));
    // Time is given for a transition that must not happen. The screen stays on top with the typed
    // password still in place, ready for another try.
    advance(1);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->pwdField()->text(), "abcdef");
    EXPECT_EQ(posted, 0);
}

// Password counts as set for 1 and for "1", and as not set for 0 or when the key is missing. A
// Mobile that arrives as a number is shown as its digits, and an empty object gives an empty
// label.
TEST_F(AccountPagesTest, ThePasswordLabelReadsTheFlagLeniently) {
    auto page = showAccount();
    ASSERT_TRUE(runUntil([&] { return page->bgView()->isHidden(); }));
    struct Case {
        json::Value info;
        std::string mobile, status;
    } cases[] = {
        {{{"Mobile", "13900000001"}, {"Password", 1}}, "13900000001", "已设置"},
        {{{"Mobile", "13900000001"}, {"Password", "1"}}, "13900000001", "已设置"},
        {{{"Mobile", "13900000001"}, {"Password", 0}}, "13900000001", "未设置"},
        {{{"Mobile", 13900000001}}, "13900000001", "未设置"},
        {json::Value::object(), "", "未设置"},
    };
    for (const auto& c : cases) {
        // The data goes straight into the session and the page is told to read it again. The first
        // load has to be over by then, or its answer could overwrite the row under test.
        AppSession::sharedInstance().accountInfo = c.info;
        page->refrshTableViewData();
        EXPECT_EQ(page->mobileLabel()->text(), c.mobile);
        EXPECT_EQ(page->passStatusLabel()->text(), c.status);
    }
}

TEST_F(AccountPagesTest, TheFirstRowBindsANewNumberAndThePageShowsIt) {
    AppSession::sharedInstance().setLasetPhone("139-0000-0001");
    auto page = showAccount();
    ASSERT_TRUE(runUntil([&] { return page->bgView()->isHidden(); }));
    auto tapped = driver->tap(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(tapped.ok()) << tapped.error().message;
    advance(1);
    auto binding = std::dynamic_pointer_cast<LoginViewController>(nav->topViewController());
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->type, LoginType::Modify);
    EXPECT_EQ(binding->title(), "绑定新手机号码");
    // The binding form opens with the last phone filled in, so it is emptied before the new number
    // is typed.
    binding->phoneField()->setText("");
    typeInto(binding->phoneField(), "13900000008");
    typeInto(binding->codeField(), "123456");
    tap(binding->doneBtn());
    ASSERT_TRUE(runUntil([&] { return posted == 1; }));
    advance(1);
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->mobileLabel()->text(), "13900000008");
    EXPECT_EQ(accountRequests(), 1u);
}

TEST_F(AccountPagesTest, AFailedAccountRequestShowsTheErrorPlaceholderAndRetries) {
    // The failure is used up by the first request; the retry below gets the normal answer.
    server->scriptFailure("Passport/Account/accountInfo", {fixture::FailureKind::HTMLBody, 500});
    auto page = showAccount();
    EXPECT_FALSE(page->bgView()->isHidden());
    ASSERT_TRUE(runUntil([&] { return !page->errorView()->isHidden(); }));
    EXPECT_EQ(page->bgView()->frame(), (ui::Rect{0, -44, screenWidth(), screenHeight() - 44}));
    EXPECT_TRUE(page->loadingView()->isHidden());
    EXPECT_FALSE(driver->visibleAlert());

    ASSERT_TRUE(driver->tap(page->errorView()).ok());
    // Checked right after the tap, with no waiting: the loading view must be back before the
    // second answer arrives.
    EXPECT_FALSE(page->loadingView()->isHidden());
    ASSERT_TRUE(runUntil([&] { return page->bgView()->isHidden(); }));
    EXPECT_EQ(page->mobileLabel()->text(), "139-0000-0001");
    EXPECT_EQ(accountRequests(), 2u);
}

}  // namespace
