#include "services/LocationService.h"

#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<LocationService>& slot() {
    static auto* s = new detail::BackendSlot<LocationService>(
        "services.LocationService",
        []() -> std::shared_ptr<LocationService> {
            return std::make_shared<SettingsLocationService>(true, LocationAuthorization::AuthorizedWhenInUse,
                                                             std::nullopt);
        },
        []() -> std::shared_ptr<LocationService> { return std::make_shared<ScriptedLocationService>(); });
    return *s;
}
}  // namespace

std::shared_ptr<LocationService> LocationService::shared() {
    return slot().get();
}
void LocationService::install(std::shared_ptr<LocationService> backend) {
    slot().install(std::move(backend));
}

void LocationService::deliverFix(const Coordinate& location) {
    if (auto delegate = delegate_.lock()) delegate->didUpdateUserLocation(location);
}

void LocationService::deliverFailure(const fnd::Error& error) {
    if (auto delegate = delegate_.lock()) delegate->didFailToLocateUserWithError(error);
}

SettingsLocationService::SettingsLocationService(bool enabled, LocationAuthorization authorization,
                                                 std::optional<Coordinate> fix)
    : enabled_(enabled), authorization_(authorization), fix_(fix) {}

void SettingsLocationService::requestWhenInUseAuthorization() {
    if (authorization_ == LocationAuthorization::NotDetermined) {
        authorization_ = LocationAuthorization::AuthorizedWhenInUse;
    }
}

void SettingsLocationService::startUserLocationService() {
    running_ = true;
    const auto generation = ++generation_;
    dispatch::main().async([weak = weak_from_this(), generation] {
        auto self = weak.lock();
        if (!self || !self->running_ || generation != self->generation_) return;
        const bool allowed = self->authorization_ == LocationAuthorization::AuthorizedAlways ||
                             self->authorization_ == LocationAuthorization::AuthorizedWhenInUse;
        if (!self->enabled_ || !allowed) {
            VLOG_INFO("location: not allowed");
            self->deliverFailure(fnd::makeError(kLocationErrorDomain,
                                                static_cast<int>(LocationErrorCode::Denied),
                                                "location use is not allowed"));
        } else if (!self->fix_) {
            VLOG_INFO("location: no fix configured");
            self->deliverFailure(fnd::makeError(kLocationErrorDomain,
                                                static_cast<int>(LocationErrorCode::LocationUnknown),
                                                "the location is unknown"));
        } else {
            VLOG_DEBUG("location: fix delivered");
            self->deliverFix(*self->fix_);
        }
    });
}

void SettingsLocationService::stopUserLocationService() {
    running_ = false;
    ++generation_;
}

std::shared_ptr<ScriptedLocationService> ScriptedLocationService::installed() {
    return std::dynamic_pointer_cast<ScriptedLocationService>(LocationService::shared());
}

void ScriptedLocationService::startUserLocationService() {
    running_ = true;
    ++starts_;
}

void ScriptedLocationService::stopUserLocationService() {
    running_ = false;
    ++stops_;
}

bool ScriptedLocationService::deliverFixForTesting(const Coordinate& location) {
    if (!running_) return false;
    deliverFix(location);
    return true;
}

bool ScriptedLocationService::deliverFailureForTesting(const fnd::Error& error) {
    if (!running_) return false;
    deliverFailure(error);
    return true;
}

}  // namespace services
