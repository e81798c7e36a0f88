/*
 * Creates the shared appearance proxies on first use and registers a testing hook that restores
 * their defaults.
 */
#include "ui/Appearance.h"

#include "foundation/Testing.h"

namespace ui {

Appearance& Appearance::shared() {
    static Appearance* a = [] {
        auto* created = new Appearance;
        fnd::registerTestingReset("ui.Appearance", [] { Appearance::shared().resetForTesting(); });
        return created;
    }();
    return *a;
}

}  // namespace ui
