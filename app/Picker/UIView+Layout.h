// Frame accessors the picker's pages use, and the selection button's bounce.
#pragma once

#include <memory>

#include "ui/View.h"

double picker_left(const ui::View& v);
void setPicker_left(ui::View& v, double x);
double picker_top(const ui::View& v);
void setPicker_top(ui::View& v, double y);
double picker_right(const ui::View& v);
// Moves the view without resizing it, as setPicker_bottom does; the width and height setters
// resize it and leave the origin in place.
void setPicker_right(ui::View& v, double right);
double picker_bottom(const ui::View& v);
void setPicker_bottom(ui::View& v, double bottom);
double picker_width(const ui::View& v);
void setPicker_width(ui::View& v, double width);
double picker_height(const ui::View& v);
void setPicker_height(ui::View& v, double height);
double picker_centerX(const ui::View& v);
void setPicker_centerX(ui::View& v, double x);
double picker_centerY(const ui::View& v);
void setPicker_centerY(ui::View& v, double y);
ui::Point picker_origin(const ui::View& v);
void setPicker_origin(ui::View& v, ui::Point origin);
ui::Size picker_size(const ui::View& v);
void setPicker_size(ui::View& v, ui::Size size);

// The function below takes a plain int, and a scoped enum does not convert by itself, so callers
// need a static_cast. Zero selects the growing bounce and every other value the shrinking one.
enum class OscillatoryAnimationType { ToBigger = 0, ToSmaller = 1 };
// Three chained scale steps on the view's layer: 1.15, 0.92, 1.0 (grow) or 0.5, 1.15, 1.0.
void showOscillatoryAnimationWithLayer(const std::shared_ptr<ui::View>& view, int type);
