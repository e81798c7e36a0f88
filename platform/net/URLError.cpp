/*
 * Turns failure codes into error values that callers can show and inspect. The two makers fill in
 * a domain, a code and a fixed message, and copy that message into userInfo beside whatever
 * optional details were given. The last two functions form a pair: one sets a mark in userInfo,
 * the other reads it back and otherwise judges by the code alone.
 */
#include "net/URLError.h"

namespace net {

// As a phone set to Simplified Chinese describes each failure: these texts reach the member.
std::string_view describe(URLErrorCode code) {
    switch (code) {
        case URLErrorCode::Cancelled:
            return "已取消";
        case URLErrorCode::BadURL:
            return "错误的URL";
        case URLErrorCode::TimedOut:
            return "请求超时。";
        case URLErrorCode::UnsupportedURL:
            return "不支持的URL";
        case URLErrorCode::CannotFindHost:
            return "未能找到使用指定主机名的服务器。";
        case URLErrorCode::CannotConnectToHost:
            return "未能连接到服务器。";
        case URLErrorCode::NetworkConnectionLost:
            return "网络连接已中断。";
        case URLErrorCode::HTTPTooManyRedirects:
            return "重定向次数过多。";
        case URLErrorCode::NotConnectedToInternet:
            return "似乎已断开与互联网的连接。";
        case URLErrorCode::BadServerResponse:
            return "服务器响应错误。";
        case URLErrorCode::CannotDecodeContentData:
            return "未能解码数据。";
        case URLErrorCode::CannotParseResponse:
            return "未能解析服务器响应。";
        case URLErrorCode::SecureConnectionRequired:
            return "未能载入资源，因为需要安全连接。";
        case URLErrorCode::DataLengthExceedsMaximum:
            return "资源超过最大大小。";
        case URLErrorCode::SecureConnectionFailed:
            return "发生了SSL错误，无法建立与该服务器的安全连接。";
        case URLErrorCode::ServerCertificateUntrusted:
            return "此服务器的证书无效。";
        case URLErrorCode::CannotReadFile:
            return "未能打开文件。";
        // Leaves the switch for the text after it, which also serves a number cast to the enum
        // that has no case here, so a description is returned for any value.
        case URLErrorCode::Unknown:
            break;
    }
    return "未知错误。";
}

fnd::Error makeUnreadableDataError(std::string_view detail) {
    fnd::Error e;
    e.domain = std::string(kDataErrorDomain);
    e.code = kUnreadableDataCode;
    e.message = std::string(kUnreadableDataDescription);
    e.userInfo = nlohmann::json::object();
    e.userInfo[kLocalizedDescriptionKey] = e.message;
    // The detail goes only here and never into the message, which keeps its fixed wording. An
    // empty detail leaves the key out, so readers must expect it to be absent.
    if (!detail.empty()) e.userInfo[kLocalizedFailureReasonKey] = std::string(detail);
    return e;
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

fnd::Error markedNotSent(fnd::Error e) {
    // Indexing a JSON array, string or number with a text key throws, so anything but an object is
    // replaced first. An existing object keeps its other entries.
    if (!e.userInfo.is_object()) e.userInfo = nlohmann::json::object();
    e.userInfo[kRequestNotSentKey] = true;
    return e;
}

bool requestNeverSent(const fnd::Error& e) {
    if (e.userInfo.is_object()) {
        const auto mark = e.userInfo.find(kRequestNotSentKey);
        // The type is tested before the value is read because get<bool>() throws on a non-boolean;
        // a mark of another type counts as no mark.
        if (mark != e.userInfo.end() && mark->is_boolean() && mark->get<bool>()) return true;
    }
    // Time-outs and lost connections are left out, since they can also strike after bytes went
    // out: an unmarked -1001 gives false, a marked one true. The domain must match too, so -1003
    // from another domain gives false.
    for (auto code : {URLErrorCode::BadURL, URLErrorCode::UnsupportedURL, URLErrorCode::CannotFindHost,
                      URLErrorCode::CannotConnectToHost, URLErrorCode::NotConnectedToInternet,
                      URLErrorCode::SecureConnectionRequired})
        if (isURLError(e, code)) return true;
    return false;
}

}  // namespace net
