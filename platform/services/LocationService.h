// The device's position: whether location services are on, the
// authorisation, and a location service that delivers one fix (or a failure)
// per start to its delegate on the main thread. shared() is the installed
// backend. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "foundation/Result.h"

namespace services {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// Raw values are the platform's.
enum class LocationAuthorization {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline constexpr const char* kLocationErrorDomain = "kCLErrorDomain";
enum class LocationErrorCode { LocationUnknown = 0, Denied = 1 };

class LocationDelegate {
public:
    virtual ~LocationDelegate() = default;
    virtual void didUpdateUserLocation(const Coordinate& /*location*/) {}
    virtual void didFailToLocateUserWithError(const fnd::Error& /*error*/) {}
};

class LocationService {
public:
    virtual ~LocationService() = default;

    static std::shared_ptr<LocationService> shared();
    static void install(std::shared_ptr<LocationService> backend);

    virtual bool locationServicesEnabled() const = 0;
    virtual LocationAuthorization authorizationStatus() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;

    void setDelegate(std::weak_ptr<LocationDelegate> delegate) { delegate_ = std::move(delegate); }

    // One fix or one failure follows each start, later, on the main thread.
    // A failure leaves the service running; stop() ends it.
    virtual void startUserLocationService() = 0;
    virtual void stopUserLocationService() = 0;
    virtual bool isRunning() const = 0;

protected:
    void deliverFix(const Coordinate& location);
    void deliverFailure(const fnd::Error& error);

    std::weak_ptr<LocationDelegate> delegate_;
};

// Real run: the fix given by the settings; a start without one, with location
// services off or without authorisation fails. Never logs a position.
class SettingsLocationService final : public LocationService,
                                      public std::enable_shared_from_this<SettingsLocationService> {
public:
    SettingsLocationService(bool enabled, LocationAuthorization authorization, std::optional<Coordinate> fix);

    bool locationServicesEnabled() const override { return enabled_; }
    LocationAuthorization authorizationStatus() const override { return authorization_; }
    void requestWhenInUseAuthorization() override;
    void startUserLocationService() override;
    void stopUserLocationService() override;
    bool isRunning() const override { return running_; }

private:
    bool enabled_;
    LocationAuthorization authorization_;
    std::optional<Coordinate> fix_;
    bool running_ = false;
    std::uint64_t generation_ = 0;
};

// Tests: records what was asked; the test delivers fixes and failures.
class ScriptedLocationService final : public LocationService {
public:
    static std::shared_ptr<ScriptedLocationService> installed();

    void setServicesEnabled(bool enabled) { enabled_ = enabled; }
    void setAuthorizationStatus(LocationAuthorization status) { authorization_ = status; }

    bool locationServicesEnabled() const override { return enabled_; }
    LocationAuthorization authorizationStatus() const override { return authorization_; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests_; }
    void startUserLocationService() override;
    void stopUserLocationService() override;
    bool isRunning() const override { return running_; }

    // Each reaches the delegate at once, and only while the service runs;
    // returns whether it was delivered.
    bool deliverFixForTesting(const Coordinate& location);
    bool deliverFailureForTesting(const fnd::Error& error);

    int authorizationRequests() const { return authorizationRequests_; }
    int starts() const { return starts_; }
    int stops() const { return stops_; }

private:
    bool enabled_ = true;
    LocationAuthorization authorization_ = LocationAuthorization::AuthorizedWhenInUse;
    bool running_ = false;
    int authorizationRequests_ = 0;
    int starts_ = 0;
    int stops_ = 0;
};

}  // namespace services
