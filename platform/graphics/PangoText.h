// How text becomes a Pango layout, shared by the measurer and the renderer so
// both lay text out the same way. Callers hold the layout's context on one thread.
#pragma once

#include <pango/pango.h>

#include "graphics/AttributedString.h"
#include "graphics/Font.h"
#include "graphics/TextMeasurer.h"

namespace gfx {

// A new description for `font` (caller frees it with pango_font_description_free).
PangoFontDescription* newPangoFontDescription(const Font& font);
// What a layout is made for. Colours place no glyph and break no line, so a layout that is only
// measured or hit-tested leaves them out: Pango would still split its runs at every colour.
enum class PangoLayoutUse { Drawing, Measuring };

// Sets text, font, wrapping, ellipsizing, alignment and spacing on `layout`.
void configurePangoLayout(PangoLayout* layout, std::string_view text, const Font& font,
                          const TextLayoutOptions& options);
void configurePangoLayout(PangoLayout* layout, const AttributedString& text, const Font& defaultFont,
                          const TextLayoutOptions& options, PangoLayoutUse use = PangoLayoutUse::Drawing);
// A context with the settings the measurer uses (no hinting, unrounded positions).
PangoContext* newMeasuringPangoContext();

}  // namespace gfx
