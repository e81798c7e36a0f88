// People the mother may know: members without children of their own, proposed to her
// page after page, so that the people-you-may-know list has more than one page.
#pragma once

#include <cstdint>
#include <string>

#include "state/Db.h"

namespace fixture {

// Members 1013-1024 and their recommendations for member 1001.
void seedSampleAcquaintances(Db& db, const std::string& photoBase);

}  // namespace fixture
