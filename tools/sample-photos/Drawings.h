// The pictures the sample data shows: simple drawings that read as photos at thumbnail and
// full size alike (a landscape, a grown-up's or a child's portrait), each in a colour scheme
// of its own so that neighbouring photos of a grid or a record tell apart.
#pragma once

#include <cairo.h>

namespace samples {

enum class Subject { Landscape, Adult, Child, Toys };

// Paints the whole w x h surface of `cr` with `subject` in the colours of `hue` (0..1).
// Portraits keep the face inside the centred square, so a square crop (an avatar) shows it.
void drawPicture(cairo_t* cr, double w, double h, Subject subject, double hue);

}  // namespace samples
