// The deployment's settings: server and web addresses, the application's identity
// towards its server, the signing key, the server's public key and the ids and keys
// of the outside services. Read once from one JSON settings file at start-up; no
// value is built into the code. The signing key and the service secrets are never
// logged. Safe to read from any thread once installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Result.h"

class Settings {
public:
    std::string apiBaseURL;  // scheme and host (and port), no trailing "/"
    std::string appVersion;
    std::string apiAppId;
    std::string apiChannel;
    std::string apiSignKey;  // 32 lower-case hexadecimal characters, shared with the server
    std::string rsaPublicKey;
    std::string webSiteURL;
    // The product's web domain (pages there get the member's token) and the older mobile
    // web address (its pages get the app marker).
    std::string webDomain;
    std::string oldMobileWebURL;
    std::string weChatAppId;
    std::string weiboAppKey;
    std::string weiboAppSecret;  // 32 lower-case hexadecimal characters; never logged
    std::string qqAppId;
    std::string pushAppId;
    std::string pushAppKey;
    std::string pushAppSecret;
    std::string mapKey;
    // The host whose reachability the session follows, and the port it probes.
    std::string reachabilityHost;
    std::uint16_t reachabilityPort = 443;
    // What the device-model lookup and the system report on this platform.
    std::string deviceModel;
    std::string systemVersion;
    // The screen's width in points (320, 375 or 414); optional in the file, 375 when left out.
    double screenWidth = 375;
    // The one position every start of the location service delivers (degrees); optional in the
    // file as {"lat": ..., "lng": ...}. Without it every start fails, as with location off.
    struct LocationFix {
        double latitude = 0;
        double longitude = 0;
    };
    std::optional<LocationFix> locationFix;

    // Reads and checks a settings file. Every key but "screenWidth" is required; the signing key must be
    // 32 lower-case hexadecimal characters and the addresses must have no trailing "/".
    [[nodiscard]] static fnd::Result<Settings> loadFromFile(const std::filesystem::path& file);
    [[nodiscard]] static fnd::Result<Settings> fromJSONText(std::string_view text);

    // The settings in force. Before install() they are empty texts.
    static const Settings& current();
    // Installs the settings for the process (start-up, or a test's set-up).
    static void install(Settings settings);
    // The settings file of the run: the one $VELMOR_SETTINGS names, else "config/settings.json".
    static std::filesystem::path fileFromEnvironment();
    // Reads fileFromEnvironment() and installs it.
    [[nodiscard]] static fnd::Status installFromEnvironment();
};
