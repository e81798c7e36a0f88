// Classes by name ("cellClass" in the app's rows): explicit registration at
// start-up, creation by name; an unknown name is an error value. One registry
// per base type and constructor arguments. Views (and display nodes) are made
// with ui::make, so their setUp() runs. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/Result.h"
#include "foundation/Testing.h"
#include "ui/Make.h"

namespace ui {

template <typename Base, typename... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Base>(Args...)>;

    static ClassRegistry& shared() {
        static ClassRegistry* r = [] {
            auto* created = new ClassRegistry;
            fnd::registerTestingReset(typeid(ClassRegistry).name(),
                                      [] { ClassRegistry::shared().factories_.clear(); });
            return created;
        }();
        return *r;
    }

    void registerClass(std::string name, Factory factory) {
        factories_[std::move(name)] = std::move(factory);
    }
    template <typename T>
    void registerClass(std::string name) {
        registerClass(std::move(name), [](Args... args) { return makeObject<T>(args...); });
    }
    bool contains(const std::string& name) const { return factories_.count(name) > 0; }
    [[nodiscard]] fnd::Result<std::shared_ptr<Base>> create(const std::string& name, Args... args) const {
        auto it = factories_.find(name);
        if (it == factories_.end())
            return fnd::makeError("ui.class", 1, "no class registered as \"" + name + "\"");
        auto made = it->second(args...);
        if (!made) return fnd::makeError("ui.class", 2, "class \"" + name + "\" made nothing");
        return made;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, f] : factories_) out.push_back(n);
        return out;
    }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace ui
