// Random identifiers: UUID version 4 as 36 upper-case characters
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), from the system's secure
// random source. Safe on any thread.
#pragma once

#include <string>

namespace fnd {

[[nodiscard]] std::string makeUuidString();

}  // namespace fnd
