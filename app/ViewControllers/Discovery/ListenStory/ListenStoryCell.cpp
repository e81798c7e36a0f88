/*
 * Fills one table row with up to two story cards and turns a tap on a card into a call to the
 * screen. setUp() builds both cards and their tap recognizers; setInfo() then takes the row's
 * "dataInfo" array and hands its first two entries to fillStory(), position 0 being the left card
 * and 1 the right. Taps go the other way: openStory() reads the array again at tap time, so it
 * follows the data the row holds then. The card geometry here and
 * ListenStoryDelegate::storyRowHeight() must change together.
 */
#include "ViewControllers/Discovery/ListenStory/ListenStoryCell.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "Reusable/Constants.h"
#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"
#include "ui/GestureRecognizer.h"
#include "ui/Make.h"
#include "webimage/ImageView+WebCache.h"

ListenStoryCell::ListenStoryCell() : BaseTableViewCell(ui::TableViewCellStyle::Default, "ListenStoryCell") {}

void ListenStoryCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
    // The 32 points are 12 at each outer edge and 8 between the cards: on a width of 320, w is
    // 144, the cards start at 12 and 164, and the right one ends at 308. The cover is 16:9, here
    // 81 high.
    const double w = (screenWidth() - 32) / 2;
    const double coverH = w * 0.5625;
    auto build = [&](double x, std::shared_ptr<ui::View>& area, std::shared_ptr<ui::ImageView>& cover,
                     std::shared_ptr<ui::Label>& title, std::shared_ptr<ui::Label>& count) {
        area = ui::make<ui::View>(ui::Rect{x, 10, w, coverH + 31});
        area->setBackgroundColor(gfx::Color::white(1));
        area->layer().cornerRadius = 4;
        area->setClipsToBounds(true);
        cover = ui::make<ui::ImageView>(ui::Rect{0, 0, w, coverH});
        cover->setContentMode(ui::ContentMode::ScaleAspectFill);
        cover->setClipsToBounds(true);
        title = ui::make<ui::Label>(ui::Rect{6, coverH + 2, w - 70, 27});
        title->setFont(gfx::Font::systemFont(13));
        title->setTextColor(gfx::Color::fromHex(color333333));
        count = ui::make<ui::Label>(ui::Rect{w - 66, coverH + 2, 60, 27});
        count->setFont(gfx::Font::systemFont(11));
        count->setTextColor(gfx::Color::fromHex(color808080));
        count->setTextAlignment(gfx::TextAlignment::Right);
        area->addSubview(cover);
        area->addSubview(title);
        area->addSubview(count);
        contentView()->addSubview(area);
    };
    build(12, leftView, leftCoverImgView, leftTitleLable, leftCountLable);
    build(20 + w, rightView, rightCoverImgView, rightTitleLable, rightCountLable);
    auto leftTap = std::make_shared<ui::TapGestureRecognizer>();
    leftTap->addTarget(this, &ListenStoryCell::leftViewTapAction);
    ui::addGestureRecognizer(*leftView, leftTap);
    auto rightTap = std::make_shared<ui::TapGestureRecognizer>();
    rightTap->addTarget(this, &ListenStoryCell::rightViewTapAction);
    ui::addGestureRecognizer(*rightView, rightTap);
}

// Gives the height from the delegate's formula, the same that heightForRow() uses, whatever the
// object holds; on a width of 320 it is 122.
double ListenStoryCell::rowHeightForObject(ui::TableView&, const json::Value&) {
    return ListenStoryDelegate::storyRowHeight(screenWidth());
}

std::string ListenStoryCell::test(const std::string& count) {
    if (count.empty()) return count;
    // strtof sets errno on a range error but does not clear it, so an old value would make a good
    // count look bad.
    errno = 0;
    char* end = nullptr;
    const float number = std::strtof(count.c_str(), &end);
    // Only a text that is wholly a number is shortened; anything else shows as given.
    if (errno != 0 || end != count.c_str() + count.size() || count.front() == ' ') return count;
    // Exactly 10000 stays as given, while 12345 becomes 1.2345 and shows as 1.2万.
    if (number > 10000) {
        // As "%.1f万" prints it; to_chars rounds the same way, without printf's cost per row.
        char text[64];
        // Even the largest finite float divided by 10000 has 35 digits before the point, so 64
        // characters are enough.
        const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(number / 10000),
                                           std::chars_format::fixed, 1);
        if (written.ec != std::errc()) return count;
        return std::string(text, written.ptr) + "万";
    }
    return count;
}

void ListenStoryCell::setInfo() {
    static const json::Value none = json::Value::object();
    const auto& row = info();
    const json::Value& stories = json::getArray(row ? *row : none, "dataInfo");
    // Set on each fill, not only when hiding, because a reused cell may have shown a lone story
    // before and now holds two.
    rightView->setHidden(stories.size() % 2 == 1);
    int position = 0;
    for (const auto& story : stories) {
        if (position > 1) break;
        fillStory(story, position++);
    }
}

void ListenStoryCell::fillStory(const json::Value& story, int position) {
    const bool left = position == 0;
    (left ? leftView : rightView)
        ->setAccessibilityIdentifier("story.cover." + json::getString(story, "StoryId"));
    const auto& cover = left ? leftCoverImgView : rightCoverImgView;
    const std::string address = webAddressOrEmpty(json::getString(story, "Cover"));
    auto placeholder = gfx::Image::named("background_image");
    if (address.empty()) {
        // Nothing to fetch: the placeholder at once, and no earlier row's picture lands later.
        ui::cancelCurrentImageLoad(*cover);
        cover->setImageURL({});
        cover->setImage(std::move(placeholder));
    } else {
        ui::setImageWithURL(cover, address, placeholder);
    }
    (left ? leftTitleLable : rightTitleLable)->setText(json::getString(story, "Title"));
    (left ? leftCountLable : rightCountLable)->setText(test(json::getString(story, "PlayCount")));
}

void ListenStoryCell::openStory(std::size_t position) {
    const auto& row = info();
    if (!row) return;
    const json::Value& stories = json::getArray(*row, "dataInfo");
    // A row with one story has no position 1, so a tap for it ends here.
    if (position >= stories.size()) return;
    if (auto screen = std::dynamic_pointer_cast<ListenStoryViewController>(viewController()))
        screen->goStoryPlayPage(json::getString(stories[position], "StoryId"));
}

void ListenStoryCell::leftViewTapAction() {
    openStory(0);
}

void ListenStoryCell::rightViewTapAction() {
    openStory(1);
}
