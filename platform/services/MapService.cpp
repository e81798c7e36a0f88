#include "services/MapService.h"

#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<MapService>& slot() {
    static auto* s = new detail::BackendSlot<MapService>(
        "services.MapService",
        []() -> std::shared_ptr<MapService> { return std::make_shared<LoggingMapService>(); },
        []() -> std::shared_ptr<MapService> { return std::make_shared<ScriptedMapService>(); });
    return *s;
}
}  // namespace

std::shared_ptr<MapService> MapService::shared() {
    return slot().get();
}
void MapService::install(std::shared_ptr<MapService> backend) {
    slot().install(std::move(backend));
}

void LoggingMapService::start(const std::string& apiKey) {
    started_ = true;
    VLOG_INFO("map service started ({})", apiKey.empty() ? "no key" : "key given");
}

std::shared_ptr<ScriptedMapService> ScriptedMapService::installed() {
    return std::dynamic_pointer_cast<ScriptedMapService>(MapService::shared());
}

}  // namespace services
