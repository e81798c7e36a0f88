/*
 * Caps malloc's arenas and the default pthread stack size, and separately reads the address-space
 * limit; a setting that is refused never stops the start.
 */
#include "AddressSpace.h"

#include <cstring>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include "foundation/Sanitizers.h"
#include "log/Log.h"

namespace addressspace {

void reserveOnlyWhatIsUsed() {
    if (::mallopt(M_ARENA_MAX, kMallocArenas) != 1) VLOG_WARN("the allocator's arenas could not be limited");
    if (fnd::kSanitized) return;
    pthread_attr_t attributes;
    if (::pthread_getattr_default_np(&attributes) != 0) return;
    // Both pthread calls return their error number instead of setting errno, so made carries
    // whichever failed.
    const int set = ::pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    const int made = set == 0 ? ::pthread_setattr_default_np(&attributes) : set;
    if (made != 0) VLOG_WARN("the threads' stack size was not set: {}", std::strerror(made));
    ::pthread_attr_destroy(&attributes);
}

std::size_t limitBelowTheLeast() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    // Exactly 512 MiB gives 0; one byte less gives 536870911.
    return limit.rlim_cur < kLeastAddressSpace ? static_cast<std::size_t>(limit.rlim_cur) : 0;
}

}  // namespace addressspace
