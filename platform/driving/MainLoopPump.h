// Moves a headless run forward: the main run loop under a virtual clock that only
// the pump moves, with real network answers. Before virtual time moves, the pump
// settles: it runs the main loop until no network exchange is in flight (see
// net::Session::exchangesInFlight), the background pool is idle and nothing is
// due now, waiting real time for the answers. So an answer always lands before any later timer fires, and a
// run is the same run to run however fast the server answers. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "foundation/Clock.h"
#include "foundation/Result.h"

namespace harness {

class MainLoopPump {
public:
    // `realTimeout`: the longest real wait for in-flight exchanges in one settle.
    explicit MainLoopPump(std::shared_ptr<fnd::VirtualClock> clock, double realTimeout = 20.0);

    fnd::VirtualClock& clock() { return *clock_; }

    // Runs what is due now and waits for every in-flight exchange and what its
    // answer posts. An error when the exchanges outlast the real time-out.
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
