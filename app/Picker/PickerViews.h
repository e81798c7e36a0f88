// How the picker and the browser make their views: through one function, so that every
// view of these screens is made the same way.
#pragma once

#include <memory>
#include <utility>

template <typename T, typename... Args>
std::shared_ptr<T> makeView(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}
