/*
 * Drives AudioPlayer and PlayerItem with SimulatedAudio in place of a real stream. A test first
 * scripts the track for one address, then calls makePlayer, and then moves the time on with
 * advance(), so that positions and tick counts can be worked out exactly. The fixture's observers
 * record statuses, ticks and end notifications, and the tests compare those records with the state
 * of the player and the item.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "media/AudioPlayer.h"
#include "media/SimulatedAudio.h"
#include "testing/TestEnvironment.h"

namespace {

using media::AudioPlayer;
using media::MediaTime;
using media::PlayerItem;
using media::PlayerItemStatus;
using media::SimulatedAudio;
using media::SimulatedTrack;

constexpr const char* kStory = "http://127.0.0.1/story.mp3";

class AudioPlayerTest : public harness::TestEnvironment {
protected:
    // Sets how the address loads and plays. Fields left out of the braces keep the defaults of
    // SimulatedTrack. The tests call it before makePlayer, so the script is in place when the item
    // is created.
    void script(SimulatedTrack track) { SimulatedAudio::shared().setTrack(kStory, std::move(track)); }

    // A player with one item whose status changes and ticks are recorded.
    void makePlayer() {
        item_ = PlayerItem::create(kStory);
        // Observing starts before the player exists, so the first status change cannot be missed.
        // The token must be kept, because the observation ends with it.
        statusToken_ = item_->observeStatus([this](PlayerItemStatus s) { statuses_.push_back(s); });
        player_ = AudioPlayer::create(item_);
        // One hundredth of a second between ticks, so half a second of playing gives 50.
        ticker_ = player_->addPeriodicTimeObserver(MediaTime::make(1, 100),
                                                   [this](MediaTime t) { ticks_.push_back(t.seconds()); });
        // The item is passed along so that the count is about the end of this item.
        endToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
            media::kPlayerItemDidPlayToEndTimeNotification, [this](const fnd::Notification&) { ++ends_; },
            item_.get());
    }

    std::shared_ptr<PlayerItem> item_;
    std::shared_ptr<AudioPlayer> player_;
    media::TimeObserver ticker_;
    fnd::ObserverToken statusToken_;
    fnd::ObserverToken endToken_;
    std::vector<PlayerItemStatus> statuses_;
    std::vector<double> ticks_;
    int ends_ = 0;
};

TEST_F(AudioPlayerTest, ItemBecomesReadyPlaysTicksWithTheClockAndEnds) {
    script({.loadDelay = 0.2, .duration = 1.0});
    makePlayer();
    player_->play();

    // Half of the 0.2 s load time: the item has no status or duration yet, and the play() already
    // asked for makes no ticks.
    advance(0.1);
    EXPECT_EQ(item_->status(), PlayerItemStatus::Unknown);
    EXPECT_FALSE(item_->duration().isValid());
    EXPECT_TRUE(ticks_.empty());

    // The load time is now up. Playing starts from here, so the half second below is counted from
    // this point and not from play().
    advance(0.1);
    EXPECT_EQ(statuses_, std::vector{PlayerItemStatus::ReadyToPlay});
    EXPECT_DOUBLE_EQ(item_->duration().seconds(), 1.0);

    advance(0.5);
    // 0.5 s at 0.01 s a tick. The first one comes at 0.01, so there is none at position 0.
    ASSERT_EQ(ticks_.size(), 50u);
    EXPECT_NEAR(ticks_.front(), 0.01, 1e-9);
    EXPECT_NEAR(ticks_.back(), 0.5, 1e-9);
    EXPECT_NEAR(item_->currentTime().seconds(), 0.5, 1e-9);
    EXPECT_EQ(ends_, 0);

    // Half a second is left, so this goes 0.5 s beyond the end. The position must stop at the
    // duration, and the end must be reported once.
    advance(1.0);
    EXPECT_EQ(ends_, 1);
    // The last tick carries the exact duration, so progress reads 1.0 at the end.
    EXPECT_EQ(ticks_.back(), 1.0);
    EXPECT_EQ(player_->currentTime(), item_->duration());
    EXPECT_EQ(player_->rate(), 0.0f);
    const auto ticksAtEnd = ticks_.size();
    advance(1.0);
    EXPECT_EQ(ticks_.size(), ticksAtEnd);
}

TEST_F(AudioPlayerTest, PauseStopsTimeAndTicksUntilPlayAgain) {
    script({.loadDelay = 0.0, .duration = 5.0});
    makePlayer();
    player_->play();
    advance(0.3);
    player_->pause();
    // Any tick after this point would show that the paused player still runs.
    const auto ticks = ticks_.size();
    advance(1.0);
    EXPECT_EQ(ticks_.size(), ticks);
    EXPECT_NEAR(player_->currentTime().seconds(), 0.3, 1e-9);
    player_->play();
    advance(0.2);
    // 0.3 s before the pause and 0.2 s after it; the second spent paused does not count.
    EXPECT_NEAR(player_->currentTime().seconds(), 0.5, 1e-9);
    EXPECT_GT(ticks_.size(), ticks);
}

TEST_F(AudioPlayerTest, RateScalesHowFastTimePasses) {
    script({.loadDelay = 0.0, .duration = 4.0});
    makePlayer();
    // A rate above 0 starts the player without a play(). Half a second at double speed gives 1.0,
    // and one second at half speed then adds 0.5, for 1.5.
    player_->setRate(2.0f);
    advance(0.5);
    EXPECT_NEAR(player_->currentTime().seconds(), 1.0, 1e-9);
    player_->setRate(0.5f);
    advance(1.0);
    EXPECT_NEAR(player_->currentTime().seconds(), 1.5, 1e-9);
    EXPECT_EQ(ends_, 0);
}

TEST_F(AudioPlayerTest, FailedItemReportsFailureAndNeverTicks) {
    script({.outcome = SimulatedTrack::Outcome::Fail, .loadDelay = 0.1});
    makePlayer();
    player_->play();
    advance(1.0);
    // The list holds Failed alone, so ReadyToPlay was not reported on the way.
    EXPECT_EQ(statuses_, std::vector{PlayerItemStatus::Failed});
    ASSERT_TRUE(item_->error().has_value());
    EXPECT_EQ(item_->error()->domain, "media");
    EXPECT_TRUE(ticks_.empty());
    EXPECT_EQ(ends_, 0);
}

TEST_F(AudioPlayerTest, ItemWaitsUntilTheTestAnswers) {
    script({.outcome = SimulatedTrack::Outcome::WaitForTest});
    makePlayer();
    advance(30.0);
    EXPECT_EQ(item_->status(), PlayerItemStatus::Unknown);
    // The return value counts the loads that were answered. The status changes within this call,
    // without another advance().
    EXPECT_EQ(SimulatedAudio::shared().finishLoading(kStory), 1u);
    EXPECT_EQ(item_->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(SimulatedAudio::shared().loadedUrls(), std::vector<std::string>{kStory});
}

TEST_F(AudioPlayerTest, SeekCompletesWithWhetherItFinished) {
    struct Case {
        const char* name;
        bool waitForReady;
        bool overtake;         // a second seek before the first is done
        bool replaceWithNone;  // the item goes away while seeking
        // What the completions reported, in the order in which they were called.
        std::vector<bool> expected;
        double position;  // after everything, with the player paused
    };
    // The item in the second case loads during the final advance, yet its seek has already been
    // given up and the position stays 0. When a seek is overtaken, the first completion reports
    // false before the second reports true.
    const Case cases[] = {
        {"ready", true, false, false, {true}, 2.0},
        {"not ready yet", false, false, false, {false}, 0.0},
        {"overtaken", true, true, false, {false, true}, 3.0},
        {"item replaced with none", true, false, true, {false}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script({.loadDelay = 0.1, .duration = 10.0, .seekDelay = 0.05});
        // Replaces the player and item of the previous round, so each case starts from a fresh
        // load.
        makePlayer();
        if (c.waitForReady) advance(0.2);
        std::vector<bool> results;
        player_->seek(MediaTime::fromSeconds(2.0), [&](bool finished) { results.push_back(finished); });
        if (c.overtake) {
            player_->seek(MediaTime::fromSeconds(3.0), [&](bool finished) { results.push_back(finished); });
        }
        if (c.replaceWithNone) player_->replaceCurrentItem(nullptr);
        // Twice the seek delay of 0.05 s, so every completion has run before results, which the
        // lambdas hold by reference, goes out of scope.
        advance(0.1);
        EXPECT_EQ(results, c.expected);
        EXPECT_NEAR(player_->currentTime().seconds(), c.position, 1e-9);
    }
}

TEST_F(AudioPlayerTest, SeekWhilePlayingContinuesFromTheNewPosition) {
    script({.loadDelay = 0.0, .duration = 3.0});
    makePlayer();
    player_->play();
    advance(0.5);
    bool done = false;
    player_->seek(MediaTime::fromSeconds(2.5), [&](bool finished) { done = finished; });
    // The script sets no seek delay and play goes on by itself after the seek: 2.5 + 0.2 = 2.7.
    advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_NEAR(player_->currentTime().seconds(), 2.7, 1e-9);
    // 2.7 + 0.4 goes beyond the duration of 3.0, so the end comes after the jump as well.
    advance(0.4);
    EXPECT_EQ(ends_, 1);
}

TEST_F(AudioPlayerTest, ReplacingWithNoneReleasesTheStreamAndStopsEverything) {
    script({.loadDelay = 0.0, .duration = 1.0});
    makePlayer();
    player_->play();
    advance(0.3);
    EXPECT_EQ(SimulatedAudio::shared().openEngineCount(), 1u);
    player_->replaceCurrentItem(nullptr);
    // Pausing a player without an item must be harmless.
    player_->pause();
    const auto ticks = ticks_.size();
    advance(2.0);
    EXPECT_EQ(player_->currentItem(), nullptr);
    EXPECT_EQ(player_->currentTime(), MediaTime::zero());
    // The item is still held by the fixture, and it too goes back to zero once it has left the
    // player.
    EXPECT_EQ(item_->currentTime(), MediaTime::zero());
    EXPECT_EQ(SimulatedAudio::shared().openEngineCount(), 0u);
    EXPECT_EQ(ticks_.size(), ticks);
    EXPECT_EQ(ends_, 0);
}

TEST_F(AudioPlayerTest, RemovedObserverAndDestroyedPlayerAreQuiet) {
    script({.loadDelay = 0.0, .duration = 1.0});
    makePlayer();
    player_->play();
    advance(0.1);
    player_->removeTimeObserver(ticker_);
    EXPECT_EQ(player_->timeObserverCountForTesting(), 0u);
    const auto ticks = ticks_.size();
    // The player is still running here, so it is the removed observer that is quiet, not a stopped
    // clock.
    advance(0.2);
    EXPECT_EQ(ticks_.size(), ticks);

    // A player dropped mid-play posts nothing later.
    player_.reset();
    // 0.3 s of the 1.0 s had been played, so a player that lived on would reach the end in this
    // time.
    advance(2.0);
    EXPECT_EQ(ends_, 0);
    EXPECT_EQ(SimulatedAudio::shared().openEngineCount(), 0u);
}

TEST_F(AudioPlayerTest, StatusObservationEndsWithItsToken) {
    script({.loadDelay = 0.1});
    makePlayer();
    // The token goes before the load is done. The item still becomes ready, but the callback is
    // not told.
    statusToken_.reset();
    advance(0.2);
    EXPECT_EQ(item_->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_TRUE(statuses_.empty());
}

}  // namespace
