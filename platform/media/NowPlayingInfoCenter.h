// What the lock screen shows as playing. Setting replaces the whole record
// (an entry left empty is no entry); the last record and the number of
// writes are readable. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace media {

// A picture by bundle image name or by address (one of the two).
struct NowPlayingArtwork {
    std::string imageName;
    std::string url;
    friend bool operator==(const NowPlayingArtwork&, const NowPlayingArtwork&) = default;
};

struct NowPlayingInfo {
    std::optional<std::string> albumTitle;
    std::optional<std::string> artist;
    std::optional<NowPlayingArtwork> artwork;
    std::optional<double> playbackDuration;  // seconds
    std::optional<std::string> title;
    std::optional<double> elapsedPlaybackTime;  // seconds
    friend bool operator==(const NowPlayingInfo&, const NowPlayingInfo&) = default;
};

class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    // Empty clears the information altogether.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);
    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return info_; }

    std::size_t writeCountForTesting() const { return writes_; }
    void resetForTesting();

private:
    NowPlayingInfoCenter() = default;
    std::optional<NowPlayingInfo> info_;
    std::size_t writes_ = 0;
};

}  // namespace media
