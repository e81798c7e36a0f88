/*
 * Keeps one renderer for the whole process; snapshotImage() hands it the view, or returns null
 * while no renderer is set.
 */
#include "ui/Snapshot.h"

#include "foundation/Testing.h"
#include "ui/View.h"

namespace ui {

namespace {

SnapshotRenderer& renderer() {
    static SnapshotRenderer installed;
    return installed;
}

}  // namespace

void setSnapshotRenderer(SnapshotRenderer r) {
    renderer() = std::move(r);
}

gfx::ImagePtr snapshotImage(const View& view) {
    const auto& r = renderer();
    return r ? r(view) : nullptr;
}

}  // namespace ui
