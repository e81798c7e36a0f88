// The placeholders of the list screens' states (the table list, the node list and the
// comment-input list), each loaded from the nib "PlaceholderView" with the screen as owner,
// set up from the screen's hooks (reactForPlace, the titles and images) and handed to the
// screen's list-state facility; when the nib yields none, the facility's view for that state is
// cleared. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/Base/PlaceholderView.h"
#include "graphics/Image.h"
#include "ui/PlaceholderStateMachine.h"

inline constexpr const char* kPlaceholderLoadingTitle = "加载中...";
inline constexpr const char* kPlaceholderErrorTitle = "出错啦";
inline constexpr const char* kPlaceholderEmptyTitle = "内容为空";
inline constexpr const char* kPlaceholderErrorImage = "placeholederError";
inline constexpr const char* kPlaceholderEmptyImage = "placeholederLoad";
// The table lists' empty line.
inline constexpr const char* kListEmptyMessage = "暂时没有消息";

// The titles and images the placeholders of the list screens and the fixed-row screens show,
// overridden by the screens that say something else.
class ListPlaceholderHooks {
public:
    virtual ~ListPlaceholderHooks() = default;
    virtual std::string titleForLoading() { return kPlaceholderLoadingTitle; }
    virtual std::string titleForEmpty() { return kPlaceholderEmptyTitle; }
    virtual std::string titleForErro() { return kPlaceholderErrorTitle; }
    virtual gfx::ImagePtr imageForLoading() { return nullptr; }
    virtual gfx::ImagePtr imageForEmpty() { return gfx::Image::named(kPlaceholderEmptyImage); }
    virtual gfx::ImagePtr imageForErro() { return gfx::Image::named(kPlaceholderErrorImage); }
};

// The loading placeholder: no description, the loading image and title, the nib's spinner.
template <typename Screen>
void createLoadingPlace(Screen& screen, ui::PlaceholderStateMachine& states) {
    auto place = loadPlaceholderView(&screen);
    if (place) {
        setUpLoadingPlaceholder(*place, screen.reactForPlace(), screen.imageForLoading(),
                                screen.titleForLoading());
    }
    states.setView(ui::PlaceholderState::Loading, place);
}

// A placeholder that a tap answers with the screen's refresh: the error one of every list, and
// the empty one of the node lists. No spinner.
template <typename Screen>
void createRefreshingPlace(Screen& screen, ui::PlaceholderStateMachine& states, ui::PlaceholderState state,
                           const gfx::ImagePtr& image, const std::string& title) {
    auto place = loadPlaceholderView(&screen);
    if (place) {
        setUpErrorPlaceholder(*place, screen.reactForPlace(), image, title);
        place->tapGestureRecognizer()->addTarget(&screen, &Screen::refresh);
    }
    states.setView(state, place);
}
