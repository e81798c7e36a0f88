/*
 * Points the analytics service at a JSON-lines file.
 */
#include "UsageLogRun.h"

#include <memory>

#include "foundation/Paths.h"
#include "services/Analytics.h"

namespace UsageLogRun {

std::filesystem::path file() {
    return fnd::Paths::caches() / "analytics.jsonl";
}

void install() {
    // The path is worked out once, here: a later change of home does not move it.
    services::Analytics::install(std::make_shared<services::JsonLinesAnalytics>(file()));
}

}  // namespace UsageLogRun
