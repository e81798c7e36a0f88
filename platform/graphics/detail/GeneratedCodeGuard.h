#pragma once

namespace gfx::detail {

// Whether libvips reaches liborc's compiling and freeing of generated code through this
// module's guard (GeneratedCodeGuard.cpp), which lets one thread at a time do either. Only
// then may the image library run its SIMD compiler while several threads scale photos.
bool generatedCodeGuarded();

}  // namespace gfx::detail
