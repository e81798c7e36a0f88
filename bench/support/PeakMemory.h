// The peak resident memory of one piece of work, from the kernel's high-water mark: the mark is
// reset to what is resident now (writing 5 to /proc/self/clear_refs), the work runs, and the
// peak is the mark less what was resident before. Freed heap is handed back first, so that what
// the work allocates shows. Linux only; 0 when the files cannot be read.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include <malloc.h>

namespace bench {

inline std::uint64_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stoull(line.substr(prefix.size()));
    }
    return 0;
}

template <typename Work>
std::uint64_t peakBytesOf(Work&& work) {
    ::malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const std::uint64_t before = statusKilobytes("VmRSS");
    work();
    const std::uint64_t peak = statusKilobytes("VmHWM");
    return peak > before ? (peak - before) * 1024 : 0;
}

}  // namespace bench
