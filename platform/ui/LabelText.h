// What a member reads of a label: its plain text as drawn at the label's width, the lines kept
// and "…" where the label cuts it (displayedText() is the whole text, which journeys look for).
#pragma once

#include <string>

#include "ui/Label.h"

namespace ui {

std::string shownText(const Label& label);

}  // namespace ui
