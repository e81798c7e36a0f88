// libFuzzer entry for the query parser: any bytes must give a predicate or an error value, and a
// predicate must evaluate against an object without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/Object.h"
#include "db/Predicate.h"

namespace {

class Item : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Item>("Item")
                                              .int64("status")
                                              .string("title", "a,b")
                                              .doubleValue("height", 1.5)
                                              .optionalString("note")
                                              .link("next", "Item")
                                              .build();
        return s;
    }
    Item() : Object(schema()) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has no terminating zero and may contain zero bytes, so the length travels with it.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = db::Predicate::parse(text);
    if (!parsed.ok()) return 0;
    // Built once, at the first text that parses, and then reused. b links to nothing, so longer
    // paths meet a missing link.
    static auto item = [] {
        auto a = std::make_shared<Item>();
        auto b = std::make_shared<Item>();
        (void)a->setLink("next", b);
        return a;
    }();
    std::vector<db::Value> args;
    // One value for each placeholder, numbers and texts in turn: three placeholders get 0, "x" and
    // 2.
    for (std::size_t i = 0; i < parsed->argumentCount(); ++i) {
        args.push_back(i % 2 ? db::Value(std::string("x")) : db::Value(std::int64_t(i)));
    }
    (void)parsed->evaluate(*item, args);
    return 0;
}
