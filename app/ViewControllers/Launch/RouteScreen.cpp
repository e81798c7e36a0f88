#include "ViewControllers/Launch/RouteScreen.h"

RouteScreen::RouteScreen(std::string screenName, ui::RouteParameters values)
    : screenName_(std::move(screenName)), values_(std::move(values)) {
    setTitle(screenName_);
}
