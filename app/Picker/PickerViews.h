// How the picker and the browser make their views: through the platform's one way, so
// every view of these screens is set up once it is owned.
#pragma once

#include <memory>
#include <utility>

#include "ui/Make.h"

template <typename T, typename... Args>
std::shared_ptr<T> makeView(Args&&... args) {
    return ui::make<T>(std::forward<Args>(args)...);
}
