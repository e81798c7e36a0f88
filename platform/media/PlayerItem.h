// One piece of audio to play, made from an address. Its status (unknown,
// ready to play, failed), duration and error are set by the player it is
// given to; observers of the status hear each change (the new value only).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "foundation/Result.h"
#include "media/MediaTime.h"

namespace media {

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

class AudioPlayer;

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    static std::shared_ptr<PlayerItem> create(std::string url);

    const std::string& url() const { return url_; }
    PlayerItemStatus status() const { return status_; }
    const std::optional<fnd::Error>& error() const { return error_; }
    // Invalid until the item is ready (or when the stream never tells it).
    MediaTime duration() const { return duration_; }
    // The position of the player that holds this item; zero when none does.
    MediaTime currentTime() const;

    // Calls `handler` with the new status at every change, on the main thread.
    // The observation ends when the token is destroyed or reset.
    [[nodiscard]] fnd::ObserverToken observeStatus(std::function<void(PlayerItemStatus)> handler);

    explicit PlayerItem(std::string url);

private:
    friend class AudioPlayer;
    void setStatus(PlayerItemStatus status, std::optional<fnd::Error> error = std::nullopt);
    void setDuration(MediaTime duration) { duration_ = duration; }

    std::string url_;
    PlayerItemStatus status_ = PlayerItemStatus::Unknown;
    std::optional<fnd::Error> error_;
    MediaTime duration_ = MediaTime::invalid();
    std::weak_ptr<AudioPlayer> player_;
    // A private centre, so that status observations get the usual tokens.
    std::shared_ptr<fnd::NotificationCenter> observers_ = fnd::NotificationCenter::make();
};

}  // namespace media
