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
// As every guide overlay, the back closes it alone and then runs `closedByBack`
// (ToolUntil::showGuideOverlay).
void showOverlayOnControl(const std::string& imageName, std::weak_ptr<void> target,
                          std::function<void()> action, const gfx::Rect& tapRect,
                          const std::optional<gfx::Rect>& control, double dim,
                          std::function<void()> closedByBack = nullptr);

// As showOverlayOnControl, for artwork that leaves the control unmarked: a dashed ring
// ("guide.ring") is drawn round the control, on the screen even where the control sits close
// to its edge.
void showRingedOverlayOnControl(const std::string& imageName, std::weak_ptr<void> target,
                                std::function<void()> action, const gfx::Rect& tapRect,
                                const std::optional<gfx::Rect>& control, double dim,
                                std::function<void()> closedByBack = nullptr);

// The guide overlay for a guide that frames an item and explains it in a bubble beside it: a
// dashed frame ("guide.frame") round `item` (window coordinates, see frameOnWindow), the
// bubble's artwork ("guide.image", its pointer halfway down its left edge) just right of the
// frame, pointing at the frame's middle and kept on the screen, and the tap area, `tapRect`
// moved until its centre stands on the item's centre. Without an item the frame and the bubble
// stay away and the area stays where it is. The whole window is dimmed black at `dim`.
void showOverlayBesideItem(const std::string& imageName, std::weak_ptr<void> target,
                           std::function<void()> action, const gfx::Rect& tapRect,
                           const std::optional<gfx::Rect>& item, double dim,
                           std::function<void()> closedByBack = nullptr);

// The ring round `control` that showRingedOverlayOnControl draws (the dashed line's own width
// included): a circle clear of the control's corners, moved in from the screen's edges
// (`screen`) when it would cross them.
[[nodiscard]] gfx::Rect ringAround(const gfx::Rect& control, const gfx::Rect& screen);

// `rect` (default: the view's bounds) of `view` in the guides' window, laid out; none when the
// view is not on that window.
[[nodiscard]] std::optional<gfx::Rect> frameOnWindow(const std::shared_ptr<ui::View>& view,
                                                     std::optional<gfx::Rect> rect = std::nullopt);

}  // namespace guide
