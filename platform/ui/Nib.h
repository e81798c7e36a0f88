// Nibs as code: a registered builder creates the view tree and wires the
// named outlets into the owner (a controller or a view) and into the views it
// made; then every view of the tree gets awakeFromNib. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "ui/View.h"

namespace ui {

class ViewController;

class NibBuilder {
public:
    // Wires `view` to the owner's outlet `name` (the owner must know it).
    void connect(std::string_view name, const std::shared_ptr<View>& view);
    void connectCollection(std::string_view name, const std::vector<std::shared_ptr<View>>& views);
    // Wires `view` to an outlet of another view the builder made.
    void connect(View& target, std::string_view name, const std::shared_ptr<View>& view);

    ViewController* ownerController = nullptr;
    View* ownerView = nullptr;
    std::vector<std::string> failures;  // outlets nobody knew
};

class Nib {
public:
    // The builder returns the top-level views.
    using Builder = std::function<std::vector<std::shared_ptr<View>>(NibBuilder&)>;
    static void registerNib(std::string name, Builder builder);
    [[nodiscard]] static fnd::Result<std::vector<std::shared_ptr<View>>> load(const std::string& name,
                                                                              ViewController* owner);
    [[nodiscard]] static fnd::Result<std::vector<std::shared_ptr<View>>> load(const std::string& name,
                                                                              View* owner);
    // The first top-level view as T (cells and shared views come from nibs this way).
    template <typename T>
    [[nodiscard]] static fnd::Result<std::shared_ptr<T>> loadView(const std::string& name) {
        VELMOR_TRY_ASSIGN(auto views, load(name, static_cast<View*>(nullptr)));
        auto first = views.empty() ? nullptr : std::dynamic_pointer_cast<T>(views.front());
        if (!first) return fnd::makeError("ui.nib", 3, "nib \"" + name + "\" has no view of the asked class");
        return first;
    }
    // Makes a fresh T from the nib at each call, as tables and collections register cells; a nib
    // that does not load is logged and makes nothing.
    template <typename T>
    static std::function<std::shared_ptr<T>()> cellFactory(std::string name) {
        return [name = std::move(name)]() -> std::shared_ptr<T> {
            auto loaded = loadView<T>(name);
            if (!loaded) {
                logCellLoadFailure(name, loaded.error());
                return nullptr;
            }
            return *loaded;
        };
    }
    static bool exists(const std::string& name);
    static void resetForTesting();

private:
    static void logCellLoadFailure(const std::string& name, const fnd::Error& error);
};

}  // namespace ui
