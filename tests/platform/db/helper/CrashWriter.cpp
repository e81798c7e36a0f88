// Writes numbered transactions into a database until killed, printing each number once its
// commit has returned. Used by the crash-safety test, which kills it at various points.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestTypes.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    auto config = dbtest::testConfiguration();
    config.path = argv[1];
    const long start = std::strtol(argv[2], nullptr, 10);
    auto opened = db::Database::open(config);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.error().message.c_str());
        return 3;
    }
    auto d = opened.value();
    for (long i = start; i < start + 5000; ++i) {
        auto s = d->write([&]() -> fnd::Status {
            auto r = dbtest::makeRecord(5, i);
            r->setTitle("txn-" + std::to_string(i));
            return d->add(r);
        });
        if (!s.ok()) {
            std::fprintf(stderr, "%s\n", s.error().message.c_str());
            return 4;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
