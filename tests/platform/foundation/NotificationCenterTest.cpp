/*
 * Checks which observers a post reaches, what it carries to them and how long a registration
 * lasts. An observer stays registered while its token lives, so the tests keep the tokens in named
 * locals. Callbacks capture locals by reference, and each token is declared after what its
 * callback captures, so it unregisters before those locals end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "testing/TestEnvironment.h"

namespace {

using fnd::Notification;
using fnd::NotificationCenter;

class NotificationCenterTest : public harness::TestEnvironment {};

TEST_F(NotificationCenterTest, OnlyMatchingObserversAreCalled) {
    auto& center = NotificationCenter::defaultCenter();
    auto senderA = std::make_shared<int>(1);
    auto senderB = std::make_shared<int>(2);
    std::vector<std::string> calls;

    auto any = center.addObserver("babyChange", [&](const Notification&) { calls.push_back("any"); });
    // The last argument limits the observer to one sender, matched by address; without it, posts
    // of that name from either sender arrive.
    auto onlyA = center.addObserver(
        "babyChange", [&](const Notification&) { calls.push_back("A"); }, senderA.get());
    auto other = center.addObserver("userChange", [&](const Notification&) { calls.push_back("other"); });

    center.post("babyChange", senderB);
    EXPECT_EQ(calls, (std::vector<std::string>{"any"}));
    calls.clear();
    center.post("babyChange", senderA, {{"babyid", "12"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"any", "A"}));
}

TEST_F(NotificationCenterTest, ObjectAndUserInfoReachTheObserver) {
    auto& center = NotificationCenter::defaultCenter();
    std::string seenBaby;
    std::int64_t seenObject = 0;
    auto token = center.addObserver("refuseBabyHomeWithBabyId", [&](const Notification& n) {
        seenObject = *n.objectAs<std::int64_t>();
        seenBaby = n.userInfo.value("babyid", "");
    });
    center.post("refuseBabyHomeWithBabyId", std::make_shared<std::int64_t>(42), {{"babyid", "1,2"}});
    EXPECT_EQ(seenObject, 42);
    EXPECT_EQ(seenBaby, "1,2");
}

TEST_F(NotificationCenterTest, TokensUnregisterOnDestructionAndObserversMayRemoveEachOther) {
    auto& center = NotificationCenter::defaultCenter();
    int first = 0, second = 0;
    // Declared ahead of firstToken because that callback resets it, yet filled in afterwards:
    // observers are called in order of registration, so the first one can remove the second before
    // its turn.
    fnd::ObserverToken secondToken;
    auto firstToken = center.addObserver("tipChange", [&](const Notification&) {
        ++first;
        secondToken.reset();  // removed during delivery: not called for this post
    });
    secondToken = center.addObserver("tipChange", [&](const Notification&) { ++second; });
    center.post("tipChange");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    {
        auto scoped = center.addObserver("tipChange", [&](const Notification&) { ++second; });
    }
    center.post("tipChange");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    // The scoped token went with its block and secondToken was reset, which leaves firstToken's
    // observer.
    EXPECT_EQ(center.observerCountForTesting("tipChange"), 1u);
}

TEST_F(NotificationCenterTest, TokenOutlivingItsCenterIsHarmless) {
    fnd::ObserverToken token;
    {
        auto center = NotificationCenter::make();
        token = center->addObserver("x", [](const Notification&) {});
    }
    // The test's hold on the center ended with the block, so this reset has to work without it.
    token.reset();
    EXPECT_FALSE(token.active());
}

}  // namespace
