// Storyboards as code: a named set of scene factories (an initial scene,
// scenes by identifier) and segues by identifier with their kind. Scenes
// instantiated here skip the after-nib-initialiser hooks and get awakeFromNib
// (children included). Register each storyboard at start-up. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/Result.h"
#include "ui/ViewController.h"

namespace ui {

enum class SegueKind { Show, Present, Custom };

struct SegueDefinition {
    std::string sourceScene;  // identifier of the scene that performs it ("" for the initial scene)
    std::string destinationScene;
    SegueKind kind = SegueKind::Show;
    std::function<void(const StoryboardSegue&)> perform;  // Custom only
};

struct StoryboardDefinition {
    std::string initialScene;
    std::map<std::string, std::function<ViewControllerPtr()>> scenes;
    std::map<std::string, SegueDefinition> segues;  // by segue identifier
};

class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    static void registerStoryboard(std::string name, StoryboardDefinition definition);
    [[nodiscard]] static fnd::Result<std::shared_ptr<Storyboard>> named(const std::string& name);
    static void resetForTesting();

    const std::string& name() const { return name_; }
    [[nodiscard]] fnd::Result<ViewControllerPtr> instantiateInitialViewController();
    [[nodiscard]] fnd::Result<ViewControllerPtr> instantiateViewController(const std::string& identifier);
    // Creates the destination, lets the source prepare, then shows or presents it (animated).
    [[nodiscard]] fnd::Status perform(ViewController& source, const std::string& segue,
                                      std::shared_ptr<void> sender);

    // True while a scene factory runs (controllers made then are storyboard scenes).
    static bool isInstantiating();

    Storyboard(std::string name, std::shared_ptr<const StoryboardDefinition> def)
        : name_(std::move(name)), def_(std::move(def)) {}

private:
    std::string name_;
    std::shared_ptr<const StoryboardDefinition> def_;
};

}  // namespace ui
