// Decoding of request bodies as the server receives them: form-URL-encoded
// fields and multipart/form-data parts, both in the order sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FixtureServer.h"

namespace fixture {

std::string urlDecode(std::string_view text, bool plusIsSpace);
// "a=1&b=2" into ordered, decoded fields.
Fields parseForm(std::string_view text, bool plusIsSpace);
// None when the body does not follow the boundary of `contentType`.
std::optional<std::vector<RecordedPart>> parseMultipart(std::string_view body, std::string_view contentType);

}  // namespace fixture
