// The looks of the slider (track, filled part, thumb), of a text field's clear button (a grey
// disc with a cross) and of the blur view (what lies beneath it blurred, under the style's
// veil). Used by the renderer only. Main thread only.
#pragma once

namespace render {
class Painters;
}

namespace render::detail {

void addControlLooks(Painters& painters);

}  // namespace render::detail
