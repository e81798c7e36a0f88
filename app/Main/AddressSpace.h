// What the process reserves of its address space beyond what it uses: the allocator's arenas and
// the threads' stacks. Reserved space counts against an address-space limit (a phone's, or a
// ulimit -v) though it is never touched, so it is held to what the program needs.
#pragma once

#include <cstddef>

namespace addressspace {

// glibc gives every thread that meets a locked arena a new one, up to eight a core, and each
// reserves 64 MiB: on a machine of many cores that alone passes a gigabyte.
inline constexpr int kMallocArenas = 4;
// Every thread started without a size of its own (the pool's, the image and media libraries')
// gets this much stack rather than the 8 MiB default. Sanitised builds keep the default: their
// frames are several times larger.
inline constexpr std::size_t kThreadStackBytes = std::size_t{1} << 20;

// Sets both. Call first thing in main(), before any thread starts.
void reserveOnlyWhatIsUsed();

// The least address space the program starts in: below it the libraries it starts (the font
// configuration's reader among them) find no memory and fail on their own, some by a crash.
inline constexpr std::size_t kLeastAddressSpace = std::size_t{512} << 20;
// The process's address-space limit when it is below kLeastAddressSpace, in bytes; else 0.
std::size_t limitBelowTheLeast();

}  // namespace addressspace
