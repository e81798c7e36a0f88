/*
 * Builds the notice, done button and thumbnail strip that several picker screens share, and holds
 * the small calculations that go with them. The makers return views that are not yet in any
 * hierarchy, so the caller adds them and connects their actions. Nothing is stored between calls.
 */
#include "Picker/PickerViews.h"

#include <cstdio>

#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "ui/Screen.h"

std::shared_ptr<ui::Label> makeRecordedNotice() {
    auto notice = makeView<ui::Label>(ui::Rect{0, 64, ui::Screen::main().bounds.size.width, 40});
    notice->setTextColor(gfx::Color::white());
    notice->setFont(gfx::Font::systemFont(16));
    notice->setTextAlignment(gfx::TextAlignment::Center);
    notice->setBackgroundColor(gfx::Color::black().withAlpha(0.6));
    notice->setText("该照片已记录过");
    notice->setHidden(true);
    return notice;
}

std::shared_ptr<ui::Button> makeDoneButton(double barWidth, const ImagePickerController* picker,
                                           const std::string& identifier) {
    // Leaves 12 points at the right edge: a bar 375 wide puts the button from 275 to 363. The
    // radius of 15 below is half the height, which gives round ends, and clipping cuts the
    // background pictures to that shape.
    auto done = makeView<ui::Button>(ui::Rect{barWidth - 100, 9, 88, 30});
    done->layer().cornerRadius = 15;
    done->setClipsToBounds(true);
    done->titleLabel()->setFont(gfx::Font::systemFont(16));
    done->setTitle("完成");
    done->setTitleColor(gfx::Color::white());
    if (picker) {
        done->setBackgroundImage(gfx::Image::filled(picker->oKButtonTitleColorNormal, ui::Size{88, 30}));
        done->setBackgroundImage(gfx::Image::filled(picker->oKButtonTitleColorDisabled, ui::Size{88, 30}),
                                 ui::ControlState::Disabled);
    }
    done->setAccessibilityIdentifier(identifier);
    return done;
}

std::string doneButtonTitle(std::size_t count, std::int64_t maximum) {
    if (count == 0) return "完成";
    // Large enough for the longest result: 6 bytes of UTF-8 text, two numbers of up to 20
    // characters, the slash and the terminator make 48.
    char text[64];
    std::snprintf(text, sizeof text, "完成%zu/%lld", count, static_cast<long long>(maximum));
    return text;
}

std::shared_ptr<ui::CarouselView> makeThumbnailStrip(ui::Size size, const std::string& identifier) {
    // Half a point wider than the area on either side, so the side borders fall outside it.
    auto strip = makeView<ui::CarouselView>(ui::Rect{-0.5, size.height - 43.5, size.width + 1, 43});
    strip->setBackgroundColor(gfx::Color::white());
    strip->setAlpha(0.9);
    strip->layer().borderColor = gfx::Color::white();
    strip->layer().borderWidth = 0.5;
    strip->setItemWidth(30);
    strip->setItemSpacing(1.1);
    strip->setAccessibilityIdentifier(identifier);
    return strip;
}

// A 375 x 500 content in a 375 x 667 view gives dy = 83.5 and the centre (187.5, 333.5), the
// middle of the view. Zoomed to 750 x 1000, both offsets are 0 and the centre is (375, 500).
ui::Point zoomedContentCenter(const ui::ScrollView& scroll) {
    const auto b = scroll.bounds().size;
    const auto c = scroll.contentSize();
    const double dx = b.width > c.width ? (b.width - c.width) / 2 : 0;
    const double dy = b.height > c.height ? (b.height - c.height) / 2 : 0;
    return ui::Point{c.width / 2 + dx, c.height / 2 + dy};
}

void showOriginalBytes(const std::vector<AssetModelPtr>& models, const std::shared_ptr<ui::Label>& label) {
    if (!label) return;
    std::weak_ptr<ui::Label> weak = label;
    ImageManager::manager().getPhotosBytesWithArray(models, [weak](std::string size) {
        if (auto l = weak.lock()) l->setText("(" + size + ")");
    });
}
