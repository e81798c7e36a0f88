/*
 * Shows the route's screen name as a centred grey label on white and keeps the route's values for
 * callers to read.
 */
#include "ViewControllers/Launch/RouteScreen.h"

#include "ui/Label.h"

RouteScreen::RouteScreen(std::string screenName, ui::RouteParameters values)
    : screenName_(std::move(screenName)), values_(std::move(values)) {
    setTitle(screenName_);
}

void RouteScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::white());
    auto name = ui::make<ui::Label>(ui::Rect{20, 0, root->bounds().width() - 40, 0});
    name->setText(title());
    name->setNumberOfLines(0);
    name->setTextAlignment(gfx::TextAlignment::Center);
    name->setTextColor(ui::Color::fromHex("808080"));
    name->setFont(gfx::Font::systemFont(15));
    name->setAccessibilityIdentifier("routeScreen.name");
    // Measured after the text, font and line count are set, since the height depends on them; the
    // zero height of the first frame lasts until then.
    const double height = name->sizeThatFits({root->bounds().width() - 40, 0}).height;
    name->setFrame({20, (root->bounds().height() - height) / 2, root->bounds().width() - 40, height});
    root->addSubview(name);
}
