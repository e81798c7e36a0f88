// The header of a child's page, the first view of the nib "BabyHomeHeaderView": the cover, the
// avatar with its sex icon, age, height and weight, record count, growth value, rank, the like
// button, the new-notice strip and the record shortcuts. It stretches its cover while the list
// is pulled down and lets the member of an own child change the cover (a cropped photo of at
// least 600 × 600 pixels, uploaded as JPEG). The page fills it (`createHeader`). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Picker/ImagePickerController.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

inline constexpr const char* kBabyHomeHeaderViewNib = "BabyHomeHeaderView";

class BabyHomeHeaderView : public ui::View, public ImagePickerControllerDelegate {
public:
    static constexpr int kMinimumCoverPixels = 600;
    using View::View;
    std::string className() const override { return "BabyHomeHeaderView"; }

#define VELMOR_OUTLET(Type, name)        \
    std::shared_ptr<Type> name() const { \
        return name##_.lock();           \
    }
    VELMOR_OUTLET(ui::Button, zanBtn)
    VELMOR_OUTLET(ui::Button, recordBtn)
    VELMOR_OUTLET(ui::Button, happyBtn)
    VELMOR_OUTLET(ui::Button, rankBtn)
    VELMOR_OUTLET(ui::Button, avaterBtn)
    VELMOR_OUTLET(ui::ImageView, avaterImageView)
    VELMOR_OUTLET(ui::ImageView, tipAvaterImageView)
    VELMOR_OUTLET(ui::Label, tipLabel)
    VELMOR_OUTLET(ui::Label, ageLabel)
    VELMOR_OUTLET(ui::Label, descLabel)
    VELMOR_OUTLET(ui::Button, descBtn)
    VELMOR_OUTLET(ui::Control, tipBtn)
    VELMOR_OUTLET(ui::Button, hurryUpBtn)
    VELMOR_OUTLET(ui::Button, coverBtn)
    VELMOR_OUTLET(ui::Button, sendFeedBtn)
    VELMOR_OUTLET(ui::Button, sendRecordBtn)
    VELMOR_OUTLET(ui::Button, sendFirstBtn)
    VELMOR_OUTLET(ui::ImageView, sexIcon)
#undef VELMOR_OUTLET

    // The height-and-weight line under the age: `descBtn`'s title, the button as wide as it.
    void setHeightWeightTitle(const std::string& title);

    // The strip's and the cover's layout constraints, by their names.
    double topConstraint() const {
        return constraintConstant("topConstraint").value_or(0);
    }
    double heightConstraint() const {
        return constraintConstant("heightConstraint").value_or(0);
    }
    double coverTopConstraint() const {
        return constraintConstant("coverTopConstraint").value_or(0);
    }
    double coverLeftConstraint() const {
        return constraintConstant("coverLeftConstraint").value_or(0);
    }
    double coverRightConstraint() const {
        return constraintConstant("coverRightConstraint").value_or(0);
    }

    const std::string& isMyBaby() const {
        return isMyBaby_;
    }
    void setIsMyBaby(std::string v) {
        isMyBaby_ = std::move(v);
    }
    const gfx::ImagePtr& tempCover() const {
        return tempCover_;
    }
    std::int64_t babyId() const {
        return babyId_;
    }
    void setBabyId(std::int64_t id) {
        babyId_ = id;
    }

    void awakeFromNib() override;
    void layoutSubviews() override;
    // The cover follows a pull of the list (offset y between -254 and 0).
    virtual void layoutThemeHeaderViewForScrollViewOffset(ui::Point offset);
    virtual void coverDidTap();
    // The crop picker's result: the crop of this pick, checked for size, then uploaded.
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    // The upload of a picture that passed the size check.
    virtual void uploadCover(const gfx::ImagePtr& image);

    static void registerNib();

private:
    friend struct BabyHomeHeaderNib;
    std::weak_ptr<ui::Button> zanBtn_, recordBtn_, happyBtn_, rankBtn_, avaterBtn_;
    std::weak_ptr<ui::ImageView> avaterImageView_, tipAvaterImageView_;
    std::weak_ptr<ui::Label> tipLabel_, ageLabel_, descLabel_;
    std::weak_ptr<ui::Button> descBtn_;
    std::weak_ptr<ui::Control> tipBtn_;
    std::weak_ptr<ui::Button> hurryUpBtn_, coverBtn_, sendFeedBtn_, sendRecordBtn_, sendFirstBtn_;
    std::weak_ptr<ui::ImageView> sexIcon_;
    std::weak_ptr<ui::View> countsBar_;
    std::string isMyBaby_ = "1";
    gfx::ImagePtr tempCover_;
    std::int64_t babyId_ = 0;
};
