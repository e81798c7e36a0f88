/*
 * Reads the network type through the app shell's hook on the main thread and shares the last
 * result with other threads through one atomic number.
 */
#include <atomic>

#include "Reusable/AppShellHooks.h"
#include "Reusable/UIDevice+Velmor.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"

namespace {

std::atomic<std::int64_t> gLastRead{static_cast<std::int64_t>(DataNetworkType::Unknown)};

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.dataNetworkType",
                              [] { gLastRead.store(rawValue(DataNetworkType::Unknown)); });
    return true;
}();

}  // namespace

DataNetworkType dataNetworkType() {
    if (!fnd::RunLoop::main().isCurrentThread()) {
        return dataNetworkTypeFromRawValue(gLastRead.load()).value_or(DataNetworkType::Unknown);
    }
    DataNetworkType type = DataNetworkType::Unknown;
    if (auto raw = AppShellHooks::current().statusBarDataNetworkType()) {
        // A raw number outside the enum counts as Unknown.
        type = dataNetworkTypeFromRawValue(*raw).value_or(DataNetworkType::Unknown);
    }
    // Unknown is stored too, so other threads don't go on seeing an older type.
    gLastRead.store(rawValue(type));
    return type;
}
