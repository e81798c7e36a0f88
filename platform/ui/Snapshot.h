// A picture of a view tree as it is shown now, for screens that draw over a still of what
// lies behind them. The drawing itself is platform/render's (which sits above ui): the
// process installs it at start-up; without it a snapshot is none. Main thread.
#pragma once

#include <functional>

#include "graphics/Image.h"

namespace ui {

class View;

using SnapshotRenderer = std::function<gfx::ImagePtr(const View& view)>;
void setSnapshotRenderer(SnapshotRenderer renderer);
// The view and its visible subviews at the screen's scale, the size of its bounds.
gfx::ImagePtr snapshotImage(const View& view);

}  // namespace ui
