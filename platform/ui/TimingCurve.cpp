#include "ui/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the point whose x is `x`.
double bezier(double x1, double y1, double x2, double y2, double x) {
    auto coordinate = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x(t) grows with t for these curves, so halving the interval always finds it.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 60; ++i) {
        t = (lo + hi) / 2;
        const double at = coordinate(x1, x2, t);
        if (std::abs(at - x) < 1e-9) break;
        (at < x ? lo : hi) = t;
    }
    return coordinate(y1, y2, t);
}

double spring(double damping, double velocity, double elapsed, double duration) {
    // Chosen so the motion has settled to a thousandth of the change when the duration ends.
    const double zeta = std::clamp(damping, 0.05, 1.0);
    const double omega = std::log(1000.0) / (zeta * duration);
    const double t = elapsed;
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (1 + (omega - velocity) * t);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(omegaD * t) + (zeta * omega - velocity) / omegaD * std::sin(omegaD * t));
}

}  // namespace

double TimingCurve::progress(double elapsed, double duration) const {
    if (elapsed <= 0) return 0;
    if (duration <= 0 || elapsed >= duration) return 1;
    const double x = elapsed / duration;
    switch (kind) {
        case Kind::Linear:
            return x;
        case Kind::EaseIn:
            return bezier(0.42, 0, 1, 1, x);
        case Kind::EaseOut:
            return bezier(0, 0, 0.58, 1, x);
        case Kind::EaseInOut:
            return bezier(0.42, 0, 0.58, 1, x);
        case Kind::Spring:
            return spring(damping, initialVelocity, elapsed, duration);
    }
    return x;
}

}  // namespace ui
