/*
 * Drives a playback engine for the current item and turns the engine's callbacks into item status,
 * seek completions, observer calls and the end notification. attach makes a fresh engine for each
 * item and detach closes it, while the rate and the observers belong to the player and carry over.
 * Observer timers run only while isPlaying() holds; updateTimers and stopTimers keep them in step.
 * Callbacks may release the player, change its item or seek again, so methods that call out hold a
 * reference to the player and move or copy state before the call.
 */
#include "media/AudioPlayer.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "log/Log.h"

namespace media {

std::shared_ptr<AudioPlayer> AudioPlayer::create(std::shared_ptr<PlayerItem> item) {
    auto player = std::make_shared<AudioPlayer>();
    // attach uses weak_from_this and shared_from_this, which work only once a shared pointer owns
    // the player, so this cannot move into the constructor.
    if (item) player->attach(std::move(item));
    return player;
}

AudioPlayer::~AudioPlayer() {
    // This does not go through detach: with a video handler set, showVideoFrame would call
    // shared_from_this, which throws once the last owner is gone.
    stopTimers();
    if (engine_) engine_->close();
    // Completions must not outlive the player silently: tell them they did not finish.
    auto pending = std::move(pendingSeeks_);
    for (auto& [id, completion] : pending) {
        if (completion) completion(false);
    }
}

void AudioPlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Setting the current item again is a no-op: playback goes on and pending seeks stay pending.
    if (item == item_) return;
    // detach runs seek completions and the video handler, and one of them may drop the last
    // outside reference to this player.
    auto self = shared_from_this();
    detach();
    if (item) attach(std::move(item));
}

void AudioPlayer::attach(std::shared_ptr<PlayerItem> item) {
    if (auto previous = item->player_.lock(); previous && previous.get() != this) {
        // An item plays in one player at a time.
        previous->replaceCurrentItem(nullptr);
    }
    item_ = std::move(item);
    // Set only after the other player has let go, because its detach resets this same link.
    item_->player_ = weak_from_this();
    atEnd_ = false;
    auto factory = installedEngineFactory();
    engine_ = factory ? factory() : nullptr;
    if (!engine_) {
        item_->setStatus(PlayerItemStatus::Failed, fnd::makeError("media", 1, "no playback engine"));
        return;
    }
    // The aliasing constructor shares the player's ownership count but points at its private base.
    // The engine gets it as a weak pointer, so it does not keep the player alive.
    std::weak_ptr<PlaybackEngineClient> client =
        std::shared_ptr<PlaybackEngineClient>(shared_from_this(), static_cast<PlaybackEngineClient*>(this));
    engine_->load(item_->url(), client);
    // A rate set earlier carries over: play() on an empty player takes effect once an item is
    // attached.
    if (rate_ != 0.0f) engine_->setRate(rate_);
}

void AudioPlayer::detach() {
    stopTimers();
    if (engine_) engine_->close();
    engine_.reset();
    if (item_) item_->player_.reset();
    item_.reset();
    atEnd_ = false;
    // Runs after the item and engine are cleared, so a completion that looks at the player finds
    // no current item.
    failPendingSeeks();
    if (videoFrame_) showVideoFrame(nullptr);
}

void AudioPlayer::setRate(float rate) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Negative rates become 0, so -1 pauses.
    rate_ = std::max(rate, 0.0f);
    // At the end the rate is only stored. After play() there it is 1 while the engine stays
    // stopped; seek then clears atEnd_ and passes the 1 on.
    if (engine_ && !atEnd_) engine_->setRate(rate_);
    updateTimers();
}

MediaTime AudioPlayer::currentTime() const {
    if (!item_ || !engine_) return MediaTime::zero();
    if (atEnd_ && item_->duration().isValid()) return item_->duration();
    return engine_->position();
}

void AudioPlayer::seek(MediaTime time, SeekCompletion completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto self = shared_from_this();
    // Only the latest seek can finish.
    failPendingSeeks();
    if (!item_ || !engine_ || item_->status() != PlayerItemStatus::ReadyToPlay || !time.isValid()) {
        if (completion) completion(false);
        return;
    }
    const std::uint64_t id = nextSeekId_++;
    // Stored before the engine is asked, so an answer given during the call finds its entry. An
    // empty completion is stored too, because engineDidFinishSeek updates the timers only for an
    // id it knows.
    pendingSeeks_[id] = std::move(completion);
    atEnd_ = false;
    engine_->seek(time, id);
    if (rate_ != 0.0f) engine_->setRate(rate_);
}

TimeObserver AudioPlayer::addPeriodicTimeObserver(MediaTime interval, TimeBlock block) {
    VELMOR_ASSERT_MAIN_THREAD();
    // An invalid interval or one below a millisecond, such as 0.0005 s, becomes 1/1000 s.
    if (!interval.isValid() || interval.seconds() < 0.001) interval = MediaTime::make(1, 1000);
    const std::uint64_t id = nextObserverId_++;
    observers_[id] = Observer{interval, std::move(block), nullptr};
    updateTimers();
    return TimeObserver{id};
}

void AudioPlayer::removeTimeObserver(TimeObserver observer) {
    auto it = observers_.find(observer.id);
    if (it == observers_.end()) return;
    if (it->second.timer) it->second.timer->invalidate();
    observers_.erase(it);
}

bool AudioPlayer::isPlaying() const {
    return item_ && engine_ && item_->status() == PlayerItemStatus::ReadyToPlay && rate_ != 0.0f && !atEnd_;
}

void AudioPlayer::updateTimers() {
    if (!isPlaying()) {
        stopTimers();
        return;
    }
    for (auto& [id, observer] : observers_) {
        // A running timer is left alone, so going from rate 1 to 2 does not restart its interval.
        if (observer.timer && observer.timer->isValid()) continue;
        observer.timer = fnd::Timer::scheduled(observer.interval.seconds(), fnd::Timer::Repeat::Repeating,
                                               [weak = weak_from_this(), id = id](fnd::Timer&) {
                                                   auto self = weak.lock();
                                                   if (!self) return;
                                                   // The timer keeps the id, not a reference into the
                                                   // map, so an observer removed in the meantime is
                                                   // simply not found.
                                                   auto it = self->observers_.find(id);
                                                   if (it == self->observers_.end()) return;
                                                   // A copy: the block may remove its own observer.
                                                   TimeBlock block = it->second.block;
                                                   if (block) block(self->currentTime());
                                               });
    }
}

void AudioPlayer::stopTimers() {
    for (auto& [id, observer] : observers_) {
        if (observer.timer) observer.timer->invalidate();
        observer.timer.reset();
    }
}

void AudioPlayer::callObservers(MediaTime time) {
    // The ids are copied because a block may add or remove observers. One removed during the loop
    // is skipped, and one added during it is not called this time.
    std::vector<std::uint64_t> ids;
    for (auto& [id, observer] : observers_) ids.push_back(id);
    for (auto id : ids) {
        auto it = observers_.find(id);
        if (it == observers_.end()) continue;
        TimeBlock block = it->second.block;
        if (block) block(time);
    }
}

void AudioPlayer::failPendingSeeks() {
    // Taken out first, so a completion that starts a new seek adds to an empty map and not to the
    // one being walked.
    auto pending = std::move(pendingSeeks_);
    pendingSeeks_.clear();
    for (auto& [id, completion] : pending) {
        if (completion) completion(false);
    }
}

void AudioPlayer::engineDidBecomeReady(MediaTime duration) {
    if (!item_) return;
    auto self = shared_from_this();
    auto item = item_;
    item->setDuration(duration);
    item->setStatus(PlayerItemStatus::ReadyToPlay);
    // Timers wait for the ready status, so a play() made while the item was loading starts them
    // here.
    updateTimers();
}

void AudioPlayer::engineDidChangeDuration(MediaTime duration) {
    if (item_) item_->setDuration(duration);
}

void AudioPlayer::engineDidFail(const fnd::Error& error) {
    if (!item_) return;
    VLOG_WARN("audio item failed: {} ({})", error.message, error.code);
    auto self = shared_from_this();
    auto item = item_;
    stopTimers();
    failPendingSeeks();
    // The status changes last, after the timers have stopped and the pending seeks have completed
    // with false.
    item->setStatus(PlayerItemStatus::Failed, error);
}

void AudioPlayer::engineDidReachEnd() {
    // A repeated end is ignored until a seek or an item change clears atEnd_.
    if (!item_ || atEnd_) return;
    auto self = shared_from_this();
    auto item = item_;
    atEnd_ = true;
    rate_ = 0.0f;
    if (engine_) engine_->setRate(0.0);
    stopTimers();
    const MediaTime end = item->duration().isValid() ? item->duration() : engine_->position();
    callObservers(end);
    // An observer called above may have replaced the current item, so the local copy is posted:
    // the item that ended.
    fnd::NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, item);
}

void AudioPlayer::engineDidFinishSeek(std::uint64_t seekId, bool finished) {
    auto it = pendingSeeks_.find(seekId);
    // An overtaken seek has no entry left, so its late answer is ignored.
    if (it == pendingSeeks_.end()) return;
    auto self = shared_from_this();
    SeekCompletion completion = std::move(it->second);
    // Erased before the completion runs; a completion that seeks again would otherwise have its
    // own entry failed as pending.
    pendingSeeks_.erase(it);
    updateTimers();
    if (completion) completion(finished);
}

void AudioPlayer::engineDidRenderVideoFrame(gfx::ImagePtr frame) {
    if (!item_ || !frame) return;
    showVideoFrame(std::move(frame));
}

void AudioPlayer::showVideoFrame(gfx::ImagePtr frame) {
    // Stored before the handler is looked at, so currentVideoFrame() is right without a handler
    // too.
    videoFrame_ = std::move(frame);
    if (!videoFrameHandler_) return;
    // A copy: the handler may replace itself.
    auto self = shared_from_this();
    VideoFrameHandler handler = videoFrameHandler_;
    handler(videoFrame_);
}

}  // namespace media
