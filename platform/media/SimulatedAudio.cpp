/*
 * Plays streams without sound by computing the position from the clock: a base position plus the
 * time elapsed since, times the rate. Each engine owns one stream state; delayed main-queue tasks
 * and the shared lists hold it weakly. Loading looks up the track set for the address, then either
 * posts readiness or failure, or waits for finishLoading() or failLoading(). A change of rate or a
 * seek takes a new base and reschedules the end.
 */
#include "media/SimulatedAudio.h"

#include <algorithm>

#include "foundation/Dispatch.h"

namespace media {
namespace {

// The model of one simulated stream. Tasks posted for it hold it weakly, so
// nothing reaches a player after its engine closed.
struct StreamState : std::enable_shared_from_this<StreamState> {
    std::string url;
    SimulatedTrack track;
    std::weak_ptr<PlaybackEngineClient> client;
    bool ready = false;
    bool closed = false;
    double rate = 0;
    double basePosition = 0;   // seconds at baseMonotonic
    double baseMonotonic = 0;  // clock seconds when basePosition was taken
    // Number of the latest end timer; a pending one that carries an older number does nothing.
    std::uint64_t endGeneration = 0;

    static double now() { return fnd::Clock::current().monotonicNow(); }

    // A track without a length gets a huge bound for clamping only; scheduleEnd() never posts an
    // end for it.
    double duration() const { return track.duration.value_or(1e12); }
    double positionSeconds() const {
        // Base 4, rate 2 and 1.5 seconds elapsed give 7 on a longer track; before readiness or
        // while paused it stays at 4.
        double p = basePosition;
        if (ready && rate > 0) p += (now() - baseMonotonic) * rate;
        return std::clamp(p, 0.0, duration());
    }
    void rebase() {
        basePosition = positionSeconds();
        baseMonotonic = now();
    }

    void becomeReady() {
        if (closed || ready) return;
        ready = true;
        // A rate may have been set while loading; starting the count here keeps the loading time
        // out of the position.
        baseMonotonic = now();
        if (auto c = client.lock()) {
            c->engineDidBecomeReady(track.duration ? MediaTime::fromSeconds(*track.duration)
                                                   : MediaTime::invalid());
        }
        scheduleEnd();
    }
    void fail() {
        if (closed || ready) return;
        if (auto c = client.lock()) c->engineDidFail(track.error);
    }

    void scheduleEnd() {
        // Raised before the early return, so that pausing also cancels a pending end.
        const auto generation = ++endGeneration;
        if (!ready || rate <= 0 || !track.duration) return;
        // At 4 of 10 seconds and rate 2, the end is due in 3 seconds.
        const double left = (*track.duration - positionSeconds()) / rate;
        dispatch::main().after(std::max(left, 0.0), [weak = weak_from_this(), generation] {
            auto self = weak.lock();
            if (!self || self->closed || generation != self->endGeneration) return;
            // The position rests exactly at the end and the rate drops to 0 before the client
            // hears of it, so what the client sets from its callback is not overwritten.
            self->basePosition = self->duration();
            self->baseMonotonic = now();
            self->rate = 0;
            if (auto c = self->client.lock()) c->engineDidReachEnd();
        });
    }
};

}  // namespace

class SimulatedAudio::Engine final : public PlaybackEngine {
public:
    Engine() : state_(std::make_shared<StreamState>()) {}
    ~Engine() override { close(); }

    void load(const std::string& url, std::weak_ptr<PlaybackEngineClient> client) override {
        auto& audio = SimulatedAudio::shared();
        state_->url = url;
        state_->track = audio.trackFor(url);
        state_->client = std::move(client);
        audio.loaded_.push_back(url);
        audio.engines_.push_back(state_);
        switch (state_->track.outcome) {
            case SimulatedTrack::Outcome::Ready:
                dispatch::main().after(state_->track.loadDelay, [weak = std::weak_ptr(state_)] {
                    if (auto s = weak.lock()) s->becomeReady();
                });
                break;
            case SimulatedTrack::Outcome::Fail:
                dispatch::main().after(state_->track.loadDelay, [weak = std::weak_ptr(state_)] {
                    if (auto s = weak.lock()) s->fail();
                });
                break;
            case SimulatedTrack::Outcome::WaitForTest:
                audio.waiting_.emplace_back(url, state_);
                break;
        }
    }

    void setRate(double rate) override {
        // Must come before the new rate is stored: after 3 seconds at rate 1 the base becomes 3;
        // otherwise those seconds would be counted again at the new rate.
        state_->rebase();
        state_->rate = rate;
        state_->scheduleEnd();
    }

    void seek(MediaTime time, std::uint64_t seekId) override {
        const double target = std::clamp(time.seconds(), 0.0, state_->duration());
        // The old position goes on until the delay has passed; after close() the seek is never
        // reported.
        dispatch::main().after(state_->track.seekDelay, [weak = std::weak_ptr(state_), target, seekId] {
            auto s = weak.lock();
            if (!s || s->closed) return;
            s->basePosition = target;
            s->baseMonotonic = StreamState::now();
            s->scheduleEnd();
            if (auto c = s->client.lock()) c->engineDidFinishSeek(seekId, true);
        });
    }

    MediaTime position() const override { return MediaTime::fromSeconds(state_->positionSeconds()); }

    void close() override {
        state_->closed = true;
        ++state_->endGeneration;
    }

private:
    std::shared_ptr<StreamState> state_;
};

SimulatedAudio& SimulatedAudio::shared() {
    static SimulatedAudio* audio = new SimulatedAudio();
    return *audio;
}

void SimulatedAudio::setDefaultTrack(SimulatedTrack track) {
    default_ = std::move(track);
}
void SimulatedAudio::setTrack(const std::string& url, SimulatedTrack track) {
    tracks_[url] = std::move(track);
}

SimulatedTrack SimulatedAudio::trackFor(const std::string& url) const {
    auto it = tracks_.find(url);
    return it != tracks_.end() ? it->second : default_;
}

namespace {
// The entries are weak_ptr<void>, cast back to StreamState, the one type load() puts there. Closed
// or vanished streams are dropped whatever their address, and are not counted.
std::size_t answerWaiting(std::vector<std::pair<std::string, std::weak_ptr<void>>>& waiting,
                          const std::string& url, bool ready) {
    std::vector<std::shared_ptr<StreamState>> due;
    std::erase_if(waiting, [&](auto& entry) {
        auto s = std::static_pointer_cast<StreamState>(entry.second.lock());
        if (!s || s->closed) return true;
        if (entry.first != url) return false;
        due.push_back(std::move(s));
        return true;
    });
    // Runs only after the erase, since a client may load another item from its callback and so
    // append to the list.
    for (auto& s : due) ready ? s->becomeReady() : s->fail();
    return due.size();
}
}  // namespace

std::size_t SimulatedAudio::finishLoading(const std::string& url) {
    return answerWaiting(waiting_, url, true);
}
std::size_t SimulatedAudio::failLoading(const std::string& url) {
    return answerWaiting(waiting_, url, false);
}

std::size_t SimulatedAudio::renderVideoFrame(const std::string& url, const gfx::ImagePtr& frame) {
    // Collected first, as a client's callback may load another engine and so grow engines_ during
    // the loop.
    std::vector<std::shared_ptr<StreamState>> open;
    for (const auto& w : engines_) {
        auto s = std::static_pointer_cast<StreamState>(w.lock());
        if (s && !s->closed && s->url == url) open.push_back(std::move(s));
    }
    for (auto& s : open) {
        if (auto c = s->client.lock()) c->engineDidRenderVideoFrame(frame);
    }
    return open.size();
}

std::size_t SimulatedAudio::openEngineCount() const {
    return static_cast<std::size_t>(std::count_if(engines_.begin(), engines_.end(), [](const auto& w) {
        auto s = std::static_pointer_cast<StreamState>(w.lock());
        return s && !s->closed;
    }));
}

PlaybackEngineFactory SimulatedAudio::factory() {
    return [] { return std::make_unique<Engine>(); };
}

// Clears the settings and lists only; streams belong to their engines, and this does not close
// them.
void SimulatedAudio::reset() {
    default_ = SimulatedTrack{};
    tracks_.clear();
    loaded_.clear();
    engines_.clear();
    waiting_.clear();
}

}  // namespace media
