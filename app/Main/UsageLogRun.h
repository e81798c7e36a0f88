// The usage-event backend of a run (windowed or headless): every event, page view and start
// the app reports is appended to an owner-only file in the app's caches, one JSON object a line,
// so that a run can be read afterwards.
#pragma once

#include <filesystem>

namespace UsageLogRun {

// Library/Caches/analytics.jsonl under the current home.
[[nodiscard]] std::filesystem::path file();
// Installs the file-writing backend on file(); call once the run's home is set.
void install();

}  // namespace UsageLogRun
