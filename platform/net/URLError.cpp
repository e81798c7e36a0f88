#include "net/URLError.h"

namespace net {

std::string_view describe(URLErrorCode code) {
    switch (code) {
        case URLErrorCode::Cancelled:
            return "cancelled";
        case URLErrorCode::BadURL:
            return "bad URL";
        case URLErrorCode::TimedOut:
            return "The request timed out.";
        case URLErrorCode::UnsupportedURL:
            return "unsupported URL";
        case URLErrorCode::CannotFindHost:
            return "A server with the specified hostname could not be found.";
        case URLErrorCode::CannotConnectToHost:
            return "Could not connect to the server.";
        case URLErrorCode::NetworkConnectionLost:
            return "The network connection was lost.";
        case URLErrorCode::HTTPTooManyRedirects:
            return "too many HTTP redirects";
        case URLErrorCode::NotConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case URLErrorCode::BadServerResponse:
            return "bad server response";
        case URLErrorCode::CannotDecodeContentData:
            return "cannot decode content data";
        case URLErrorCode::CannotParseResponse:
            return "cannot parse response";
        case URLErrorCode::SecureConnectionRequired:
            return "The resource could not be loaded because a secure connection is required.";
        case URLErrorCode::DataLengthExceedsMaximum:
            return "resource exceeds maximum size";
        case URLErrorCode::SecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case URLErrorCode::ServerCertificateUntrusted:
            return "The certificate for this server is invalid.";
        case URLErrorCode::CannotReadFile:
            return "The file couldn't be opened.";
        case URLErrorCode::Unknown:
            break;
    }
    return "unknown error";
}

fnd::Error makeURLError(URLErrorCode code, std::string_view failingURL, std::string_view detail) {
    fnd::Error e;
    e.domain = std::string(kURLErrorDomain);
    e.code = static_cast<std::int64_t>(code);
    e.message = std::string(describe(code));
    e.userInfo = nlohmann::json::object();
    e.userInfo[kLocalizedDescriptionKey] = e.message;
    if (!failingURL.empty()) e.userInfo[kFailingURLStringKey] = std::string(failingURL);
    if (!detail.empty()) e.userInfo[kLocalizedFailureReasonKey] = std::string(detail);
    return e;
}

}  // namespace net
