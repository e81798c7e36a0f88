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

// The size of the models' original photos as "(size)" on `label`, which is held weakly, as
// the answer may come after the page has gone.
void showOriginalBytes(const std::vector<AssetModelPtr>& models, const std::shared_ptr<ui::Label>& label);
