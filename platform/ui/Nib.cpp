/*
 * Maps nib names to builder functions and runs the builder when its nib is loaded. Each load gives
 * a fresh NibBuilder its owner, and the connect calls collect every outlet name that was not
 * accepted. Any such name turns the whole load into an error, and views are woken only when there
 * is none.
 */
#include "ui/Nib.h"

#include <map>

#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/ViewController.h"

namespace ui {
namespace {

std::map<std::string, Nib::Builder>& nibs() {
    // Allocated once and never destroyed, so the map stays usable during static destruction; the
    // testing reset is registered along with it.
    static auto* r = [] {
        auto* created = new std::map<std::string, Nib::Builder>;
        fnd::registerTestingReset("ui.Nib", [] { Nib::resetForTesting(); });
        return created;
    }();
    return *r;
}

fnd::Result<std::vector<std::shared_ptr<View>>> build(const std::string& name, NibBuilder& b) {
    auto it = nibs().find(name);
    if (it == nibs().end()) return fnd::makeError("ui.nib", 1, "no nib named \"" + name + "\"");
    auto views = it->second(b);
    // All unknown names are reported together, as in "unknown outlets a, b", and the views already
    // built are dropped.
    if (!b.failures.empty()) {
        std::string list;
        for (const auto& f : b.failures) list += (list.empty() ? "" : ", ") + f;
        return fnd::makeError("ui.nib", 2, "nib \"" + name + "\": unknown outlets " + list);
    }
    // Runs after the builder has returned, so awakeFromNib() can use connected outlets. A parent
    // wakes before its subviews.
    std::function<void(View&)> awake = [&](View& v) {
        v.awakeFromNib();
        for (const auto& s : v.subviews()) awake(*s);
    };
    for (const auto& v : views) {
        if (v) awake(*v);
    }
    return views;
}

}  // namespace

void NibBuilder::connect(std::string_view name, const std::shared_ptr<View>& view) {
    // A controller takes precedence over a view as owner. With neither, the call succeeds without
    // connecting anything.
    bool ok = ownerController ? ownerController->connectOutlet(name, view)
              : ownerView     ? ownerView->connectOutlet(name, view)
                              : true;  // no owner: the nib's own outlets only
    if (!ok) failures.emplace_back(name);
}

void NibBuilder::connectCollection(std::string_view name, const std::vector<std::shared_ptr<View>>& views) {
    bool ok = ownerController ? ownerController->connectOutletCollection(name, views)
              : ownerView     ? ownerView->connectOutletCollection(name, views)
                              : true;
    if (!ok) failures.emplace_back(name);
}

void NibBuilder::connect(View& target, std::string_view name, const std::shared_ptr<View>& view) {
    if (!target.connectOutlet(name, view)) failures.emplace_back(name);
}

void Nib::registerNib(std::string name, Builder builder) {
    // Registering a name again replaces its builder.
    nibs()[std::move(name)] = std::move(builder);
}

fnd::Result<std::vector<std::shared_ptr<View>>> Nib::load(const std::string& name, ViewController* owner) {
    NibBuilder b;
    b.ownerController = owner;
    auto r = build(name, b);
    // The controller wakes last, after the views, and only if the load succeeded.
    if (r.ok() && owner) owner->awakeFromNib();
    return r;
}

fnd::Result<std::vector<std::shared_ptr<View>>> Nib::load(const std::string& name, View* owner) {
    NibBuilder b;
    b.ownerView = owner;
    return build(name, b);
}

void Nib::logCellLoadFailure(const std::string& name, const fnd::Error& error) {
    VLOG_ERROR("cell nib {}: {}", name, error.message);
}

bool Nib::exists(const std::string& name) {
    return nibs().count(name) > 0;
}

void Nib::resetForTesting() {
    nibs().clear();
}

}  // namespace ui
