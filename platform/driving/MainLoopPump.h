// Moves a headless run forward: the main run loop under a virtual clock that only
// the pump moves, with real network answers. Before virtual time moves, the pump
// settles: it runs the main loop until no work is left off the main thread (the
// shared pool's tasks, network exchanges, what modules run on threads of their own:
// see foundation/WorkInFlight.h) and nothing is due now, waiting real time for it. So
// an answer or a photo read always lands before any later timer fires (its time-out
// included), and a run is the same run to run however fast the server or the machine
// is. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "foundation/Clock.h"
#include "foundation/Result.h"

namespace harness {

class MainLoopPump {
public:
    // `realTimeout`: the longest real wait for work off the main thread in one settle. It catches
    // work that never ends, not slow work: on a loaded machine a sanitized build can take many
    // seconds for one step's exchanges, so it is generous.
    explicit MainLoopPump(std::shared_ptr<fnd::VirtualClock> clock, double realTimeout = 60.0);

    fnd::VirtualClock& clock() { return *clock_; }

    // Runs what is due now and waits for the work off the main thread and what it
    // posts. An error when that work outlasts the real time-out.
    [[nodiscard]] fnd::Status settle();
    // Settles, then steps virtual time to each due task in turn (settling after
    // each) up to now + seconds.
    [[nodiscard]] fnd::Status advance(fnd::TimeInterval seconds);
    // Lets `seconds` of real time pass with the virtual clock following it: the
    // main loop runs what is posted and falls due meanwhile, answers included.
    [[nodiscard]] fnd::Status waitReal(double seconds);
    // Advances virtual time (settling at each due task) until `done` holds, for
    // at most `seconds` of virtual time. Returns whether it held.
    [[nodiscard]] fnd::Result<bool> advanceUntil(const std::function<bool()>& done,
                                                 fnd::TimeInterval seconds);

private:
    std::shared_ptr<fnd::VirtualClock> clock_;
    double realTimeout_;
};

}  // namespace harness
