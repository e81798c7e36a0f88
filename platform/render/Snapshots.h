// Installs the renderer's drawing as ui's view snapshots (ui/Snapshot.h). The program calls
// it once at start-up; tests that look at snapshots call it in their set-up.
#pragma once

#include "graphics/Image.h"

namespace ui {
class View;
}

namespace render {

void installSnapshotRenderer();
// The view as drawn now at the screen's scale (none for an empty view).
gfx::ImagePtr snapshot(const ui::View& view);

}  // namespace render
