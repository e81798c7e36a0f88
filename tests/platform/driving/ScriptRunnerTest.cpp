/*
 * Runs small text scripts against a window built for each test and checks what they do to its
 * views, how far they move the clock and which message a failing step gives. A script is parsed
 * into steps that keep their source lines; the runner carries them out one by one through the pump
 * and stops at the first that fails. Time is virtual and shared by the pump, the timers and the
 * assertions, so waits of many seconds cost little real time. Network exchanges and pool tasks run
 * on real threads, and several tests check that the pump lets these finish before it moves the
 * clock past them.
 */
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "driving/MainLoopPump.h"
#include "driving/Script.h"
#include "driving/ScriptRunner.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "foundation/Timer.h"
#include "foundation/WorkInFlight.h"
#include "net/Session.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

TEST(Script, StepsKeepTheirLinesAndSkipCommentsAndBlankLines) {
    auto script =
        harness::Script::parse("# a tour\n\nlaunch\n  tap   text=Sign in  \n# done\nadvance 2\n", "t.script");
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[0].verb, "launch");
    EXPECT_EQ(script.steps[0].argument, "");
    EXPECT_EQ(script.steps[1].line, 4);
    EXPECT_EQ(script.steps[1].verb, "tap");
    EXPECT_EQ(script.steps[1].argument, "text=Sign in");
    EXPECT_EQ(script.steps[2].line, 6);

    // A quote may open in the middle of a word: id="a list" becomes the single word id=a list,
    // with the quotes gone. A quote that is never closed is an error rather than a word running to
    // the end.
    auto words = harness::splitWords("0 -300 id=\"a list\"");
    ASSERT_TRUE(words.ok());
    EXPECT_EQ(*words, (std::vector<std::string>{"0", "-300", "id=a list"}));
    EXPECT_FALSE(harness::splitWords("text=\"open").ok());
    // The input is a raw string, so the backslashes are the script's own. A doubled backslash
    // gives one backslash and leaves the n after it a letter; an unknown escape such as \x keeps
    // its backslash; \b becomes the backspace character.
    EXPECT_EQ(harness::unescapeTyped(R"(a\nb\\n\tc\x\b)"), "a\nb\\n\tc\\x\b");
    // A script that cannot be read is a failure, not an empty script that would pass without doing
    // anything.
    EXPECT_FALSE(harness::Script::load("/nonexistent/tour.script").ok());
}

// A screen with one view for each situation a step can meet: a button in reach, a covered one, a
// label in a hidden container, a text field and a list. Tests add their own views on top, so the
// frames here matter: a new view that overlaps one of these changes what a finger reaches.
class ScriptRunnerTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        // The same clock object is installed globally and given to the pump, so the time the pump
        // moves is the time the timers and seconds() see.
        clock = std::make_shared<fnd::VirtualClock>();
        fnd::Clock::install(clock);
        pump = std::make_unique<harness::MainLoopPump>(clock, 10.0);
        runner = std::make_unique<harness::ScriptRunner>(*pump, env().home() / "out");

        window = ui::make<ui::Window>();
        auto root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        // The runner is given a pump and a folder but no window; its steps work on what is
        // showing, so the window has to be key and visible before a script runs.
        window->makeKeyAndVisible();
        auto view = root->view();

        ok = ui::Button::make();
        ok->setFrame({20, 100, 100, 44});
        ok->setTitle("OK");
        ok->setAccessibilityIdentifier("ok");
        (void)ok->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        view->addSubview(ok);

        // Covered by the cover, and one inside a hidden container: neither can be tapped.
        auto under = ui::Button::make();
        under->setFrame({20, 200, 100, 44});
        under->setTitle("Under");
        (void)under->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        view->addSubview(under);
        // Spans y 190 to 270 across the full width and is added after the button at y 200 to 244,
        // so it lies in front of the whole button and takes its touches.
        auto cover = ui::make<ui::View>(ui::Rect{0, 190, 375, 80});
        view->addSubview(cover);
        auto hidden = ui::make<ui::View>(ui::Rect{0, 300, 375, 80});
        // The flag is set on the container alone. The label inside is not hidden itself, so a step
        // that looked at the label's own flag and not at its ancestors would find "Secret".
        hidden->setHidden(true);
        auto inside = ui::make<ui::Label>(ui::Rect{0, 0, 100, 20});
        inside->setText("Secret");
        hidden->addSubview(inside);
        view->addSubview(hidden);

        field = ui::make<ui::TextField>(ui::Rect{20, 400, 200, 40});
        field->setAccessibilityIdentifier("field");
        // Return ends the editing, so the keyboard goes from over the list below.
        (void)field->addAction([](ui::Control&) {}, ui::ControlEvent::EditingDidEndOnExit);
        view->addSubview(field);

        scroll = ui::make<ui::ScrollView>(ui::Rect{0, 450, 375, 200});
        scroll->setAccessibilityIdentifier("list");
        // 1000 points of content in a height of 200 leave 800 to scroll up and down; the content
        // is as wide as the view, so there is nothing to scroll sideways.
        scroll->setContentSize({375, 1000});
        view->addSubview(scroll);
    }

    // The name "t.script" is what failure messages begin with. Every call uses the same runner and
    // clock, so time and the place reached in the request log carry over from one run to the next
    // within a test.
    fnd::Status run(const std::string& source) {
        return runner->run(harness::Script::parse(source, "t.script"));
    }
    // A table of scripts: each holds when its message is empty, else fails with a message that
    // starts with it.
    struct StepCase {
        std::string script;
        std::string message;
    };
    void expectEach(const std::vector<StepCase>& cases) {
        for (const auto& c : cases) {
            auto status = run(c.script);
            if (c.message.empty()) {
                // The streamed part is evaluated only when the expectation fails, so error() is
                // not asked of a status that holds.
                EXPECT_TRUE(status.ok()) << c.script << status.error().message;
                continue;
            }
            // ASSERT leaves this helper only, not the test that called it: the remaining cases are
            // skipped, but the caller goes on after expectEach.
            ASSERT_FALSE(status.ok()) << c.script;
            // Compares just the opening of the message, so a case can stop before a part that
            // depends on the whole screen, such as the list after "showing: ".
            EXPECT_EQ(status.error().message.substr(0, c.message.size()), c.message);
        }
    }
    // Virtual seconds, counted from zero at the start of a test; the wait-for test compares
    // against absolute values such as 3.0 and 13.0.
    double seconds() const { return static_cast<double>(clock->monotonicNanos()) * 1e-9; }

    std::shared_ptr<fnd::VirtualClock> clock;
    std::unique_ptr<harness::MainLoopPump> pump;
    // Built on *pump and declared after it, so it is destroyed before the pump.
    std::unique_ptr<harness::ScriptRunner> runner;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> ok;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::ScrollView> scroll;
    // Counts the taps of both the reachable and the covered button, so a tap that got through the
    // cover would show here as well.
    int taps = 0;
};

// The button is tapped once by id and once by title, hence two taps. The \\n after 138 reaches the
// script as \n and is typed as Return: it ends the editing and adds nothing to the text, and with
// the keyboard gone the list can be swiped. A negative dy is a finger moving up, which makes the
// offset grow.
TEST_F(ScriptRunnerTest, TapsTypesAndScrollsAsAFingerWould) {
    ASSERT_TRUE(harness::succeeded(
        run("tap id=ok\ntap text=OK\ntap id=field\ntype 138\\n\nscroll 0 -300 id=list\n")));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(field->text(), "138");
    EXPECT_GT(scroll->contentOffset().y, 0);
    // The delete key takes back what the field holds, one character a press, between keys too.
    ASSERT_TRUE(harness::succeeded(run("tap id=field\ntype \\b\\b\\b139\\b2\n")));
    // Three deletes empty "138", then 139 is typed, one delete leaves "13" and the 2 makes "132".
    EXPECT_EQ(field->text(), "132");
}

// Two rows with the same button: "in=" picks the one whose row shows the text, and names a row
// that shows none.
TEST_F(ScriptRunnerTest, TapInARowTapsTheButtonOfTheRowThatShowsTheText) {
    std::vector<std::string> tapped;
    // The rows lie at y 500 and 544, within the list's frame, but they are added after the list
    // and so are in front of it for the finger.
    double y = 500;
    for (const char* name : {"Anna", "Tom"}) {
        auto row = ui::make<ui::TableViewCell>();
        row->setFrame({0, y, 375, 44});
        y += 44;
        auto label = ui::make<ui::Label>(ui::Rect{10, 0, 100, 44});
        label->setText(name);
        // Both buttons carry the same id, so only the row's text can tell them apart. Each action
        // copies the pointer to its row's name; a reference to the loop variable would be dead by
        // the time the script taps.
        auto add = ui::Button::make();
        add->setFrame({300, 7, 60, 30});
        add->setTitle("Add");
        add->setAccessibilityIdentifier("row.add");
        (void)add->addAction([&tapped, name](ui::Control&) { tapped.emplace_back(name); },
                             ui::ControlEvent::TouchUpInside);
        row->contentView()->addSubview(label);
        row->contentView()->addSubview(add);
        window->rootViewController()->view()->addSubview(row);
    }
    expectEach(
        {{"tap id=row.add in=Anna\n", ""},
         {"tap id=row.add in=Tom\n", ""},
         {"tap id=row.add in=Lucy\n", "t.script:1: tap id=row.add in=Lucy: no row that shows \"Lucy\""}});
    // One entry per good step, in order: the step for Lucy failed without falling back to a button
    // in another row.
    EXPECT_EQ(tapped, (std::vector<std::string>{"Anna", "Tom"}));
}

// A pager that turns the page its screen's pan asks for: the scroll step reaches it
// as a swipe (touches over time), also when it is the front-most draggable view.
TEST_F(ScriptRunnerTest, ScrollSwipesACarouselThroughItsScreensPan) {
    // The pager takes over the list's exact frame. With the list gone, the scroll step without an
    // id has to pick the pager by itself.
    scroll->removeFromSuperview();
    auto view = window->rootViewController()->view();
    auto pager = ui::make<ui::CarouselView>(ui::Rect{0, 450, 375, 200});
    pager->setAccessibilityIdentifier("pager");
    struct Pages : ui::CarouselDataSource {
        std::int64_t numberOfItems(ui::CarouselView&) override { return 3; }
        std::shared_ptr<ui::View> viewForItem(ui::CarouselView&, std::int64_t,
                                              std::shared_ptr<ui::View>) override {
            return ui::make<ui::View>(ui::Rect{0, 0, 375, 200});
        }
    };
    auto pages = std::make_shared<Pages>();
    pager->setDataSource(pages);
    view->addSubview(pager);
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    ui::Point travelled;
    double velocity = 0;
    // Called for each change of the gesture. The distance is noted every time, but the page turns
    // only at the end, and by its sign: -300 takes page 0 to 1, and +300 takes page 1 back to 0.
    pan->addAction([&](ui::GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        travelled = p.translationInView(pager.get());
        if (g.state() == ui::GestureState::Ended) {
            velocity = p.velocityInView(pager.get()).x;
            pager->scrollToItem(pager->currentItemIndex() + (travelled.x < 0 ? 1 : -1), false);
        }
    });
    ui::addGestureRecognizer(*pager, pan);

    const double before = seconds();
    ASSERT_TRUE(harness::succeeded(run("scroll -300 0\n")));
    EXPECT_EQ(pager->currentItemIndex(), 1);
    EXPECT_DOUBLE_EQ(travelled.x, -300);
    // 300 points in the quarter second checked below average 1200 a second, so the bound leaves
    // plenty of room for how the speed at the end is sampled.
    EXPECT_LT(velocity, -300);                    // a swipe, not a crawl
    EXPECT_NEAR(seconds() - before, 0.25, 1e-6);  // the finger takes its time
    ASSERT_TRUE(harness::succeeded(run("scroll 300 0 id=pager\n")));
    EXPECT_EQ(pager->currentItemIndex(), 0);
}

// Whole messages are compared here, each made of script name, line, the step as written and the
// reason. The third step of the first script would raise taps to 2 if the run went on after the
// unknown verb.
TEST_F(ScriptRunnerTest, AStepThatCannotBeDoneStopsTheRunNamingItsLine) {
    struct Case {
        std::string script;
        std::string message;
    };
    // In the "Under" case the message speaks of a Label, since the text is matched on the label
    // inside the button and not on the button.
    const std::vector<Case> cases = {
        {"tap id=ok\nfrobnicate\ntap id=ok\n", "t.script:2: frobnicate: unknown step \"frobnicate\""},
        {"tap text=Under\n",
         "t.script:1: tap text=Under: the Label is hidden or covered (a View takes the touch)"},
        {"tap text=Secret\n", "t.script:1: tap text=Secret: nothing showing has text=Secret"},
        {"tap ok\n", "t.script:1: tap ok: expected id=<accessibility id> or text=<visible text>, not \"ok\""},
        {"advance soon\n", "t.script:1: advance soon: \"soon\" is not a number of seconds"},
        {"type hi\n", "t.script:1: type hi: no focused field takes text"},
        {"scroll 0\n", "t.script:1: scroll 0: expected: scroll <dx> <dy> [id=<view>]"},
        {"scroll 0 -10 id=ok\n",
         "t.script:1: scroll 0 -10 id=ok: no scroll view or carousel holds the view with id=ok"},
    };
    for (const auto& c : cases) {
        // The cases share the fixture's button, so the count starts again for each of them.
        taps = 0;
        auto status = run(c.script);
        ASSERT_FALSE(status.ok()) << c.script;
        EXPECT_EQ(status.error().message, c.message);
        EXPECT_LE(taps, 1) << "steps after the failing one ran: " << c.script;
    }
}

// An alert over the field's screen has the keys, as in the desktop window: `type` types nothing
// into the field behind it and stops the run saying so; once the alert has gone it types again.
TEST_F(ScriptRunnerTest, TypeUnderAnAlertLeavesTheFieldBehindItAlone) {
    ASSERT_TRUE(harness::succeeded(run("tap id=field\ntype 12345\n")));
    auto alert = ui::AlertController::make(std::string("提示"), std::string("不能少于6位"));
    alert->addAction({"确定", ui::AlertActionStyle::Default, nullptr});
    // Presented without animation, so the alert is already in front when the next step types.
    window->rootViewController()->present(alert, false);
    // A character and a delete are tried separately, since either could change the field behind
    // the alert.
    for (const char* step : {"type 6\n", "type \\b\n"}) {
        auto status = run(step);
        ASSERT_FALSE(status.ok()) << step;
        EXPECT_NE(status.error().message.find("behind the AlertController"), std::string::npos)
            << status.error().message;
    }
    EXPECT_EQ(field->text(), "12345") << "the keys went past the alert into the field";
    EXPECT_TRUE(field->isFirstResponder()) << "the field keeps its focus under the alert";
    // Answers the alert directly instead of by a tap. The field has kept its focus, so the next
    // script types at once without tapping it again.
    ASSERT_TRUE(alert->chooseAction("确定").ok());
    ASSERT_TRUE(harness::succeeded(run("type 6\n")));
    EXPECT_EQ(field->text(), "123456");
}

TEST_F(ScriptRunnerTest, WaitForAdvancesOnlyUntilTheViewShowsAndFailsAfterItsTimeOut) {
    auto ready = ui::make<ui::Label>(ui::Rect{0, 0, 100, 20});
    ready->setText("Ready");
    ready->setHidden(true);
    window->rootViewController()->view()->addSubview(ready);
    // Falls due at 3 s, inside the 5 s the first wait allows. The clock must then read exactly 3:
    // the wait ends when the label shows and does not use up its time-out.
    auto show =
        fnd::Timer::scheduled(3.0, fnd::Timer::Repeat::Once, [&](fnd::Timer&) { ready->setHidden(false); });

    ASSERT_TRUE(harness::succeeded(run("wait-for text=Ready 5\n")));
    EXPECT_DOUBLE_EQ(seconds(), 3.0);

    auto status = run("\nwait-for text=\"Never 2\"\nwait-for id=nothing 2\n");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message,
              "t.script:2: wait-for text=\"Never 2\": nothing with text=Never 2 showed within 10 s");
    EXPECT_DOUBLE_EQ(seconds(), 13.0);
    // Without quotes the 2 is the time-out: 13 + 2 = 15.
    status = run("wait-for id=nothing 2\n");
    ASSERT_FALSE(status.ok());
    EXPECT_DOUBLE_EQ(seconds(), 15.0);
}

TEST_F(ScriptRunnerTest, ScreenshotsAndDumpsGoUnderTheOutputFolderAndProgramsAddSteps) {
    std::vector<std::string> seen;
    // A program's own step gets the rest of its line as the argument and reports through its
    // status; the empty one returned here means success.
    runner->addCommand("hello", [&](const harness::ScriptStep& step) -> fnd::Status {
        seen.push_back(step.argument);
        return {};
    });
    ASSERT_TRUE(harness::succeeded(run("hello there\nscreenshot shots/a.png\ndump tree.txt\n")));
    EXPECT_EQ(seen, (std::vector<std::string>{"there"}));
    const auto out = env().home() / "out";
    // The "shots" folder is not created by the test, so the screenshot step has to make it.
    EXPECT_TRUE(std::filesystem::exists(out / "shots" / "a.png"));
    auto tree = fnd::readFile(out / "tree.txt");
    ASSERT_TRUE(tree.ok());
    // A line of the dump gives the class, the frame as x, y, width and height, the id and the
    // title, which scripts can use to find what to tap.
    EXPECT_NE(tree->find("Button (20,100,100,44) id=ok \"OK\""), std::string::npos) << *tree;
    EXPECT_EQ(tree->find("Secret"), std::string::npos) << "hidden views are left out";
    // The screenshot and the dump; a program's own step adds nothing to this list.
    EXPECT_EQ(runner->written().size(), 2u);
}

// The server holds its answer until the main loop lets it go; a timer falls due
// just after. A pump that moved the clock without waiting for the exchange would
// fire the timer first.
TEST_F(ScriptRunnerTest, AnAnswerLandsBeforeAnyLaterTimerWhateverTheServersSpeed) {
    std::promise<void> release;
    // Shared, because the server's handler is stored as a copyable function and a plain future
    // cannot be copied into it. The handler waits 10 s at most, so a test that fails before the
    // release does not hang the server's thread for good.
    auto released = release.get_future().share();
    httplib::Server server;
    server.Get("/slow", [released](const httplib::Request&, httplib::Response& res) {
        released.wait_for(std::chrono::seconds(10));
        res.set_content("answer", "text/plain");
    });
    // Bound before the thread starts, so the port is known when the address is built below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // Cleans up also when an ASSERT returns early: destroying a thread that is still joinable
    // would end the whole program. It is declared after the server and the thread, so it runs
    // while both still exist.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            // Before the join, since the thread leaves its listening loop only once the server is
            // stopped.
            server.stop();
            thread.join();
        }
    } stop{server, serving};

    std::vector<std::string> order;
    auto session = net::Session::create(net::SessionConfiguration::defaultConfiguration());
    net::Request request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
    auto task = session->dataTask(request, [&order](const net::TaskResult& result) {
        std::string body = result.ok() ? result.data : "failed";
        // The answer goes through the main queue like the other entries, so the vector needs no
        // lock.
        dispatch::main().async([&order, body] { order.push_back(body); });
    });
    task->resume();
    EXPECT_EQ(net::Session::exchangesInFlight(), 1u);
    // Runs only once the pump turns the main loop. The entry is made before the release, so the
    // answer cannot come ahead of it.
    dispatch::main().async([&] {
        order.push_back("released");
        release.set_value();
    });
    // Due at 0.01 s within a step of 0.1 s, so both the answer and the timer fall into the one
    // advance and their order is really tested.
    auto later =
        fnd::Timer::scheduled(0.01, fnd::Timer::Repeat::Once, [&](fnd::Timer&) { order.push_back("later"); });

    ASSERT_TRUE(harness::succeeded(run("advance 0.1\n")));
    EXPECT_EQ(order, (std::vector<std::string>{"released", "answer", "later"}));
    EXPECT_EQ(net::Session::exchangesInFlight(), 0u);
}

// A photo read as the upload queue asks for it: a pool task hands the request to the main
// loop, which starts the read off the main thread with a 30 s time-out. The read takes real
// time (a busy machine); one step of 60 s must still see it land first, whether it runs on the
// shared pool or on a thread of its own that counts itself as work in flight.
TEST_F(ScriptRunnerTest, ASlowReadOffTheMainThreadLandsBeforeVirtualTimePassesItsTimeOut) {
    using StartRead = std::function<void(std::function<void()>)>;
    const std::vector<std::pair<std::string, StartRead>> readers = {
        {"the shared pool", [](std::function<void()> read) { dispatch::global().async(std::move(read)); }},
        {"a thread of its own",
         [](std::function<void()> read) {
             // The hold is taken while the lambda is made, on the calling thread, so there is no
             // moment when the read is under way but not counted. It lives in the lambda until the
             // thread is done, by which time read() has queued its result on the main loop.
             std::thread([read = std::move(read), work = fnd::holdWorkInFlight()] { read(); }).detach();
         }},
    };
    for (const auto& [where, startRead] : readers) {
        std::vector<std::string> order;
        // Set by whichever comes first, the read or the time-out; the other then returns without
        // an entry. So the vector names the winner alone.
        auto settled = std::make_shared<bool>(false);
        std::shared_ptr<fnd::Timer> timeOut;
        // The reader is captured by an initialiser because a structured binding cannot be captured
        // by name before C++20.
        dispatch::global().async([&, settled, startRead = startRead] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the queue's worker is slow too
            dispatch::main().async([&, settled, startRead] {
                startRead([&order, settled] {
                    // Real time, which the virtual clock does not follow. A pump that ignored the
                    // running work would reach the 30 s time-out long before these 300 ms are
                    // over.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    dispatch::main().async([&order, settled] {
                        if (*settled) return;
                        *settled = true;
                        order.push_back("read");
                    });
                });
                timeOut =
                    fnd::Timer::scheduled(30.0, fnd::Timer::Repeat::Once, [&order, settled](fnd::Timer&) {
                        if (*settled) return;
                        *settled = true;
                        order.push_back("timed out");
                    });
            });
        });
        // Goes well past the time-out, so the timer does fire within this step; it must find the
        // read already settled.
        ASSERT_TRUE(harness::succeeded(run("advance 60\n"))) << where;
        EXPECT_EQ(order, (std::vector<std::string>{"read"})) << where;
        EXPECT_EQ(fnd::workInFlight(), 0u) << where;
    }
}

TEST_F(ScriptRunnerTest, ExpectStepsPassOnlyForWhatAFingerCanReach) {
    const std::vector<StepCase> cases = {
        {"expect id=ok\nexpect text=OK\n", ""},
        {"expect-gone text=Under\nexpect-gone text=Secret\nexpect-gone id=nothing\n", ""},
        {"expect text=Under\n",
         "t.script:1: expect text=Under: text=Under is showing but out of a finger's reach: the Label is "
         "hidden or covered (a View takes the touch)"},
        {"expect text=Secret\n",
         "t.script:1: expect text=Secret: nothing showing has text=Secret; showing: "},
        {"expect-gone id=ok\n",
         "t.script:1: expect-gone id=ok: id=ok is showing (a Button a finger reaches)"},
        {"expect ok\n", "t.script:1: expect ok: expected id=<accessibility id> or text=<visible text>"},
    };
    expectEach(cases);
    // What shows instead is named, so a broken path can be seen from the message.
    auto status = run("expect text=Secret\n");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("\"OK\""), std::string::npos) << status.error().message;
    // The step itself is quoted in the message as text=Secret without quotation marks, so the
    // search with them looks at the list of showing texts only.
    EXPECT_EQ(status.error().message.find("\"Secret\""), std::string::npos) << status.error().message;
    EXPECT_EQ(taps, 0) << "expecting never taps";
}

// A tile as a display node draws it: a view holding the image view its picture arrives in.
TEST_F(ScriptRunnerTest, ExpectImageHoldsOnlyForAPictureThatHasArrivedWithinReach) {
    auto root = window->rootViewController()->view();
    // The id sits on the holder while the picture is in the image view within it, so the step has
    // to look inside the view it finds. The image view is returned for the test to hide it or give
    // it a picture later.
    auto tile = [&](const std::string& id, ui::Rect frame, gfx::ImagePtr image) {
        auto holder = ui::make<ui::View>(frame);
        holder->setAccessibilityIdentifier(id);
        auto content = ui::make<ui::ImageView>(ui::Rect{0, 0, frame.width(), frame.height()});
        // Touches at the picture land on the holder, so a finger's reach cannot depend on the
        // image view taking the touch itself.
        content->setUserInteractionEnabled(false);
        content->setImage(std::move(image));
        holder->addSubview(content);
        root->addSubview(holder);
        return content;
    };
    const auto picture = gfx::Image::filled(gfx::Color::rgba(0.2, 0.4, 0.6, 1), {40, 40});
    tile("shown", {200, 100, 40, 40}, picture);
    auto arriving = tile("grey", {250, 100, 40, 40}, nullptr);
    // Hides the image view and not its holder: the id is still showing, so the failure is about
    // the picture and not about a missing view.
    tile("hiddenPicture", {300, 100, 40, 40}, picture)->setHidden(true);
    const std::vector<StepCase> cases = {
        {"expect-image id=shown\n", ""},
        {"expect-image id=grey\n", "t.script:1: expect-image id=grey: id=grey shows no picture"},
        {"expect-image id=hiddenPicture\n",
         "t.script:1: expect-image id=hiddenPicture: id=hiddenPicture shows no picture"},
        {"expect-image id=nothing\n", "t.script:1: expect-image id=nothing: nothing showing has id=nothing"},
    };
    expectEach(cases);
    arriving->setImage(picture);
    EXPECT_TRUE(run("expect-image id=grey\n").ok());
}

// The server's log as the fixture server answers it; each expectation reads it afresh.
TEST_F(ScriptRunnerTest, ExpectRequestFindsAMatchingRequestSinceTheLastOneAndConsumesTheLogUpToIt) {
    std::string log;
    // Appends one line holding one JSON object. The query and form are passed as ready JSON lists
    // of key and value pairs; steps name the route, which lacks the version prefix of the path.
    auto logged = [&](const std::string& method, const std::string& route, const std::string& query,
                      const std::string& form) {
        log += R"({"method":")" + method + R"(","path":"/v1.2.3/)" + route + R"(","route":")" + route +
               R"(","query":)" + query + R"(,"form":)" + form + R"(,"parts":[],"headers":[]})" + "\n";
    };
    // Reads the variable anew at each call, so requests logged later in the test are seen without
    // setting the log again.
    runner->setRequestLog([&]() -> fnd::Result<std::string> { return log; });
    logged("GET", "Home/Index/getBabys", R"([["limit","10"]])", "[]");
    logged("POST", "Center/Share/uploadPhoto", "[]", "[]");
    logged("POST", "Center/Share/addShare", R"([["time","1"]])", R"([["content","三张"],["sync","1"]])");
    logged("POST", "Center/Share/uploadPhoto", "[]", "[]");

    // Fields from the query and the form body; the method's case does not matter.
    ASSERT_TRUE(
        harness::succeeded(run("expect-request get Home/Index/getBabys limit=10\n"
                               "expect-request POST Center/Share/addShare content=三张 sync=1 time=1\n"
                               "expect-no-request Home/Index/getBabys\n")));
    // The upload before the record was consumed with it: one is left after it.
    ASSERT_TRUE(harness::succeeded(run("expect-request POST Center/Share/uploadPhoto\n")));
    struct Case {
        std::string script;
        std::string message;
    };
    // The first case repeats the step that has just passed: the last upload is consumed now, also
    // across runs, so nothing is left to match.
    const std::vector<Case> cases = {
        {"expect-request POST Center/Share/uploadPhoto\n",
         "t.script:1: expect-request POST Center/Share/uploadPhoto: no POST Center/Share/uploadPhoto since "
         "the last expected request; the server got nothing"},
        {"expect-request POST\n",
         "t.script:1: expect-request POST: expected: expect-request <METHOD> <route> "
         "[key=value ...]"},
        {"expect-request POST a/b/c sync\n",
         "t.script:1: expect-request POST a/b/c sync: \"sync\" is not key=value"},
    };
    for (const auto& c : cases) {
        auto status = run(c.script);
        ASSERT_FALSE(status.ok()) << c.script;
        EXPECT_EQ(status.error().message, c.message);
    }

    // Two fresh requests after the consumed ones: getBabys comes first, then an addShare whose
    // content differs from what is expected.
    logged("GET", "Home/Index/getBabys", "[]", "[]");
    logged("POST", "Center/Share/addShare", "[]", R"([["content","一张"]])");
    auto status = run("expect-request POST Center/Share/addShare content=三张\n");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("with content=三张 since the last expected request; the last one "
                                          "came with content \"一张\""),
              std::string::npos)
        << status.error().message;
    // The expectation that failed above consumed nothing, so the getBabys logged ahead of that
    // addShare is still counted.
    status = run("expect-no-request Home/Index/getBabys\n");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("the server got 1 request(s) of Home/Index/getBabys"),
              std::string::npos)
        << status.error().message;

    // A log that cannot be read fails even the step that expects no request; otherwise it would
    // pass for a server that got nothing.
    log = "not json\n";
    status = run("expect-no-request Home/Index/getBabys\n");
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("not a JSON object"), std::string::npos);
}

}  // namespace
