// The feedback of the home tab's praise buttons (a list row's and a cover card's): a copy
// of the like picture over the button's image grows to twice its size while it fades out,
// then leaves the button. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/Button.h"

// The copy is `side` points square and takes `duration` seconds; `then` runs once it has
// gone (with no owner of its own: a caller that may be gone by then captures itself weakly).
void playPraiseBurst(ui::Button& button, double side, std::string image, double duration,
                     std::function<void()> then);
