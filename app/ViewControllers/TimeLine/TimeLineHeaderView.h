// The family feed's header (the member's cover, avatar and name, and the new-notice tip) and its
// footer (a photo button after the last page). Both are the first views of their nibs,
// "TimeLineHeaderView" and "TimeLineFooterView". The header changes the cover itself: a cropped
// photo of at least 600 × 600 pixels is uploaded as the member's cover. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Picker/ImagePickerController.h"
#include "Reusable/Base/ToolUntil.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

inline constexpr const char* kTimeLineHeaderViewNib = "TimeLineHeaderView";
inline constexpr const char* kTimeLineFooterViewNib = "TimeLineFooterView";
inline constexpr double kTimeLineHeaderHeight = 353;
inline constexpr double kTimeLineHeaderHeightWithoutTip = 299;
inline constexpr double kTimeLineFooterHeight = 126;

class TimeLineHeaderView : public ui::View, public ImagePickerControllerDelegate {
public:
    static constexpr int kMinimumCoverPixels = 600;
    using View::View;
    std::string className() const override { return "TimeLineHeaderView"; }

    std::shared_ptr<ui::Button> coverBtn() const { return coverBtn_.lock(); }
    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    std::shared_ptr<ui::Button> avaterBtn() const { return avaterBtn_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::ImageView> tipAvaterImageView() const { return tipAvaterImageView_.lock(); }
    std::shared_ptr<ui::Label> tipLabel() const { return tipLabel_.lock(); }
    std::shared_ptr<ui::Button> tipBtn() const { return tipBtn_.lock(); }
    std::shared_ptr<ui::ImageView> coverImage() const { return coverImage_.lock(); }
    const gfx::ImagePtr& tempCover() const { return tempCover_; }

    // The cover sheet, with the header as the crop picker's delegate.
    virtual void coverDidTap();
    // The crop picker's result: the crop of this pick read back from its file. Too small a crop
    // closes the picker and then says so; a large enough one is uploaded.
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    // The cropped cover: checked for size, then uploaded. The image shown on success is the one
    // that upload carried; the success of an upload a newer one replaced shows nothing.
    virtual void uploadCover(const gfx::ImagePtr& image);

    static void registerNibs();

    // Places the subviews for the header's width.
    void layoutSubviews() override;

private:
    friend struct TimeLineHeaderNib;
    static constexpr double kCoverHeight = 260;
    static constexpr double kAvatarSide = 75;
    // At least 600 on each side, in the image's own units.
    static bool coverIsLargeEnough(const gfx::Image& image);
    std::weak_ptr<ui::Button> coverBtn_;
    std::weak_ptr<ui::ImageView> avaterImageView_;
    std::weak_ptr<ui::Button> avaterBtn_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::ImageView> tipAvaterImageView_;
    std::weak_ptr<ui::Label> tipLabel_;
    std::weak_ptr<ui::Button> tipBtn_;
    std::weak_ptr<ui::ImageView> coverImage_;
    gfx::ImagePtr tempCover_;
    std::uint64_t uploadGeneration_ = 0;
};

class TimeLineFooterView : public ui::View {
public:
    using View::View;
    std::string className() const override { return "TimeLineFooterView"; }
    std::shared_ptr<ui::Button> photoBtn() const { return photoBtn_.lock(); }
    void layoutSubviews() override;

private:
    friend struct TimeLineHeaderNib;
    std::weak_ptr<ui::Button> photoBtn_;
};
