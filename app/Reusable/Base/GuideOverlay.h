// First-use guides that point at a control: the guide's artwork and tap area stand on the
// control wherever the screen's width has put it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Geometry.h"
#include "ui/View.h"

namespace guide {

// The guide overlay of ToolUntil::showGuideOverlayWithTarget for a guide that points at a
// control (`control`: its frame in window coordinates, see frameOnWindow): the artwork (drawn
// for the screen with its highlight around `tapRect`, over a clear background) and the tap area
// move together until the area's centre stands on the control's centre. Without a control (not
// on the window) both stay where the artwork has them. The whole window is dimmed black at `dim`.
void showOverlayOnControl(const std::string& imageName, std::weak_ptr<void> target,
                          std::function<void()> action, const gfx::Rect& tapRect,
                          const std::optional<gfx::Rect>& control, double dim);

// `rect` (default: the view's bounds) of `view` in the guides' window, laid out; none when the
// view is not on that window.
[[nodiscard]] std::optional<gfx::Rect> frameOnWindow(const std::shared_ptr<ui::View>& view,
                                                     std::optional<gfx::Rect> rect = std::nullopt);

}  // namespace guide
