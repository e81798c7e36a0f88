#include "ViewControllers/Launch/RootNavigationController.h"

#include "ui/NavigationBar.h"

void RootNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    // A transparent shadow image is the bar's way of drawing no line.
    navigationBar()->shadowImage = gfx::Image::filled(gfx::Color::clear(), {1, 1});
}
