// One of two processes writing one database file at the same time. Each round two threads open
// the file at once, each adds a record and then updates it, and both close their handles again
// (so that each round may close the process's last connection). Prints the primary key, status and title of
// every record it committed, one line each, then "done". Exits non-zero at the first failure, after printing
// it.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "TestTypes.h"
#include "foundation/RunLoop.h"

namespace {

// A record added and then updated in a second transaction; "" once both committed, else why not.
std::string addAndUpdate(db::Database& d, const std::string& title, std::string& iden) {
    auto r = dbtest::makeRecord(2);
    r->setTitle(title);
    iden = r->iden();
    if (auto s = d.write([&] { return d.add(r); }); !s.ok()) return s.error().message;
    auto s = d.write([&]() -> fnd::Status {
        r->setStatus(2);
        r->setTitle(title + " posted");
        for (auto& p : r->pics().items()) VELMOR_TRY(p->setValue("status", std::int64_t{2}));
        return {};
    });
    return s.ok() ? std::string() : s.error().message;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    auto config = dbtest::testConfiguration();
    config.path = argv[1];
    const std::string name = argv[2];
    const long rounds = std::strtol(argv[3], nullptr, 10);
    // This thread is the main thread, whose handle would give up on the other writer's lock after
    // a frame: both writers are threads of their own, which wait for it.
    (void)fnd::RunLoop::main();
    for (long i = 0; i < rounds; ++i) {
        struct Write {
            std::string title, iden, failure;
        } writes[2];
        writes[0].title = name + " first " + std::to_string(i);
        writes[1].title = name + " second " + std::to_string(i);
        auto run = [&config](Write& w) {
            auto opened = db::Database::open(config);
            w.failure = opened.ok() ? addAndUpdate(*opened.value(), w.title, w.iden) : opened.error().message;
        };
        std::thread first(run, std::ref(writes[0]));
        std::thread second(run, std::ref(writes[1]));
        first.join();
        second.join();
        for (const auto& w : writes) {
            if (!w.failure.empty()) {
                std::printf("failed: %s\n", w.failure.c_str());
                return 4;
            }
        }
        for (const auto& w : writes) std::printf("%s %s\n", w.iden.c_str(), w.title.c_str());
        std::fflush(stdout);
    }
    std::printf("done\n");
    return 0;
}
