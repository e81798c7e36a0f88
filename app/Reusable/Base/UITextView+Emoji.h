// Faces in a text view: typing one from the face keyboard and reading the view's
// text back as face text. Main thread.
#pragma once

#include <string>

#include "Reusable/Base/EmojiModel.h"
#include "ui/TextView.h"

// The view's text with every face written as its bracketed name.
std::string emojiText(const ui::TextView& textView);

// The delete key deletes backwards (a face goes whole); a face puts in its
// character and then its picture at the selection, leaving the caret behind it.
void insertEmoji(ui::TextView& textView, const EmojiModel& face);
