// The data network types the status bar reports, with their raw values; the
// "User-Agent" carries the case name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class DataNetworkType : std::int64_t {
    Offline = 0,
    Network2G = 1,
    Network3G = 2,
    Network4G = 3,
    NetworkLTE = 4,
    NetworkWiFi = 5,
    Unknown = 99,
};

// None for a number without a case.
[[nodiscard]] std::optional<DataNetworkType> dataNetworkTypeFromRawValue(std::int64_t raw);
[[nodiscard]] inline std::int64_t rawValue(DataNetworkType type) {
    return static_cast<std::int64_t>(type);
}
[[nodiscard]] std::string_view caseName(DataNetworkType type);
