// The loopback control paths of the fixture server's executable, for scripts:
//   <base>/__admin/reset              back to the sample family
//   <base>/__admin/fail?route=R&kind=K[&status=N][&delay=S][&times=N]
//                                     K: status, delay, html, badjson, drop, closemid
//   <base>/__admin/clear              scripted failures and the request log cleared
//   <base>/__admin/requests           the request log as JSON lines
#pragma once

#include <string>

#include <httplib.h>

#include "FixtureServer.h"

namespace fixture {

inline constexpr const char* kAdminPrefix = "/__admin/";

void answerAdmin(FixtureServer& server, const std::string& action, const RecordedRequest& r,
                 httplib::Response& res);
// One request as a JSON line, with "Auth" and password fields masked.
std::string requestLine(const RecordedRequest& r);

}  // namespace fixture
