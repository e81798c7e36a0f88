/*
 * Turns raw numbers into enum cases and cases into names through two separate stateless switches,
 * so a new case must be added to both.
 */
#include "Reusable/DataNetworkType.h"

std::optional<DataNetworkType> dataNetworkTypeFromRawValue(std::int64_t raw) {
    switch (raw) {
        case 0:
            return DataNetworkType::Offline;
        case 1:
            return DataNetworkType::Network2G;
        case 2:
            return DataNetworkType::Network3G;
        case 3:
            return DataNetworkType::Network4G;
        case 4:
            return DataNetworkType::NetworkLTE;
        case 5:
            return DataNetworkType::NetworkWiFi;
        // Unknown is a case of its own, distinct from nullopt: 99 gives Unknown, while 6 or -1
        // gives nullopt.
        case 99:
            return DataNetworkType::Unknown;
        default:
            return std::nullopt;
    }
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view caseName(DataNetworkType type) {
    switch (type) {
        case DataNetworkType::Offline:
            return "Offline";
        case DataNetworkType::Network2G:
            return "Network2G";
        case DataNetworkType::Network3G:
            return "Network3G";
        case DataNetworkType::Network4G:
            return "Network4G";
        case DataNetworkType::NetworkLTE:
            return "NetworkLTE";
        case DataNetworkType::NetworkWiFi:
            return "NetworkWiFi";
        case DataNetworkType::Unknown:
            return "Unknown";
    }
    // Reached only by a value cast from a number without a case, such as 42.
    return "Unknown";
}
