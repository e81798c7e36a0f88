// What an audio player needs from a backend that actually produces sound (or
// pretends to): load one address, play, pause, seek, tell the position, and
// report readiness, failure, the end and finished seeks. One engine serves
// one item. Engines are created and used on the main thread, and report to
// their client on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Result.h"
#include "graphics/Image.h"
#include "media/MediaTime.h"

namespace media {

class PlaybackEngineClient {
public:
    virtual ~PlaybackEngineClient() = default;
    // `duration` may be invalid when the stream does not tell it.
    virtual void engineDidBecomeReady(MediaTime duration) = 0;
    virtual void engineDidChangeDuration(MediaTime duration) = 0;
    virtual void engineDidFail(const fnd::Error& error) = 0;
    virtual void engineDidReachEnd() = 0;
    // `seekId` is the id passed to seek(); `finished` is false when the seek
    // could not be done.
    virtual void engineDidFinishSeek(std::uint64_t seekId, bool finished) = 0;
    // A video's picture to show now: the first one once ready (also while paused), then each
    // one as it falls due while playing, and the one a seek lands on. Sound never calls it.
    virtual void engineDidRenderVideoFrame(gfx::ImagePtr frame) { (void)frame; }
};

class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;

    // Starts preparing `url`; readiness or failure is reported later, never
    // from inside this call.
    virtual void load(const std::string& url, std::weak_ptr<PlaybackEngineClient> client) = 0;
    // rate 0 pauses; 1 is normal speed.
    virtual void setRate(double rate) = 0;
    virtual void seek(MediaTime time, std::uint64_t seekId) = 0;
    virtual MediaTime position() const = 0;
    // Releases the stream; no report arrives afterwards.
    virtual void close() = 0;
};

// Makes a fresh engine for each item a player is given.
using PlaybackEngineFactory = std::function<std::unique_ptr<PlaybackEngine>()>;

// The factory players use: the GStreamer engine in real runs; tests install
// the simulated one (the testing reset does so before each test).
PlaybackEngineFactory installedEngineFactory();
void installEngineFactory(PlaybackEngineFactory factory);

}  // namespace media
