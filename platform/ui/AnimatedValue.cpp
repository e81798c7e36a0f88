/*
 * Computes the in-between values of two animated values. interpolate() picks the rule by the kind
 * held: plain numbers and geometry are mixed by component, while colours and transforms go through
 * helpers that avoid misleading halfway values. Nothing here keeps state.
 */
#include "ui/AnimatedValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

double mix(double a, double b, double f) {
    // f is not clamped: from 10 to 20 at f = 1.2 gives 22, which lets a spring overshoot.
    return a + (b - a) * f;
}

gfx::Color mixColors(gfx::Color from, gfx::Color to, double f) {
    // A clear end borrows the other end's colour at alpha 0, so clear to white at 0.5 is white at
    // half alpha rather than grey. Only alpha is clamped afterwards.
    if (from.isClear()) from = to.withAlpha(0);
    if (to.isClear()) to = from.withAlpha(0);
    return {mix(from.r, to.r, f), mix(from.g, to.g, f), mix(from.b, to.b, f),
            std::clamp(mix(from.a, to.a, f), 0.0, 1.0)};
}

// [a c; b d] = rotation(angle) x [sx shear; 0 sy], plus the translation.
struct Decomposed {
    double angle, sx, sy, shear, tx, ty;
};

Decomposed decompose(const gfx::AffineTransform& t) {
    // sx is a length and so never negative; a mirrored transform shows up as a negative sy. When a
    // and b are both 0 there is no direction to read, and the angle is taken as 0.
    const double sx = std::hypot(t.a, t.b);
    const double angle = sx > 0 ? std::atan2(t.b, t.a) : 0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {angle, sx, -t.c * sn + t.d * cs, t.c * cs + t.d * sn, t.tx, t.ty};
}

gfx::AffineTransform compose(const Decomposed& d) {
    const double cs = std::cos(d.angle), sn = std::sin(d.angle);
    return {d.sx * cs, d.sx * sn, d.shear * cs - d.sy * sn, d.shear * sn + d.sy * cs, d.tx, d.ty};
}

gfx::AffineTransform mixTransforms(const gfx::AffineTransform& from, const gfx::AffineTransform& to,
                                   double f) {
    const Decomposed a = decompose(from), b = decompose(to);
    double turn = b.angle - a.angle;
    // The shorter way round, as the platform turns between two matrices.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    // Each angle lies within half a turn of 0, so one correction is enough. From 170 to -170
    // degrees the difference is -340, which becomes 20, and halfway is 180.
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    return compose({a.angle + turn * f, mix(a.sx, b.sx, f), mix(a.sy, b.sy, f), mix(a.shear, b.shear, f),
                    mix(a.tx, b.tx, f), mix(a.ty, b.ty, f)});
}

}  // namespace

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f) {
    // This check has to come first: the branches below dereference to.as<T>() relying on both
    // values being of one kind.
    if (from.value.index() != to.value.index()) return f >= 1 ? to : from;
    if (const auto* a = from.as<double>()) return mix(*a, *to.as<double>(), f);
    if (const auto* a = from.as<gfx::Point>()) {
        const auto& b = *to.as<gfx::Point>();
        return gfx::Point{mix(a->x, b.x, f), mix(a->y, b.y, f)};
    }
    if (const auto* a = from.as<gfx::Size>()) {
        const auto& b = *to.as<gfx::Size>();
        return gfx::Size{mix(a->width, b.width, f), mix(a->height, b.height, f)};
    }
    if (const auto* a = from.as<gfx::Rect>()) {
        const auto& b = *to.as<gfx::Rect>();
        return gfx::Rect{mix(a->origin.x, b.origin.x, f), mix(a->origin.y, b.origin.y, f),
                         mix(a->size.width, b.size.width, f), mix(a->size.height, b.size.height, f)};
    }
    if (const auto* a = from.as<gfx::Color>()) return mixColors(*a, *to.as<gfx::Color>(), f);
    if (const auto* a = from.as<gfx::AffineTransform>())
        return mixTransforms(*a, *to.as<gfx::AffineTransform>(), f);
    // Only flags get here, as the other six kinds have returned.
    return f >= 1 ? to : from;
}

}  // namespace ui
