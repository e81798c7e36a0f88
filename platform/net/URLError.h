// Failures of URL loading as error values: domain "NSURLErrorDomain" with the
// conventional negative codes, the description a phone set to Simplified Chinese
// gives (the member reads it) and the failing URL in userInfo. Also the HTTP
// client's response-validation errors, and the error of an answer whose data
// cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Result.h"

namespace net {

inline constexpr std::string_view kURLErrorDomain = "NSURLErrorDomain";
// Errors raised when an answer arrived but was refused by validation.
inline constexpr std::string_view kValidationErrorDomain = "net.HTTPClientError";

// userInfo keys.
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
inline constexpr const char* kFailingURLStringKey = "NSErrorFailingURLStringKey";
inline constexpr const char* kTransportCodeKey = "transportCode";        // libcurl's code, when it had one
inline constexpr const char* kTransportMessageKey = "transportMessage";  // libcurl's own text
inline constexpr const char* kStatusCodeKey = "statusCode";
// true when no byte of the request was written to a connection (it failed before it started,
// while it waited for a connection, or while the connection was being made): the server cannot
// have acted on it. Absent when the request may have reached the server.
inline constexpr const char* kRequestNotSentKey = "requestNotSent";

enum class URLErrorCode : std::int64_t {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    UnsupportedURL = -1002,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,
    CannotDecodeContentData = -1016,
    CannotParseResponse = -1017,
    SecureConnectionRequired = -1022,
    DataLengthExceedsMaximum = -1103,
    SecureConnectionFailed = -1200,
    ServerCertificateUntrusted = -1202,
    CannotReadFile = -3001,  // a file part of a multipart form could not be read
};

enum class ValidationErrorCode : std::int64_t {
    UnacceptableStatusCode = -6003,
    UnacceptableContentType = -6004,
};

// The description of a code ("请求超时。"); never empty.
[[nodiscard]] std::string_view describe(URLErrorCode code);

// An answer that arrived but whose data cannot be read (a body that is no JSON, or cut short).
inline constexpr std::string_view kDataErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::int64_t kUnreadableDataCode = 3840;
inline constexpr std::string_view kUnreadableDataDescription = "未能读取数据，因为它的格式不正确。";
// That error; `detail` (the reader's own text, for logs) becomes the failure reason.
[[nodiscard]] fnd::Error makeUnreadableDataError(std::string_view detail = {});

// An error of kURLErrorDomain; `detail` (optional) becomes the failure reason.
[[nodiscard]] fnd::Error makeURLError(URLErrorCode code, std::string_view failingURL = {},
                                      std::string_view detail = {});

[[nodiscard]] inline bool isURLError(const fnd::Error& e, URLErrorCode code) {
    return e.domain == kURLErrorDomain && e.code == static_cast<std::int64_t>(code);
}
[[nodiscard]] inline bool isCancelled(const fnd::Error& e) {
    return isURLError(e, URLErrorCode::Cancelled);
}

// Marks `e` as a failure of a request no byte of which was written (kRequestNotSentKey).
[[nodiscard]] fnd::Error markedNotSent(fnd::Error e);
// Whether a failure carries that mark, or has a code that only a request that never reached a
// server gets (a bad or unsupported address, a host not found, a refused connection, no network).
[[nodiscard]] bool requestNeverSent(const fnd::Error& e);

}  // namespace net
