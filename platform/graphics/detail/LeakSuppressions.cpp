// fontconfig, Pango, GLib, libvips and GStreamer keep process-wide caches that
// they never free by design; LeakSanitizer would report them at exit of every
// program that measures text, decodes an image or reads a video. (One list per
// program: the media module, which reads videos, links this one.)
#include "graphics/detail/LeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libvips.so\n"
           "leak:libimagequant.so\n"
           "leak:libcairo.so\n"
           "leak:libgstreamer-1.0.so\n";
}

namespace gfx::detail {
void linkLeakSuppressions() {}
}  // namespace gfx::detail
