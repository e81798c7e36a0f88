// The grid's cells: a photo or video with its thumbnail, select button and selection number,
// video bar and the already-recorded corner mark (`TriangleView`); and the camera cell at the
// top-left of the camera roll's grid. Subviews are made on first use at the cell's size of
// that moment. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Picker/AssetModel.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The blue right triangle with 20-point legs that marks a photo already in a record.
class TriangleView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "TriangleView"; }
    // The closed path in the view's own coordinates and its fill and stroke colour.
    static const std::vector<ui::Point>& path();
    static gfx::Color color();

protected:
    void setUp() override;
};

class AssetCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "AssetCell"; }

    bool isCorp() const { return isCorp_; }
    void setIsCorp(bool isCorp) { isCorp_ = isCorp; }
    const AssetModelPtr& model() const { return model_; }
    void setModel(const AssetModelPtr& model);
    void refreshIndexTitle(const AssetModel& model);
    std::uint32_t type() const { return type_; }
    void setType(std::uint32_t type);
    // Receives the select button's selected state before the tap.
    std::function<void(bool isSelected)> didSelectPhotoBlock;

    std::shared_ptr<ui::Button> selectPhotoButton();
    std::shared_ptr<ui::ImageView> imageView();
    std::shared_ptr<ui::ImageView> selectImageView();
    std::shared_ptr<ui::View> bottomView();
    std::shared_ptr<ui::Label> timeLength();
    std::shared_ptr<TriangleView> uploaded();
    void selectPhotoButtonClick();
    // The cell gets its size after it is first configured: its parts follow it.
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> viewImgView();

    bool isCorp_ = false;
    AssetModelPtr model_;
    std::uint32_t type_ = 0;
    std::weak_ptr<ui::Button> selectPhotoButton_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ImageView> selectImageView_;
    std::weak_ptr<ui::View> bottomView_;
    std::weak_ptr<ui::Label> timeLength_;
    std::weak_ptr<TriangleView> uploaded_;
    std::weak_ptr<ui::ImageView> viewImgView_;
    media::ImageRequestId thumbnailRequest_ = media::kInvalidImageRequestId;
};

class AssetCameraCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "AssetCameraCell"; }
    std::shared_ptr<ui::ImageView> imageView();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};
