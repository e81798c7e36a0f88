/*
 * Makes view controllers from scene factories registered by storyboard name, and carries out the
 * segues between them. named() looks a definition up, instantiateViewController() builds a scene,
 * ties its whole tree to the storyboard and then wakes it, and perform() builds a segue's
 * destination the same way before showing it. Failures come back as errors: code 1 for an unknown
 * storyboard or scene, 2 for an unknown segue, 3 for a factory that returned null.
 */
#include "ui/Storyboard.h"

#include "foundation/Testing.h"
#include "ui/NavigationController.h"

namespace ui {
namespace {

std::map<std::string, std::shared_ptr<const StoryboardDefinition>>& registry() {
    static auto* r = [] {
        auto* created = new std::map<std::string, std::shared_ptr<const StoryboardDefinition>>;
        fnd::registerTestingReset("ui.Storyboard", [] { Storyboard::resetForTesting(); });
        return created;
    }();
    return *r;
}

// A count, not a flag, so that a factory which instantiates another scene still counts as
// instantiating when the inner one is done.
int instantiating = 0;

// Parent first. Its children are read only after it has woken, so those it adds in awakeFromNib()
// are woken too.
void awakeTree(ViewController& vc) {
    vc.awakeFromNib();
    for (const auto& c : vc.children()) awakeTree(*c);
}

}  // namespace

void Storyboard::registerStoryboard(std::string name, StoryboardDefinition definition) {
    // Registering a name again replaces its definition.
    registry()[std::move(name)] = std::make_shared<const StoryboardDefinition>(std::move(definition));
}

fnd::Result<std::shared_ptr<Storyboard>> Storyboard::named(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end())
        return fnd::makeError("ui.storyboard", 1, "no storyboard named \"" + name + "\"");
    return std::make_shared<Storyboard>(name, it->second);
}

void Storyboard::resetForTesting() {
    registry().clear();
}

bool Storyboard::isInstantiating() {
    return instantiating > 0;
}

fnd::Result<ViewControllerPtr> Storyboard::instantiateInitialViewController() {
    if (def_->initialScene.empty())
        return fnd::makeError("ui.storyboard", 1, name_ + " has no initial scene");
    return instantiateViewController(def_->initialScene);
}

fnd::Result<ViewControllerPtr> Storyboard::instantiateViewController(const std::string& identifier) {
    auto it = def_->scenes.find(identifier);
    // A scene registered with an empty factory is treated as unknown.
    if (it == def_->scenes.end() || !it->second) {
        return fnd::makeError("ui.storyboard", 1,
                              "storyboard " + name_ + " has no scene \"" + identifier + "\"");
    }
    // Only the factory call is counted; awakeFromNib() runs with the count already lowered.
    ++instantiating;
    ViewControllerPtr vc = it->second();
    --instantiating;
    if (!vc) return fnd::makeError("ui.storyboard", 3, "scene \"" + identifier + "\" made nothing");
    // Needs a storyboard owned by a shared_ptr, as named() makes it. The whole tree is marked
    // before any of it wakes, so awakeFromNib() can already use the storyboard; the identifier
    // goes to the root alone.
    std::function<void(ViewController&)> mark = [&](ViewController& c) {
        c.storyboard_ = shared_from_this();
        for (const auto& child : c.children()) mark(*child);
    };
    mark(*vc);
    vc->storyboardIdentifier_ = identifier;
    awakeTree(*vc);
    return vc;
}

fnd::Status Storyboard::perform(ViewController& source, const std::string& segue,
                                std::shared_ptr<void> sender) {
    auto it = def_->segues.find(segue);
    if (it == def_->segues.end()) {
        return fnd::makeError("ui.storyboard", 2, "storyboard " + name_ + " has no segue \"" + segue + "\"");
    }
    // A refusal counts as success, and the destination is never built.
    if (!source.shouldPerformSegue(segue, sender)) return {};
    VELMOR_TRY_ASSIGN(ViewControllerPtr destination, instantiateViewController(it->second.destinationScene));
    StoryboardSegue s{segue, source.shared_from_this(), destination};
    // Comes before the destination is shown, so the source can still hand it data.
    source.prepareForSegue(s, sender);
    switch (it->second.kind) {
        case SegueKind::Show:
            if (auto nav = source.navigationController()) {
                nav->pushViewController(destination, true);
                break;
            }
            // Without a navigation controller, Show presents instead.
            [[fallthrough]];
        case SegueKind::Present:
            source.present(destination, true);
            break;
        case SegueKind::Custom:
            if (it->second.perform) it->second.perform(s);
            break;
    }
    return {};
}

}  // namespace ui
