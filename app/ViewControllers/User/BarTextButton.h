// A text button for a navigation bar's right side that a test or script can find by
// its identifier and whose enabled state the bar shows at once, and the screen's right
// bar item made of one.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Constants.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Make.h"

inline std::shared_ptr<ui::Button> makeBarTextButton(const std::string& title, const std::string& id) {
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, 44, 44}, ui::ButtonType::System);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::fromHex(color333333), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::fromHex(colorC6C6C6), ui::ControlState::Disabled);
    button->setAccessibilityIdentifier(id);
    return button;
}

// The screen's right bar item: such a button calling `tapped` on the screen, which it
// holds weakly.
template <class Screen, class Method>
std::shared_ptr<ui::Button> setRightBarTextButton(Screen& screen, const std::string& title,
                                                  const std::string& id, Method tapped) {
    auto button = makeBarTextButton(title, id);
    button->addTarget(&screen, tapped, ui::ControlEvent::TouchUpInside);
    screen.navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
    return button;
}
