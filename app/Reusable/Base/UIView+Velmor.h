// Layer values settable on the view itself (in code and as nib attributes): corner
// radius, border width and colour, and the four shadow properties. Nothing here turns
// on clipping. Main thread only.
#pragma once

#include <optional>

#include "ui/View.h"

[[nodiscard]] double cornerRadius(const ui::View& view);
void setCornerRadius(ui::View& view, double radius);
[[nodiscard]] double borderWidth(const ui::View& view);
void setBorderWidth(ui::View& view, double width);
[[nodiscard]] std::optional<ui::Color> borderColor(const ui::View& view);
void setBorderColor(ui::View& view, std::optional<ui::Color> color);
[[nodiscard]] std::optional<ui::Color> shadowColor(const ui::View& view);
void setShadowColor(ui::View& view, std::optional<ui::Color> color);
// Single precision, as the layer keeps it.
[[nodiscard]] float shadowOpacity(const ui::View& view);
void setShadowOpacity(ui::View& view, float opacity);
[[nodiscard]] ui::Size shadowOffset(const ui::View& view);
void setShadowOffset(ui::View& view, ui::Size offset);
[[nodiscard]] double shadowRadius(const ui::View& view);
void setShadowRadius(ui::View& view, double radius);
