// What the story screens do with the shared floating play button: place it on the key
// window with the last story's cover, and the two tap actions they install in it
// (open, resume or bring up the last story; or a random one of the screen's list when
// no story is saved). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

// The action installed when a last story is saved: holds that story's id.
[[nodiscard]] std::function<void()> lastStoryClick(std::string storyId);
// The action installed when none is saved: `randomStoryId` names a story of the
// installing screen's list ("" when it has none); it holds that screen.
[[nodiscard]] std::function<void()> randomStoryClick(std::function<std::string()> randomStoryId);

// Puts the button on the key window under `screenView`, loads the saved cover, and
// installs lastStoryClick (only when the button has no action yet) or randomStoryClick.
void setSuspensionBtn(const ui::View& screenView, std::function<std::string()> randomStoryId);
