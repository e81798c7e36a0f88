// The server's own check of the app's signed query items. Written apart from the
// app's signing code on purpose: a fault there must not be copied here.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FixtureServer.h"

namespace fixture {

std::string md5Hex(const std::string& input);
std::string percentEncode(const std::string& s);
// md5(key + "v" + version + route + appId + deviceId + channel + time), lower-case hex.
std::string signatureFor(const ServerSettings& s, const std::string& route, const std::string& time,
                         const std::string& deviceId);
// The refusal for a request whose signature does not hold; none when it does.
std::optional<nlohmann::json> signatureProblem(const ServerSettings& s, const RecordedRequest& r,
                                               const std::string& version, const std::string& route);

}  // namespace fixture
