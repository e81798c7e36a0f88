/*
 * Checks how views come to life through ui::make: construction, then setUp once an owner exists,
 * then layout later. Two sample cards log these steps and build their trees in setUp, where weak
 * references to themselves already work. The other tests drop a target while its button or
 * callback lives on, and expect later calls to do nothing. In debug builds, views made in another
 * way must stop the program.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationBar.h"

namespace {

using Log = std::vector<std::string>;

// A base and a derived view that log their set-up, and build their tree there.
class Card : public ui::View {
public:
    explicit Card(Log* log = nullptr) : log_(log) {
        if (log_) log_->push_back("Card()");
        // No shared pointer owns the object while its constructor runs, so this turns false. The
        // member starts out true, so a false can only come from here.
        ownerInConstructor = !fnd::weakFrom(this).expired();
    }
    std::string className() const override { return "Card"; }
    std::shared_ptr<ui::Label> title = ui::make<ui::Label>();
    std::weak_ptr<Card> self;
    bool ownerInConstructor = true;

protected:
    // Runs when the card already has its owner, which the weak reference to itself needs. In the
    // constructor that reference would be expired.
    void setUp() override {
        View::setUp();
        if (log_) log_->push_back("Card::setUp");
        addSubview(title);
        self = weakFrom(this);
    }
    Log* log_;
};

class TitledCard : public Card {
public:
    using Card::Card;
    std::shared_ptr<ui::Button> button = ui::make<ui::Button>();
    int taps = 0;
    ui::Button* lastSender = nullptr;
    void tapped() { ++taps; }
    void tappedBy(ui::Button& sender) { lastSender = &sender; }
    void gesture(ui::GestureRecognizer&) { ++taps; }

protected:
    void setUp() override {
        // The base goes first, so the title becomes subview 0 and the button subview 1.
        Card::setUp();
        if (log_) log_->push_back("TitledCard::setUp");
        addSubview(button);
        // Two targets on one event, one without the sender and one with it: a single touch must
        // reach both.
        button->addTarget(this, &TitledCard::tapped, ui::ControlEvent::TouchUpInside);
        button->addTarget(this, &TitledCard::tappedBy, ui::ControlEvent::TouchUpInside);
    }
};

class MakeTest : public harness::TestEnvironment {};

TEST_F(MakeTest, SetUpRunsOnceBaseFirstWithTheViewOwnedAndItsTreeBuiltBeforeAnyLayout) {
    Log log;
    auto card = ui::make<TitledCard>(&log);
    EXPECT_EQ(log, (Log{"Card()", "Card::setUp", "TitledCard::setUp"}));
    EXPECT_FALSE(card->ownerInConstructor);
    EXPECT_EQ(card->self.lock(), card);
    ASSERT_EQ(card->subviews().size(), 2u);
    EXPECT_EQ(card->subviews()[0], card->title);
    EXPECT_EQ(card->subviews()[1], card->button);
    // Building the tree only marks it for layout. A layout pass during set-up would have cleared
    // the mark.
    EXPECT_TRUE(card->needsLayout());  // nothing was laid out to get there

    // A plain button has its parts before its first layout.
    auto button = ui::make<ui::Button>();
    EXPECT_EQ(button->titleLabel()->superview(), button);
    EXPECT_EQ(button->imageView()->superview(), button);
}

TEST_F(MakeTest, ABackButtonThatOutlivesItsNavigationBarCallsNothing) {
    auto bar = ui::make<ui::NavigationBar>();
    int backs = 0;
    bar->onBack = [&backs] { ++backs; };
    auto back = bar->backButton();
    back->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(backs, 1);
    // Drops the bar while the test still holds its button, so the next send finds the target gone.
    bar.reset();
    back->sendActions(ui::ControlEvent::TouchUpInside);  // reached the freed bar before
    EXPECT_EQ(backs, 1);
}

TEST_F(MakeTest, RegistryMakesThroughMakeAndOtherObjectsPlainly) {
    auto& views = ui::ClassRegistry<ui::View>::shared();
    views.registerClass<Card>("Card");
    auto made = views.create("Card");
    ASSERT_TRUE(made.ok());
    auto card = std::dynamic_pointer_cast<Card>(*made);
    ASSERT_TRUE(card);
    // The title gets its superview in setUp, so this proves that the registry ran it and did not
    // merely construct the card.
    EXPECT_EQ(card->title->superview(), card);

    // Not a view and without a setUp: the registry must also manage a type that needs only its
    // default constructor.
    struct Model {
        int value = 7;
    };
    auto& models = ui::ClassRegistry<Model>::shared();
    models.registerClass<Model>("Model");
    auto model = models.create("Model");
    ASSERT_TRUE(model.ok());
    EXPECT_EQ((*model)->value, 7);
}

TEST_F(MakeTest, WeakFromAndSharedFromAreTypedAsTheCallersClassAndShareTheOwner) {
    auto card = ui::make<TitledCard>();
    std::shared_ptr<TitledCard> strong = fnd::sharedFrom(card.get());
    EXPECT_EQ(strong, card);
    // Equal counts mean one shared control block. A second, separate owner would count on its own
    // and free the card twice.
    EXPECT_EQ(strong.use_count(), card.use_count());
    std::weak_ptr<TitledCard> weak = fnd::weakFrom(card.get());
    EXPECT_EQ(weak.lock(), card);
    strong.reset();
    card.reset();
    EXPECT_TRUE(weak.expired());

    // Not owned yet: no weak reference, and the strong form refuses as shared_from_this does.
    auto unowned = std::make_unique<ui::Label>();
    // A unique_ptr sets up no shared ownership, so there is nothing for a weak reference to point
    // to.
    EXPECT_TRUE(fnd::weakFrom(unowned.get()).expired());
    EXPECT_THROW((void)fnd::sharedFrom(unowned.get()), std::bad_weak_ptr);
}

TEST_F(MakeTest, MemberTargetsRunWithOrWithoutTheSenderAndNeverOnceTheTargetIsGone) {
    auto card = ui::make<TitledCard>();
    // This copy keeps the button alive after the card, which holds the other reference, is gone.
    auto button = card->button;
    button->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(card->taps, 1);
    EXPECT_EQ(card->lastSender, button.get());

    // The button outlives its screen: nothing is called, nothing is kept alive.
    std::weak_ptr<TitledCard> weak = card;
    card.reset();
    // The card is gone although its button still lists it as a target, so targets are held weakly.
    EXPECT_TRUE(weak.expired());
    button->sendActions(ui::ControlEvent::TouchUpInside);  // ASan would see a call into the freed card

    // removeTarget finds member targets like any other.
    auto other = ui::make<TitledCard>();
    // Both member targets of the card go with this one call, which is why the count falls to zero.
    other->button->removeTarget(other, ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(other->button->actionCount(ui::ControlEvent::TouchUpInside), 0u);

    // A sender of another class than the method takes is skipped, not miscast.
    auto plain = ui::make<ui::Control>();
    // The method takes a Button, but the sender here is a plain Control. lastSender was never set
    // on this card, so it would show a wrong call.
    plain->addTarget(other.get(), &TitledCard::tappedBy, ui::ControlEvent::ValueChanged);
    plain->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_EQ(other->lastSender, nullptr);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(other.get(), &TitledCard::gesture);
    EXPECT_EQ(tap->actionCount(), 1u);
}

TEST_F(MakeTest, WeakActionFitsAnyCallbackAndFallsSilentWithItsTarget) {
    auto card = ui::make<TitledCard>();
    // One member function without parameters serves both signatures, and the bool of the second is
    // dropped.
    std::function<void()> plain = ui::weakAction(card.get(), &TitledCard::tapped);
    std::function<void(bool)> completion = ui::weakAction(card.get(), &TitledCard::tapped);
    plain();
    completion(true);
    EXPECT_EQ(card->taps, 2);
    card.reset();
    // The counter went with the card, so there is nothing left to compare: both calls only have to
    // return without touching it.
    plain();
    completion(false);
}

#ifndef NDEBUG
using MakeDeathTest = MakeTest;

TEST_F(MakeDeathTest, AViewNotMadeThroughMakeStopsADebugBuildAtItsFirstSubviewOrLayout) {
    // In this style the child process starts the test program afresh and runs just this test,
    // which avoids forking a process that has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Three ways to be caught: a loose card receiving a subview, being added as one, and being
    // laid out. The message is matched against what the dying process writes to stderr.
    EXPECT_DEATH(
        {
            auto loose = std::make_shared<Card>();
            loose->addSubview(ui::make<ui::View>());
        },
        "Card was not made with ui::make");
    EXPECT_DEATH(
        {
            auto parent = ui::make<ui::View>();
            parent->addSubview(std::make_shared<Card>());
        },
        "Card was not made with ui::make");
    EXPECT_DEATH(std::make_shared<Card>()->layoutIfNeeded(), "Card was not made with ui::make");
}
#endif

}  // namespace
