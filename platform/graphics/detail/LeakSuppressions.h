#pragma once

namespace gfx::detail {
// Referenced by the text and image code so that the linker keeps the
// suppression list whenever those libraries are in use.
void linkLeakSuppressions();
}  // namespace gfx::detail
