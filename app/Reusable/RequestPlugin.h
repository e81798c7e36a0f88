// Hooks a request calls at three fixed points of every send, the request's own
// plugins first, then its client's: willSend on the sending thread, didReceiveResponse
// on the main thread when the exchange ends, didParseResponse on the processing queue
// once the answer was parsed and its success model built (error then absent).
#pragma once

#include <string>

#include "foundation/Result.h"
#include "json/Json.h"
#include "net/HTTPTypes.h"

class RequestPlugin {
public:
    virtual ~RequestPlugin() = default;
    virtual void willSend(const net::Request* request) { (void)request; }
    virtual void didReceiveResponse(const net::Request* request, const net::HTTPResponse* response,
                                    const std::string* data, const fnd::Error* error) {
        (void)request, (void)response, (void)data, (void)error;
    }
    virtual void didParseResponse(const net::Request* request, const net::HTTPResponse* response,
                                  const std::string* data, const fnd::Error* error) {
        (void)request, (void)response, (void)data, (void)error;
    }
    // False for a plugin whose didParseResponse does nothing: a request none of whose
    // plugins needs it delivers its success without the extra turn on the processing queue.
    virtual bool observesParsedResponses() const { return true; }
};

// Logs ended exchanges: a debug line for those without an HTTP-client error (when
// logSuccess), an error line with response, body and error for the others (when
// logFailures). Bodies are logged only with "Auth" and "Pwd" masked.
class RequestLoggerPlugin : public RequestPlugin {
public:
    bool logSuccess = false;
    bool logFailures = false;

    RequestLoggerPlugin(bool success, bool failures) : logSuccess(success), logFailures(failures) {}
    void didReceiveResponse(const net::Request* request, const net::HTTPResponse* response,
                            const std::string* data, const fnd::Error* error) override;
    bool observesParsedResponses() const override { return false; }
};

// A body as it may appear in a log line: JSON with its secrets masked, other text as is.
[[nodiscard]] std::string loggableBody(const std::string& data);

// A JSON body as the log may hold it: secrets masked (json::maskedDump), and the
// values that name or reach a person of the member's address book too ("Mobile",
// "Name", "NickName", "mobiles", "names", at any depth).
[[nodiscard]] std::string loggableJSON(const json::Value& body);
