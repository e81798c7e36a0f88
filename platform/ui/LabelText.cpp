/*
 * Gets a label's text as drawn by laying it out with the label's own settings.
 */
#include "ui/LabelText.h"

#include "graphics/ShownText.h"

namespace ui {

std::string shownText(const Label& label) {
    gfx::TextLayoutOptions o;
    o.width = label.bounds().size.width;
    o.maxLines = label.numberOfLines();
    o.lineBreakMode = label.lineBreakMode();
    o.alignment = label.textAlignment();
    // Shrinking comes first: a smaller font can keep text whole that full size would cut.
    const gfx::Font font = label.font().withSize(label.effectiveFontSize());
    if (label.attributedText()) return gfx::shownText(*label.attributedText(), font, o);
    return gfx::shownText(label.text(), font, o);
}

}  // namespace ui
