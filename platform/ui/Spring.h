// Keyed spring movements of a view's frame or scale, run on the clock. A spring
// holds its start value from the moment it is added, takes its end value when
// its delay has passed, and reports completion when its settling time has
// passed too; adding a spring under a key already in use on the same view stops
// the older one (its completion runs with finished = false). The settling time
// is that of a full movement (settlingTime) for a change of kFullScaleChange in
// scale or kFullFrameChange points in a frame or more, and in proportion to the
// way left for less: a spring back from a press that had barely begun settles
// at once, so the press of a quick click never holds up what it leads to. A
// scale spring without a start value starts from the scale shown. The
// completion always runs later on the main queue, never inside add(). What was
// started stays readable for tests. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Geometry.h"

namespace ui {

class View;

enum class SpringProperty { Frame, Scale };

struct SpringAnimation {
    SpringProperty property = SpringProperty::Frame;
    // Frame: the rectangles. Scale: fromScale/toScale (both axes alike).
    gfx::Rect fromFrame;
    gfx::Rect toFrame;
    std::optional<double> fromScale;
    double toScale = 1;
    double bounciness = 4;  // 0..20, as the common spring engines take it
    double speed = 12;      // 0..20
    double delay = 0;       // seconds before the movement starts
    std::function<void(bool finished)> completion;
};

// One started spring, as tests read it.
struct SpringRecord {
    std::weak_ptr<View> view;
    std::string key;
    SpringAnimation animation;  // without its completion
    double addedAt = 0;         // monotonic seconds
    double duration = 0;        // settling time after the delay, for the way this spring travels
    bool completed = false;
    bool finished = false;
};

class SpringEngine {
public:
    // The changes that take a spring's full settling time.
    static constexpr double kFullScaleChange = 0.3;
    static constexpr double kFullFrameChange = 100;

    // Settling time of a spring: livelier springs ring longer, faster ones settle sooner.
    [[nodiscard]] static double settlingTime(double bounciness, double speed);

    static void add(const std::shared_ptr<View>& view, const std::string& key, SpringAnimation animation);
    // Stops the spring under `key` (completion with finished = false); none: nothing happens.
    static void remove(View& view, const std::string& key);
    [[nodiscard]] static bool isRunning(const View& view, const std::string& key);

    static const std::vector<SpringRecord>& history();
    static void resetForTesting();
};

}  // namespace ui
