// Face text in labels: every bracketed name of a known face shown as its picture.
// Main thread (labels); the scanner is pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/Text.h"
#include "ui/Label.h"

// The first text enclosed by one-unit marks: the nearest `open` before the first
// `close` that follows an opening mark, both marks included, with its UTF-16 range.
std::optional<std::pair<std::string, fnd::text::Range>> scanEnclosedText(std::string_view open,
                                                                         std::string_view close,
                                                                         std::string_view text);

// The attributed text a label shows for face text, in `font`: faces become plain
// (untagged) pictures, every other bracketed text stays as written.
gfx::AttributedString emojiLabelText(std::string_view text, const gfx::Font& font);

void setEmojiText(ui::Label& label, std::string_view text);
