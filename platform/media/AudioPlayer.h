// Plays one item at a time through the installed playback engine: play,
// pause and rate, seeking with a completion, periodic time observers and the
// end-of-play notification. A video item's pictures come to the video-frame
// handler (what a player layer draws). Main thread only; every callback runs on the
// main thread. Periodic observers fire on fnd::Timer, so under the virtual
// clock they follow advance().
//
// Ordering: at the end of an item the rate drops to 0, each periodic observer
// is called once with the item's duration as the time, then
// kPlayerItemDidPlayToEndTimeNotification is posted with the item as object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/Timer.h"
#include "media/MediaTime.h"
#include "media/PlaybackEngine.h"
#include "media/PlayerItem.h"

namespace media {

// Posted on fnd::NotificationCenter::defaultCenter() when an item plays to
// its end; the object is the std::shared_ptr<PlayerItem>.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTime";

// Names one periodic observer of one player; pass it back to remove it.
struct TimeObserver {
    std::uint64_t id = 0;
    bool isValid() const { return id != 0; }
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer>, private PlaybackEngineClient {
public:
    using SeekCompletion = std::function<void(bool finished)>;
    using TimeBlock = std::function<void(MediaTime time)>;
    using VideoFrameHandler = std::function<void(const gfx::ImagePtr& frame)>;

    // `item` may be null (a player with no current item).
    static std::shared_ptr<AudioPlayer> create(std::shared_ptr<PlayerItem> item = nullptr);
    ~AudioPlayer() override;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // Null leaves the player without an item: the stream is released, pending
    // seeks complete unfinished, the rate stays as it was.
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    float rate() const { return rate_; }
    void setRate(float rate);

    // Zero without an item; the item's duration once it has played to its end.
    MediaTime currentTime() const;

    // Completes with true once the position is there, with false when a later
    // seek or an item change overtakes it, or when the item is not ready.
    void seek(MediaTime time, SeekCompletion completion = {});

    // Calls `block` every `interval` while playing; at least 1 ms.
    [[nodiscard]] TimeObserver addPeriodicTimeObserver(MediaTime interval, TimeBlock block);
    void removeTimeObserver(TimeObserver observer);

    // The picture of a video item to show now; null before the first one, for sound, and after
    // an item change. The handler hears each new picture (and null when the item changes).
    const gfx::ImagePtr& currentVideoFrame() const { return videoFrame_; }
    void setVideoFrameHandler(VideoFrameHandler handler) { videoFrameHandler_ = std::move(handler); }
    std::size_t timeObserverCountForTesting() const { return observers_.size(); }

    AudioPlayer() = default;

private:
    struct Observer {
        MediaTime interval;
        TimeBlock block;
        std::shared_ptr<fnd::Timer> timer;
    };

    void attach(std::shared_ptr<PlayerItem> item);
    void detach();
    bool isPlaying() const;
    void updateTimers();
    void stopTimers();
    void callObservers(MediaTime time);
    void failPendingSeeks();

    void engineDidBecomeReady(MediaTime duration) override;
    void engineDidChangeDuration(MediaTime duration) override;
    void engineDidFail(const fnd::Error& error) override;
    void engineDidReachEnd() override;
    void engineDidFinishSeek(std::uint64_t seekId, bool finished) override;
    void engineDidRenderVideoFrame(gfx::ImagePtr frame) override;
    void showVideoFrame(gfx::ImagePtr frame);

    std::shared_ptr<PlayerItem> item_;
    std::unique_ptr<PlaybackEngine> engine_;
    float rate_ = 0.0f;
    bool atEnd_ = false;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserverId_ = 1;
    std::map<std::uint64_t, SeekCompletion> pendingSeeks_;
    std::uint64_t nextSeekId_ = 1;
    gfx::ImagePtr videoFrame_;
    VideoFrameHandler videoFrameHandler_;
};

}  // namespace media
