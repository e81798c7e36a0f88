// Edited text back to face text: every tagged face picture written as its
// bracketed name. Pure; any thread.
#pragma once

#include <string>

#include "graphics/AttributedString.h"

// Each attachment character of a tagged face becomes its name (equal faces side by
// side share one run); other attachments stay as U+FFFC; attributes are dropped.
std::string getPlainString(const gfx::AttributedString& text);
