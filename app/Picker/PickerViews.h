// How the picker and the browser make their views: through the platform's one way, so
// every view of these screens is set up once it is owned; and the views that the grid,
// the preview and the browser share. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Picker/AssetModel.h"
#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

class ImagePickerController;

template <typename T, typename... Args>
std::shared_ptr<T> makeView(Args&&... args) {
    return ui::make<T>(std::forward<Args>(args)...);
}

// The hidden notice "该照片已记录过" under the bars, which a recorded photo's first selection shows.
std::shared_ptr<ui::Label> makeRecordedNotice();

// The done button at the right of a bottom bar `barWidth` wide, in the picker's colours when
// there is a picker.
std::shared_ptr<ui::Button> makeDoneButton(double barWidth, const ImagePickerController* picker,
                                           const std::string& identifier);

// The done button's title: "完成" with the count of the selection and the maximum ("完成3/9"),
// or alone when nothing is selected.
std::string doneButtonTitle(std::size_t count, std::int64_t maximum);

// The strip of thumbnails along the bottom of an area of `size`.
std::shared_ptr<ui::CarouselView> makeThumbnailStrip(ui::Size size, const std::string& identifier);

// Runs `scrolled` and `tapped` on the page, held weakly, for its strip, and keeps the page's
// `stripInScroll` flag: up while an animation of the strip's own runs, unless the member is
// moving the pages (`pagesInScroll`), so that the two do not drive each other.
template <class Page>
void connectThumbnailStrip(ui::CarouselView& strip, std::weak_ptr<Page> weak, void (Page::*scrolled)(),
                           void (Page::*tapped)(std::int64_t), bool Page::*pagesInScroll,
                           bool Page::*stripInScroll) {
    strip.onScroll = [weak, scrolled] {
        if (auto self = weak.lock()) ((*self).*scrolled)();
    };
    strip.onScrollAnimationStarted = [weak, pagesInScroll, stripInScroll] {
        auto self = weak.lock();
        if (self && !((*self).*pagesInScroll)) (*self).*stripInScroll = true;
    };
    strip.onScrollAnimationEnded = [weak, stripInScroll] {
        if (auto self = weak.lock()) (*self).*stripInScroll = false;
    };
    strip.onItemTapped = [weak, tapped](std::int64_t index) {
        if (auto self = weak.lock()) ((*self).*tapped)(index);
    };
}

// Where a zoomed photo's container is centred: in the middle of the content, and of the
// visible area along a side where the content is the smaller.
ui::Point zoomedContentCenter(const ui::ScrollView& scroll);

// The size of the models' original photos as "(size)" on `label`, which is held weakly, as
// the answer may come after the page has gone.
void showOriginalBytes(const std::vector<AssetModelPtr>& models, const std::shared_ptr<ui::Label>& label);
