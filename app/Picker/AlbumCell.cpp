/*
 * Fills and lays out a table row for one album. setModel stores the album and writes its name and
 * count into the labels, then asks ImageManager for the poster and shows or hides the badge. The
 * accessors build a view when their weak pointer has expired, so setModel can run on a new row or
 * a reused one. layoutSubviews places the badge and fits the labels to the row's current width.
 */
#include "Picker/AlbumCell.h"

#include <cmath>

#include "Picker/ImageManager.h"
#include "Picker/PickerViews.h"

namespace {

const gfx::Color kText = gfx::Color::rgba(51 / 255.0, 51 / 255.0, 51 / 255.0);

}  // namespace

std::shared_ptr<ui::ImageView> AlbumCell::posterImageView() {
    if (auto v = posterImageView_.lock()) return v;
    auto v = makeView<ui::ImageView>(ui::Rect{15, 16, 68, 68});
    v->setContentMode(ui::ContentMode::ScaleAspectFill);
    v->setClipsToBounds(true);
    // The content view must take the poster before this function returns, because the member is
    // only a weak pointer.
    contentView()->addSubview(v);
    posterImageView_ = v;
    return v;
}

std::shared_ptr<ui::Label> AlbumCell::titleLable() {
    if (auto v = titleLable_.lock()) return v;
    auto v = makeView<ui::Label>(ui::Rect{103, 35, bounds().size.width - 153, 12});
    v->setTextAlignment(gfx::TextAlignment::Left);
    v->setTextColor(kText);
    contentView()->addSubview(v);
    titleLable_ = v;
    return v;
}

std::shared_ptr<ui::Label> AlbumCell::numLable() {
    if (auto v = numLable_.lock()) return v;
    auto v = makeView<ui::Label>(ui::Rect{103, 58, bounds().size.width - 153, 12});
    v->setTextAlignment(gfx::TextAlignment::Left);
    v->setTextColor(kText);
    contentView()->addSubview(v);
    numLable_ = v;
    return v;
}

std::shared_ptr<ui::Button> AlbumCell::selectedCountButton() {
    if (auto v = selectedCountButton_.lock()) return v;
    auto v = makeView<ui::Button>();
    // Half of the 24-point side set in layoutSubviews, which makes the badge a circle.
    v->layer().cornerRadius = 12;
    v->setClipsToBounds(true);
    v->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    v->setTitleColor(gfx::Color::white());
    v->titleLabel()->setFont(gfx::Font::systemFont(15));
    v->setUserInteractionEnabled(false);
    contentView()->addSubview(v);
    selectedCountButton_ = v;
    return v;
}

void AlbumCell::setModel(const AlbumModelPtr& model) {
    model_ = model;
    // A null model is stored, but the views keep their last content.
    if (!model) return;
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(17);
    attributes.foregroundColor = kText;
    titleLable()->setAttributedText(gfx::AttributedString(model->name, attributes));
    titleLable()->setFont(gfx::Font::systemFont(17));
    numLable()->setText(std::to_string(model->count));
    numLable()->setFont(gfx::Font::systemFont(13));

    auto poster = posterImageView();
    // Cleared before the request, so the previous album's poster does not linger and an immediate
    // answer is not wiped out.
    poster->setImage(nullptr);
    auto weak = ui::weakFrom(this);
    std::weak_ptr<AlbumModel> shown = model;
    ImageManager::manager().getPostImageWithAlbumModel(*model, [weak, shown](gfx::ImagePtr image) {
        auto self = weak.lock();
        // A reused row shows only the poster of the album it shows now.
        if (!self || self->model_ != shown.lock()) return;
        self->posterImageView()->setImage(std::move(image));
    });

    auto badge = selectedCountButton();
    if (model->selectedCount > 0) {
        badge->setHidden(false);
        badge->setTitle(std::to_string(model->selectedCount));
    } else {
        badge->setHidden(true);
    }
}

void AlbumCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto b = bounds();
    // Locks the weak pointers instead of calling the accessors, so layout creates no views. In a
    // row 320 wide and 100 high the badge sits at x 266, y 38.
    if (auto badge = selectedCountButton_.lock())
        badge->setFrame(ui::Rect{b.size.width - 54, (b.size.height - 24) / 2, 24, 24});
    if (auto t = titleLable_.lock()) t->setFrame(ui::Rect{103, 35, b.size.width - 153, 12});
    if (auto n = numLable_.lock()) n->setFrame(ui::Rect{103, 58, b.size.width - 153, 12});
}
