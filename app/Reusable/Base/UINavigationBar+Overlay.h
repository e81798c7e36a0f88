// Bar looks of the navigation bar: a colour overlay behind the bar's content, a
// stretched picture behind the overlay, a strip behind the status bar, the hairline
// colour of all bars (the appearance proxy and the bar at hand), content fading and a vertical
// shift, each with its undo. The made views stay attached to their bar until reset.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/NavigationBar.h"

std::shared_ptr<ui::View> overlay(const ui::NavigationBar& bar);
std::shared_ptr<ui::ImageView> bgImagView(const ui::NavigationBar& bar);
std::shared_ptr<ui::View> statusBackgroudView(const ui::NavigationBar& bar);

void overlay_setBackgroundColor(ui::NavigationBar& bar, gfx::Color color);
void overlay_setBackgroundColor(ui::NavigationBar& bar, gfx::Color color, const std::string& backImaeg);
void overlay_resetBgImageView(ui::NavigationBar& bar);
void hd_setStatusBarBackgroudColor(ui::NavigationBar& bar, gfx::Color color);
void hd_reset(ui::NavigationBar& bar);
void overlay_setShadowColor(ui::NavigationBar& bar, gfx::Color color);
void overlay_resetShadowColor(ui::NavigationBar& bar);
void overlay_setContentAlpha(ui::NavigationBar& bar, double alpha);
void setAlphaForSubviewsOfView(ui::NavigationBar& bar, double alpha, ui::View& view);
void overlay_setTranslationY(ui::NavigationBar& bar, double y);
void overlay_reset(ui::NavigationBar& bar);
gfx::ImagePtr imageWithColor(gfx::Color color, gfx::Size size);
