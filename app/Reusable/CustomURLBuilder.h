// Turns a route path into the signed, versioned URL of a request:
// base + "/v" + version + "/" + path + "?channel=&appid=&time=&hash=&deviceid=".
// The hash is the MD5 of the signing key and the other values, so the server can
// tell the request comes from the application. Query values are percent-encoded in
// the URL; the signature is computed over the plain texts. Any thread.
#pragma once

#include <string>
#include <string_view>

// The request layer's URL builder: keeps the base address.
class URLBuilder {
public:
    explicit URLBuilder(std::string baseURL) : baseURL_(std::move(baseURL)) {}
    virtual ~URLBuilder() = default;

    const std::string& baseURL() const { return baseURL_; }
    // Base address + "/" + path, unsigned.
    virtual std::string buildURL(const std::string& path) const { return baseURL_ + "/" + path; }

private:
    std::string baseURL_;
};

class CustomURLBuilder : public URLBuilder {
public:
    explicit CustomURLBuilder(std::string baseURL) : URLBuilder(std::move(baseURL)) {}

    // Reads the clock, the stored device id and the settings afresh on every call.
    // An empty text when the result is not a usable URL (the send then fails).
    std::string buildURL(const std::string& path) const override;
};

// The pieces of one signature, exposed for the tests and the benchmark.
struct SignedURLParts {
    std::string time;      // "%0.f" of the Unix time
    std::string deviceId;  // stored device id, or empty
    std::string hash;      // 32 lower-case hex digits
};

// "%0.f" of a Unix time: nearest whole second, exact halves to even.
[[nodiscard]] std::string signingTimeText(double unixSeconds);
// key + "v" + version + path + appId + deviceId + channel + time.
[[nodiscard]] std::string signingInput(std::string_view signKey, std::string_view version,
                                       std::string_view path, std::string_view appId,
                                       std::string_view deviceId, std::string_view channel,
                                       std::string_view time);
// Every byte but letters, digits and "-._~" as %XX.
[[nodiscard]] std::string percentEncodeQueryValue(std::string_view text);
