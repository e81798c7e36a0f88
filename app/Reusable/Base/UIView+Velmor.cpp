/*
 * Passes corner, border and shadow values straight through to the view's layer and keeps no state
 * of its own, so a change made on the layer directly shows up in these getters as well.
 */
#include "Reusable/Base/UIView+Velmor.h"

double cornerRadius(const ui::View& view) {
    return view.layer().cornerRadius;
}
void setCornerRadius(ui::View& view, double radius) {
    // Stored as given, with no clamp to the view's size.
    view.layer().cornerRadius = radius;
}
double borderWidth(const ui::View& view) {
    return view.layer().borderWidth;
}
void setBorderWidth(ui::View& view, double width) {
    view.layer().borderWidth = width;
}
std::optional<ui::Color> borderColor(const ui::View& view) {
    return view.layer().borderColor;
}
void setBorderColor(ui::View& view, std::optional<ui::Color> color) {
    // An empty optional is passed on too, which clears the colour.
    view.layer().borderColor = color;
}
std::optional<ui::Color> shadowColor(const ui::View& view) {
    return view.layer().shadowColor;
}
void setShadowColor(ui::View& view, std::optional<ui::Color> color) {
    view.layer().shadowColor = color;
}
float shadowOpacity(const ui::View& view) {
    // Narrows to the type the setter takes, so an opacity set through it reads back unchanged.
    return static_cast<float>(view.layer().shadowOpacity);
}
void setShadowOpacity(ui::View& view, float opacity) {
    view.layer().shadowOpacity = opacity;
}
ui::Size shadowOffset(const ui::View& view) {
    return view.layer().shadowOffset;
}
void setShadowOffset(ui::View& view, ui::Size offset) {
    view.layer().shadowOffset = offset;
}
double shadowRadius(const ui::View& view) {
    return view.layer().shadowRadius;
}
void setShadowRadius(ui::View& view, double radius) {
    view.layer().shadowRadius = radius;
}
