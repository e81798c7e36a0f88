/*
 * Drives the message compose screen through a real window: a composer is presented, its buttons
 * are tapped by their text, and the outcome is read from a recording delegate. The outcome passes
 * from the SMS backend through the composer to the Listener, which dismisses the composer itself.
 * Presenting and dismissing are animated, so the tests advance time by one transition before
 * checking what is on screen. The backend is a scripted one set up by the fixture, except where a
 * test installs a logging one before presenting.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/MessageComposeViewController.h"
#include "services/SmsComposer.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Make.h"
#include "ui/Window.h"

namespace {

using namespace services;

// Records each result and then dismisses the composer, as a real delegate is expected to; the
// checks that nothing is presented afterwards depend on this.
struct Listener : MessageComposeViewControllerDelegate {
    std::vector<MessageComposeResult> results;
    void messageComposeViewController(MessageComposeViewController& composer,
                                      MessageComposeResult result) override {
        results.push_back(result);
        composer.dismiss(true);
    }
};

class MessageComposeViewControllerTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect(0, 0, 375, 667));
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        driver = harness::UiDriver(window);
        backend = ScriptedSmsComposer::installed();
        // A fatal failure here makes gtest skip the test body, so the tests can use backend
        // without checking it.
        ASSERT_NE(backend, nullptr);
    }

    // Text, recipients and delegate are set before presenting. When this returns the transition
    // has run, so the caller can tap at once.
    std::shared_ptr<MessageComposeViewController> presentComposer() {
        auto composer = MessageComposeViewController::create();
        composer->setBody("来一起记录吧！");
        composer->setRecipients({"13800000002"});
        composer->messageComposeDelegate = listener;
        root->present(composer, true);
        advance(ui::kTransitionDuration);
        return composer;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    harness::UiDriver driver;
    std::shared_ptr<ScriptedSmsComposer> backend;
    // Shared by all composers a test presents, so results pile up until the test clears them.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(MessageComposeViewControllerTest, ShowsTheMessageAndHandsEachOutcomeToItsDelegate) {
    struct Case {
        const char* name;
        MessageComposeResult sendResult;
        const char* tap;
        MessageComposeResult expected;
    };
    // The backend in the cancel case would report Sent, so a Cancelled result can come only from
    // the button.
    const Case cases[] = {
        {"sent", MessageComposeResult::Sent, "发送", MessageComposeResult::Sent},
        {"failed", MessageComposeResult::Failed, "发送", MessageComposeResult::Failed},
        {"own cancel", MessageComposeResult::Sent, "取消", MessageComposeResult::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->results.clear();
        backend->setSendResult(c.sendResult);
        auto composer = presentComposer();
        ASSERT_EQ(root->presentedViewController(), composer);
        ASSERT_FALSE(backend->composed().empty());
        // One backend serves all three rounds, so the newest composition is the one to compare.
        EXPECT_EQ(backend->composed().back(), (SmsMessage{"来一起记录吧！", {"13800000002"}}));
        EXPECT_EQ(composer->composeScreen()->bodyLabel()->text(), "来一起记录吧！");
        EXPECT_EQ(composer->composeScreen()->recipientsLabel()->text(), "13800000002");
        EXPECT_TRUE(harness::succeeded(driver.tapText(c.tap)));
        // Checked before time advances: with the scripted backend the delegate has heard by the
        // time the tap returns.
        EXPECT_EQ(listener->results, std::vector<MessageComposeResult>{c.expected});
        advance(ui::kTransitionDuration);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_FALSE(backend->isComposing());
    }
}

TEST_F(MessageComposeViewControllerTest, ADismissalBeforeAnyOutcomeEndsTheCompositionUnheard) {
    auto composer = presentComposer();
    // The caller replaces the composer's own cancel button with one that only dismisses.
    bool dismissed = false;
    // The new button has the same title as the one it replaces, so the tap cannot tell them apart.
    // Had the old one been hit, the listener would have recorded a cancellation.
    composer->composeScreen()->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "取消", ui::BarButtonItemStyle::Done,
        [&](ui::BarButtonItem&) { composer->dismiss(true, [&] { dismissed = true; }); }));
    composer->refreshBar();
    EXPECT_TRUE(harness::succeeded(driver.tapText("取消")));
    advance(ui::kTransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(backend->isComposing());
    EXPECT_TRUE(listener->results.empty());
    // Its buttons do nothing any more.
    composer->send();
    EXPECT_TRUE(listener->results.empty());
}

TEST_F(MessageComposeViewControllerTest, ARealRunReportsASendAsSentOnTheMainQueue) {
    // Has to happen before the composer is presented; the fixture's backend then plays no part in
    // this test.
    SmsComposer::install(std::make_shared<LoggingSmsComposer>(true));
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    auto composer = presentComposer();
    EXPECT_TRUE(harness::succeeded(driver.tapText("发送")));
    // Unlike the scripted backend, this one answers from the queue, so nothing is heard until
    // drain runs it.
    EXPECT_TRUE(listener->results.empty());
    drain();
    EXPECT_EQ(listener->results, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
}

}  // namespace
