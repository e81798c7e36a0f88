// The looks of the slider (track, filled part, thumb) and of the blur view (what lies
// beneath it blurred, under the style's veil). Used by the renderer only. Main thread only.
#pragma once

namespace render {
class Painters;
}

namespace render::detail {

void addControlLooks(Painters& painters);

}  // namespace render::detail
