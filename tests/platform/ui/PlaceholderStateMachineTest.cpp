/*
 * Drives a placeholder state machine over a bare container view and checks which placeholder ends
 * up inside it. State changes are queued: a call records the new target at once, drain() runs the
 * switch, and a fade also needs the test clock advanced. When a load ends, the machine asks the
 * Screen delegate whether it has content and combines that answer with the optional error to
 * choose the next state. Three of the states get a view in the fixture, while content has none, so
 * an empty container stands for content.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "ui/Animation.h"
#include "ui/PlaceholderStateMachine.h"

namespace {

using ui::PlaceholderState;

// The machine reads content through hasContent() when it picks a state, so a test sets the field
// before it ends the load. Errors reach this class when rows are already there to keep, and their
// messages are stored for counting.
class Screen : public ui::PlaceholderStateDelegate {
public:
    bool content = false;
    std::vector<std::string> errors;
    bool hasContent() const override { return content; }
    void handleErrorWhenContentAvailable(const fnd::Error& error) override {
        errors.push_back(error.message);
    }
};

class PlaceholderStateMachineTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        container = ui::make<ui::View>(ui::Rect(0, 0, 320, 480));
        screen = std::make_shared<Screen>();
        states = ui::PlaceholderStateMachine::create(container, screen);
        // The placeholders start with an empty rect, so a later match with the container's bounds
        // proves that the machine sized them.
        loading = ui::make<ui::BasicPlaceholderView>(ui::Rect{}, "加载中...");
        error = ui::make<ui::BasicPlaceholderView>(ui::Rect{}, "出错啦");
        empty = ui::make<ui::BasicPlaceholderView>(ui::Rect{}, "内容为空");
        states->setView(PlaceholderState::Loading, loading);
        states->setView(PlaceholderState::Error, error);
        states->setView(PlaceholderState::Empty, empty);
    }
    // The placeholder views now inside the container.
    std::vector<std::shared_ptr<ui::View>> shown() const {
        // Copies the subviews into a plain vector so that the whole list can be compared in one
        // expectation; the last entry is the frontmost view.
        std::vector<std::shared_ptr<ui::View>> out;
        for (const auto& v : container->subviews()) out.push_back(v);
        return out;
    }

    std::shared_ptr<ui::View> container;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::PlaceholderStateMachine> states;
    std::shared_ptr<ui::View> loading, error, empty;
};

TEST_F(PlaceholderStateMachineTest, EndingALoadPicksTheStateFromContentAndError) {
    struct Case {
        const char* name;
        bool hasContent;
        std::optional<fnd::Error> error;
        PlaceholderState expected;
        bool errorHandedToScreen;
    };
    const fnd::Error failure{"NSURLErrorDomain", -1009, "offline", {}};
    // The four rows cover both answers of hasContent() with and without an error. For example,
    // content true with the offline error expects Content and one message at the screen, while
    // content false with the same error expects the Error view and no message.
    const std::vector<Case> cases = {
        {"rows arrived", true, std::nullopt, PlaceholderState::Content, false},
        {"no rows", false, std::nullopt, PlaceholderState::Empty, false},
        {"failed, nothing shown", false, failure, PlaceholderState::Error, false},
        {"failed over rows keeps them", true, failure, PlaceholderState::Content, true},
    };
    // One machine serves all rows, so each load starts from the state the previous row ended in;
    // the recorded errors are cleared to keep the counts per row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->content = c.hasContent;
        screen->errors.clear();
        states->startLoading();
        // Without this drain the switch to loading would still be queued and currentState() would
        // lag behind.
        drain();
        ASSERT_EQ(states->currentState(), PlaceholderState::Loading);
        ASSERT_EQ(shown().back(), loading);
        states->endLoading(false, c.error);
        drain();
        EXPECT_EQ(states->currentState(), c.expected);
        EXPECT_EQ(states->lastState(), c.expected);
        EXPECT_EQ(screen->errors.size(), c.errorHandedToScreen ? 1u : 0u);
        // view() gives null for Content, as no view was registered for it, and that picks the
        // branch expecting an empty container.
        const auto expectedView = states->view(c.expected);
        if (expectedView) {
            EXPECT_EQ(shown(), std::vector<std::shared_ptr<ui::View>>{expectedView});
            EXPECT_EQ(expectedView->frame(), container->bounds());
        } else {
            EXPECT_TRUE(shown().empty()) << "content shows no placeholder";
        }
    }
}

TEST_F(PlaceholderStateMachineTest, LastStateLeadsTheShownStateUntilTheSwitchRuns) {
    bool loadingShown = false;
    // Nothing has drained yet, so the two states differ: the target is already Loading while the
    // shown state is still the initial Content. describe() joins them with an arrow until they
    // agree.
    states->startLoading(false, [&] { loadingShown = true; });
    EXPECT_EQ(states->lastState(), PlaceholderState::Loading);
    EXPECT_EQ(states->currentState(), PlaceholderState::Content);
    EXPECT_EQ(states->describe(), "content->loading");
    EXPECT_FALSE(loadingShown);
    drain();
    EXPECT_TRUE(loadingShown);
    EXPECT_EQ(states->describe(), "loading");
}

TEST_F(PlaceholderStateMachineTest, AnimatedTransitionsFadeOnTheClockAndRunInOrder) {
    std::vector<std::string> order;
    states->startLoading(false, [&] { order.push_back("loading"); });
    // Queued while the loading switch is itself still waiting. Its completion must come second,
    // after its fade, even though both calls were made before anything ran.
    states->endLoading(true, fnd::Error{"x", 1, "boom", {}}, [&] { order.push_back("error"); });
    drain();
    // The drain finishes the unanimated switch and leaves the fade unfinished, so the shown state
    // stays Loading until the clock has moved by the fade duration.
    EXPECT_EQ(order, std::vector<std::string>{"loading"});
    EXPECT_EQ(states->currentState(), PlaceholderState::Loading);
    advance(ui::kPlaceholderFadeDuration);
    EXPECT_EQ(order, (std::vector<std::string>{"loading", "error"}));
    EXPECT_EQ(states->currentState(), PlaceholderState::Error);
    EXPECT_EQ(error->alpha(), 1);
    // The transition list keeps finished switches in order: index 0 is the plain switch to
    // loading, index 1 the fade that left it.
    ASSERT_EQ(states->transitions().size(), 2u);
    EXPECT_TRUE(states->transitions()[1].animated);
    EXPECT_EQ(states->transitions()[1].from, PlaceholderState::Loading);
}

TEST_F(PlaceholderStateMachineTest, AMissingViewShowsNothingAndAGoneMachineDoesNothing) {
    // A null view unregisters the placeholder. The state must still change to Empty, just with
    // nothing put in the container.
    states->setView(PlaceholderState::Empty, nullptr);
    states->transitionToState(PlaceholderState::Empty);
    drain();
    EXPECT_EQ(states->currentState(), PlaceholderState::Empty);
    EXPECT_TRUE(shown().empty());

    bool ran = false;
    states->startLoading(false, [&] { ran = true; });
    // Drops the machine while its switch is queued. The drain then runs the queue without it, and
    // the completion must not be called.
    states.reset();
    drain();
    EXPECT_FALSE(ran);
}

}  // namespace
