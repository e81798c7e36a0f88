// How an animation's progress follows time: the platform's four media timing
// curves (linear, ease in, ease out, ease in-out) and a damped spring.
#pragma once

namespace ui {

struct TimingCurve {
    enum class Kind { Linear, EaseIn, EaseOut, EaseInOut, Spring };
    Kind kind = Kind::EaseInOut;
    double damping = 1;          // springs: the damping ratio, 0..1
    double initialVelocity = 0;  // springs: the whole change per second at the start

    // The fraction of the change shown `elapsed` seconds into an animation of `duration`:
    // 0 before it starts, 1 from its end on. A spring that is not fully damped overshoots.
    double progress(double elapsed, double duration) const;
};

}  // namespace ui
