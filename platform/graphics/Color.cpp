/*
 * Parses hex text into RGBA components, prints them back, and keeps a table of named colours.
 * Parsing reports bad text as an error value; the lenient variant wraps it, logs the message and
 * returns clear instead. The table is made on first use, when it also registers its own reset for
 * tests, and lookups, registration and reset take its mutex.
 */
#include "graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "foundation/Testing.h"
#include "log/Log.h"

namespace gfx {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

fnd::Result<Color> Color::tryFromHex(std::string_view hex, double alpha) {
    std::string_view s = hex;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // At most one prefix is dropped: "#0xfff" leaves "0xfff", whose five characters are refused
    // below.
    if (!s.empty() && s.front() == '#') {
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
    }
    if (s.size() != 3 && s.size() != 6 && s.size() != 8) {
        return fnd::makeError("gfx.color", 1,
                              "colour text must have 3, 6 or 8 hex digits: \"" + std::string(hex) + "\"");
    }
    // The length check above keeps the loop within these eight entries.
    int v[8] = {};
    for (std::size_t i = 0; i < s.size(); ++i) {
        v[i] = hexDigit(s[i]);
        if (v[i] < 0) return fnd::makeError("gfx.color", 2, "not a hex colour: \"" + std::string(hex) + "\"");
    }
    // Joins two digits into one component: "FB" is 15 * 16 + 11 = 251, so about 0.984.
    auto byte = [&](int i) { return (v[2 * i] * 16 + v[2 * i + 1]) / 255.0; };
    Color c;
    if (s.size() == 3) {
        // A short digit stands for itself doubled, and d * 17 equals d * 16 + d: "f" gives 255,
        // "8" gives 136.
        c = {v[0] * 17 / 255.0, v[1] * 17 / 255.0, v[2] * 17 / 255.0, 1};
    } else {
        c = {byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.0};
    }
    c.a *= std::clamp(alpha, 0.0, 1.0);
    return c;
}

Color Color::fromHex(std::string_view hex, double alpha) {
    auto r = tryFromHex(hex, alpha);
    if (r.ok()) return r.value();
    VLOG_WARN("{}", r.error().message);
    return clear();
}

std::string Color::hexString() const {
    // Rounding rather than truncating brings a component parsed from a byte back to that same
    // byte.
    auto byteOf = [](double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    char buf[16];
    // An alpha just under 1, such as 0.999, still prints eight digits, ending in "FF".
    if (a >= 1) {
        std::snprintf(buf, sizeof buf, "%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b));
    } else {
        std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b), byteOf(a));
    }
    return buf;
}

namespace {

struct Theme {
    std::mutex mutex;
    std::map<std::string, Color, std::less<>> colors;
};

Theme& theme() {
    // Never destroyed, so lookups made while the process exits still find it.
    static Theme* t = [] {
        auto* created = new Theme;
        fnd::registerTestingReset("gfx.ThemeColors", [] { ThemeColors::resetForTesting(); });
        return created;
    }();
    return *t;
}

}  // namespace

void ThemeColors::registerColor(std::string name, Color color) {
    std::lock_guard lock(theme().mutex);
    theme().colors[std::move(name)] = color;
}

std::optional<Color> ThemeColors::named(std::string_view name) {
    std::lock_guard lock(theme().mutex);
    auto it = theme().colors.find(name);
    if (it == theme().colors.end()) return std::nullopt;
    return it->second;
}

void ThemeColors::resetForTesting() {
    std::lock_guard lock(theme().mutex);
    theme().colors.clear();
}

}  // namespace gfx
