/*
 * Writes one log line for an ended exchange and masks values on the way to it. didReceiveResponse
 * chooses the line by whether there is an error; loggableURL prepares the address and loggableBody
 * the answer, which goes on to loggableJSON when it parses as JSON. The logger's only state is its
 * two flags.
 */
#include "Reusable/RequestPlugin.h"

#include "Reusable/NSData+Velmor.h"
#include "log/Log.h"

std::string loggableBody(const std::string& data) {
    // A body too large to read is not written out either.
    if (data.size() > kMaxAnswerBytes) return "(" + std::to_string(data.size()) + " bytes, not shown)";
    if (auto body = parseToAnyObject(data); body.ok()) return loggableJSON(body.value());
    return data;
}

namespace {

std::string describeResponse(const net::HTTPResponse* response) {
    if (!response) return "(none)";
    return "status " + std::to_string(response->statusCode) + " " + response->mimeType;
}

std::string describeError(const fnd::Error& error) {
    return error.domain + " " + std::to_string(error.code) + " " + error.message;
}

}  // namespace

namespace {

// Replaces the whole value under a listed key, even an object or array, and descends only under
// the others. In {"Baby": {"Name": "x", "Id": 3}} just "Name" changes.
void maskPeople(json::Value& value) {
    if (value.is_array()) {
        for (auto& v : value) maskPeople(v);
        return;
    }
    if (!value.is_object()) return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (key == "Mobile" || key == "Name" || key == "NickName" || key == "mobiles" || key == "names" ||
            key == "mobile" || key == "name") {
            it.value() = json::kMaskText;
        } else {
            maskPeople(it.value());
        }
    }
}

// The address with the values of the query items that name or reach a person masked.
std::string loggableURL(const std::string& url) {
    std::string out = url;
    for (const char* key : {"mobile", "name", "mobiles", "names"}) {
        for (const std::string sep : {"?", "&"}) {
            // The separator belongs to the search text, so "name" does not hit the end of
            // "&nickname=".
            const std::string item = sep + key + "=";
            // In "/a?name=Li&x=1" the item is found at 2, and the value from 8 up to the "&" at 10
            // is replaced. Searching on from at + 1 keeps the same item from being found again.
            for (std::size_t at = out.find(item); at != std::string::npos; at = out.find(item, at + 1)) {
                const std::size_t start = at + item.size();
                const std::size_t end = out.find('&', start);
                out.replace(start, (end == std::string::npos ? out.size() : end) - start, json::kMaskText);
            }
        }
    }
    return out;
}

}  // namespace

void RequestLoggerPlugin::didReceiveResponse(const net::Request* request, const net::HTTPResponse* response,
                                             const std::string* data, const fnd::Error* error) {
    const std::string url = request ? loggableURL(request->url) : std::string();
    if (!error) {
        // createClient passes false for this flag, so its clients log failures only.
        if (logSuccess) VLOG_DEBUG("[Request] success\n ->  {}", url);
        return;
    }
    if (logFailures) {
        VLOG_ERROR("[Request] error\n ->  {}) \n Response: {}\n ResponseString: {} \n Error: {}", url,
                   describeResponse(response), data ? loggableBody(*data) : std::string(),
                   describeError(*error));
    }
}

std::string loggableJSON(const json::Value& body) {
    // Masking rewrites values in place, so it works on a copy and leaves the caller's body as it
    // was.
    json::Value copy = body;
    maskPeople(copy);
    return json::maskedDump(copy);
}
