// One row of the album list: poster, name, photo count and a round badge with how many of
// the album's photos are selected. Subviews are made on first use. Main thread.
#pragma once

#include <memory>

#include "Picker/AlbumModel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class AlbumCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "AlbumCell"; }

    const AlbumModelPtr& model() const { return model_; }
    void setModel(const AlbumModelPtr& model);

    std::shared_ptr<ui::Button> selectedCountButton();
    std::shared_ptr<ui::ImageView> posterImageView();
    std::shared_ptr<ui::Label> titleLable();
    std::shared_ptr<ui::Label> numLable();
    void layoutSubviews() override;

private:
    AlbumModelPtr model_;
    std::weak_ptr<ui::Button> selectedCountButton_;
    std::weak_ptr<ui::ImageView> posterImageView_;
    std::weak_ptr<ui::Label> titleLable_;
    std::weak_ptr<ui::Label> numLable_;
};
