// libvips runs its inner loops (the reducers of a resize, convolutions) as SIMD code that liborc
// generates at run time, in chunks of executable memory shared by the whole process. liborc up
// to 0.4.33 does not guard those chunks: handing one out finds a free chunk under its global lock
// but splits and claims it after letting the lock go, and freeing one merges it with its free
// neighbours under no lock at all. libvips compiles a program when it builds an operation and
// frees it when the operation goes, so threads scaling photos at once corrupt the chunk list
// (the crash in orc_code_chunk_merge; two programs can also be given the same memory). liborc
// 0.4.34 holds its lock for both.
//
// The guard: this module defines the two liborc entry points libvips calls for that,
// orc_program_compile and orc_program_free. Linked into the program ahead of liborc, these
// definitions are the ones libvips binds to; each takes one lock and calls liborc's own, so one
// thread at a time compiles or frees. Running the generated code needs no lock. With a liborc
// that guards itself the lock is merely redundant.
#include "graphics/detail/GeneratedCodeGuard.h"

#include <mutex>

#include <dlfcn.h>
#include <orc/orcprogram.h>

namespace {

using Compile = OrcCompileResult (*)(OrcProgram*);
using Free = void (*)(OrcProgram*);

// Never destroyed: libvips may free programs while the process exits.
std::mutex& codeMemoryLock() {
    static auto* m = new std::mutex;
    return *m;
}

// liborc's own definition of `name`: the next one after this module's in the lookup order.
template <typename F>
F liborcOwn(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

Compile liborcCompile() {
    static const Compile f = liborcOwn<Compile>("orc_program_compile");
    return f;
}

Free liborcFree() {
    static const Free f = liborcOwn<Free>("orc_program_free");
    return f;
}

// Whether the first definition of `name` the program looks up lies in this module.
bool foundHereFirst(const char* name) {
    static const int anchor = 0;
    Dl_info here{}, found{};
    void* first = dlsym(RTLD_DEFAULT, name);
    return first && dladdr(&anchor, &here) != 0 && dladdr(first, &found) != 0 &&
           here.dli_fbase == found.dli_fbase;
}

}  // namespace

extern "C" OrcCompileResult orc_program_compile(OrcProgram* program) {
    const Compile compile = liborcCompile();
    std::lock_guard lock(codeMemoryLock());
    return compile(program);
}

extern "C" void orc_program_free(OrcProgram* program) {
    const Free free = liborcFree();
    std::lock_guard lock(codeMemoryLock());
    free(program);
}

namespace gfx::detail {

bool generatedCodeGuarded() {
    return liborcCompile() != nullptr && liborcFree() != nullptr && foundHereFirst("orc_program_compile") &&
           foundHereFirst("orc_program_free");
}

}  // namespace gfx::detail
