// The scripted playback backend for tests: no sound, positions taken from
// fnd::Clock, so a test moves playback with advance(). Each address can be
// scripted (how long loading takes, the duration, failure, or waiting until
// the test says); everything loaded is recorded. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "graphics/Image.h"
#include "media/PlaybackEngine.h"

namespace media {

struct SimulatedTrack {
    enum class Outcome {
        Ready,        // ready after loadDelay
        Fail,         // failed after loadDelay
        WaitForTest,  // stays unknown until finishLoading()/failLoading()
    };
    Outcome outcome = Outcome::Ready;
    fnd::TimeInterval loadDelay = 0.1;
    // Empty: the stream does not tell its duration.
    std::optional<fnd::TimeInterval> duration = 10.0;
    // How long a seek takes before its completion.
    fnd::TimeInterval seekDelay = 0.0;
    fnd::Error error = fnd::makeError("media", -11800, "The operation could not be completed");
};

class SimulatedAudio {
public:
    static SimulatedAudio& shared();

    void setDefaultTrack(SimulatedTrack track);
    void setTrack(const std::string& url, SimulatedTrack track);

    // For tracks scripted WaitForTest: answers every engine still loading `url`.
    // Return how many engines were answered.
    std::size_t finishLoading(const std::string& url);
    std::size_t failLoading(const std::string& url);
    // Shows `frame` as the current picture of every open engine playing `url` (the simulated
    // engines decode nothing); returns how many were given it.
    std::size_t renderVideoFrame(const std::string& url, const gfx::ImagePtr& frame);

    // Every address loaded, in order.
    std::vector<std::string> loadedUrls() const { return loaded_; }
    // Engines alive now (one per item in a player).
    std::size_t openEngineCount() const;

    // A factory making simulated engines (what the testing reset installs).
    static PlaybackEngineFactory factory();

    void reset();

private:
    class Engine;
    friend class Engine;
    SimulatedTrack trackFor(const std::string& url) const;

    SimulatedTrack default_;
    std::map<std::string, SimulatedTrack> tracks_;
    std::vector<std::string> loaded_;
    std::vector<std::weak_ptr<void>> engines_;
    std::vector<std::pair<std::string, std::weak_ptr<void>>> waiting_;
};

}  // namespace media
