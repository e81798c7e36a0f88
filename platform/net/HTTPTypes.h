// Plain values of an HTTP exchange: ordered headers with case-insensitive
// lookup, the request to send, and the answer (status, headers, MIME type, body).
// Values only; safe to copy between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header fields in the order they were set. Names compare case-insensitively;
// set() replaces every earlier field of the same name.
class HTTPHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields);

    void set(std::string name, std::string value);
    void add(std::string name, std::string value);  // keeps earlier fields of the name (answers)
    void remove(std::string_view name);
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return value(name).has_value(); }

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }

private:
    std::vector<Field> fields_;
};

[[nodiscard]] bool equalsIgnoringCase(std::string_view a, std::string_view b);

struct Request {
    std::string method = "GET";
    std::string url;
    HTTPHeaders headers;
    std::string body;
    // Longest wait for the next bytes; the session's value when absent.
    std::optional<double> timeoutInterval;
};

struct HTTPResponse {
    std::string url;  // the address that answered
    int statusCode = 0;
    HTTPHeaders headers;
    std::string mimeType;          // lower case, without parameters ("application/json")
    std::string textEncodingName;  // the charset parameter, lower case, or empty
    std::optional<std::int64_t> expectedContentLength;
};

// Splits a Content-Type value into its MIME type and charset (both lower case).
[[nodiscard]] std::pair<std::string, std::string> parseContentType(std::string_view value);

// Hosts that never leave the machine: "localhost", 127.0.0.0/8, ::1.
[[nodiscard]] bool isLoopbackHost(std::string_view host);

}  // namespace net
