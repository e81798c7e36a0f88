/*
 * Checks the shared audio session, the remote control centre and the now-playing record through
 * their test hooks. All three are single objects for the whole process, and the tests expect to
 * find them in their initial state. Interruptions and remote control events are delivered on the
 * main queue, so a test sends them, calls drain(), and then looks at what arrived.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "media/AudioSession.h"
#include "media/NowPlayingInfoCenter.h"
#include "media/RemoteControl.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace media;

class AudioSessionTest : public harness::TestEnvironment {};

TEST_F(AudioSessionTest, CategoryAndActiveFlagAreKept) {
    auto& session = AudioSession::sharedInstance();
    EXPECT_FALSE(session.isActive());
    ASSERT_TRUE(session.setCategory(AudioSessionCategory::Playback).ok());
    ASSERT_TRUE(session.setActive(true).ok());
    EXPECT_EQ(session.category(), AudioSessionCategory::Playback);
    EXPECT_TRUE(session.isActive());
}

TEST_F(AudioSessionTest, InterruptionsReachObserversOnTheMainQueue) {
    auto& session = AudioSession::sharedInstance();
    std::vector<Interruption> seen;
    // The token keeps the observation going for the whole test. The list is declared before it and
    // so outlives it.
    auto token = session.observeInterruptions([&](const Interruption& i) { seen.push_back(i); });
    session.beginInterruptionForTesting();
    EXPECT_TRUE(seen.empty());  // delivered later, on the main queue
    drain();
    // Two ends are sent before one drain, which shows that neither is lost and that their order is
    // kept.
    session.endInterruptionForTesting(InterruptionOptions::ShouldResume);
    session.endInterruptionForTesting(InterruptionOptions::None);
    drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, InterruptionType::Began);
    EXPECT_EQ(seen[1].type, InterruptionType::Ended);
    EXPECT_TRUE(seen[1].shouldResume());
    EXPECT_FALSE(seen[2].shouldResume());
}

TEST_F(AudioSessionTest, InterruptionFromNotificationToleratesMissingValues) {
    // With no values at all the result is still an interruption, of type Began.
    fnd::Notification bare{kAudioSessionInterruptionNotification, nullptr, nullptr};
    EXPECT_EQ(AudioSession::interruptionFrom(bare).type, InterruptionType::Began);
    // A type given as text and an unexpected options number must not be read as a request to
    // resume.
    fnd::Notification odd{kAudioSessionInterruptionNotification, nullptr, {{"type", "0"}, {"options", 7}}};
    EXPECT_FALSE(AudioSession::interruptionFrom(odd).shouldResume());
}

// Keeps the raw numbers of the subtypes, so that a test can compare them with plain integers.
struct Receiver : RemoteControlReceiver {
    std::vector<int> subtypes;
    void remoteControlReceivedWithEvent(const RemoteControlEvent& e) override {
        subtypes.push_back(static_cast<int>(e.subtype));
    }
};

TEST_F(AudioSessionTest, RemoteControlEventsReachTheReceiverOnlyWhileReceiving) {
    auto& center = RemoteControlCenter::shared();
    auto receiver = std::make_shared<Receiver>();
    center.setReceiver(receiver);
    // Sent before receiving has begun, so it is dropped and not queued: the list further down
    // starts with the events sent later.
    center.sendForTesting(EventSubtype::RemoteControlPlay);
    drain();
    EXPECT_TRUE(receiver->subtypes.empty());

    center.beginReceivingRemoteControlEvents();
    for (auto s : {EventSubtype::RemoteControlPlay, EventSubtype::RemoteControlPause,
                   EventSubtype::RemoteControlTogglePlayPause, EventSubtype::RemoteControlNextTrack,
                   EventSubtype::RemoteControlPreviousTrack}) {
        center.sendForTesting(s);
    }
    drain();
    // The numbers follow the order sent: play 100, pause 101, toggle 103, next 104 and previous
    // 105. 102 is not among the events sent.
    EXPECT_EQ(receiver->subtypes, (std::vector<int>{100, 101, 103, 104, 105}));

    // A receiver that went away is not kept alive by the centre.
    receiver.reset();
    center.sendForTesting(EventSubtype::RemoteControlPlay);
    drain();
    // Seven events were sent, but the one before receiving began and the one after the receiver
    // went away do not count as delivered.
    EXPECT_EQ(center.deliveredForTesting().size(), 5u);
}

TEST_F(AudioSessionTest, NowPlayingKeepsTheLastRecordAndCountsWrites) {
    auto& center = NowPlayingInfoCenter::defaultCenter();
    EXPECT_FALSE(center.nowPlayingInfo().has_value());
    NowPlayingInfo story{.albumTitle = "睡前故事",
                         .artist = "Reader",
                         .artwork = NowPlayingArtwork{"bgImage", ""},
                         .playbackDuration = 180.0,
                         .title = "小兔子",
                         .elapsedPlaybackTime = 12.5};
    center.setNowPlayingInfo(story);
    // A record of empty values is still a record, so nowPlayingInfo() keeps a value. It replaces
    // the story as a whole, so the old artwork must not survive.
    NowPlayingInfo cleared{.albumTitle = "",
                           .artist = "",
                           .artwork = std::nullopt,
                           .playbackDuration = 0.0,
                           .title = "",
                           .elapsedPlaybackTime = 0.0};
    center.setNowPlayingInfo(cleared);
    ASSERT_TRUE(center.nowPlayingInfo().has_value());
    EXPECT_EQ(*center.nowPlayingInfo(), cleared);
    EXPECT_FALSE(center.nowPlayingInfo()->artwork.has_value());
    EXPECT_EQ(center.writeCountForTesting(), 2u);
}

}  // namespace
