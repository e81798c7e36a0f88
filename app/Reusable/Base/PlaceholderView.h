// The view with which list and detail screens fill their content area while there is
// nothing to show (loading, empty, error): a title, a description, an image, a
// spinner, a content container and a tap recogniser to which the owning screen adds
// its retry action. Loaded from the nib "PlaceholderView" (registerPlaceholderViewNib);
// a view made in code with make() has no outlets but its recogniser. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/ActivityIndicator.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

inline constexpr const char* kPlaceholderViewNib = "PlaceholderView";
// The constraint constant (View::constraintConstant) that centres the content vertically.
inline constexpr const char* kPlaceholderCenterYConstraint = "centerYConstraint";

class PlaceholderView : public ui::View {
public:
    // initWithFrame: (setUp runs setupView).
    [[nodiscard]] static std::shared_ptr<PlaceholderView> make(ui::Rect frame = {});
    explicit PlaceholderView(ui::Rect frame = {});
    std::string className() const override { return "PlaceholderView"; }

    std::shared_ptr<ui::Label> tipTitleLabel() const { return tipTitleLabel_.lock(); }
    std::shared_ptr<ui::Label> tipDescLabel() const { return tipDescLabel_.lock(); }
    std::shared_ptr<ui::ImageView> tipImageView() const { return tipImageView_.lock(); }
    std::shared_ptr<ui::ActivityIndicator> activityView() const { return activityView_.lock(); }
    // The view whose constraint constant kPlaceholderCenterYConstraint centres the content.
    std::shared_ptr<ui::View> centerYConstraint() const { return centerYConstraint_.lock(); }
    std::shared_ptr<ui::View> loadingView() const { return loadingView_.lock(); }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const {
        return tapGestureRecognizer_;
    }

    void awakeFromNib() override;
    // The content keeps the view's width and stays centred in it, whatever size the
    // screen gives the placeholder (the nib is drawn 320 wide). The description stands
    // under the title, or in its place when the title is empty.
    void layoutSubviews() override;
    static constexpr double kDescriptionGap = 5;
    // Attaches the recogniser to the view (once, however often it runs).
    virtual void setupView();
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

protected:
    void setUp() override;

private:
    std::weak_ptr<ui::Label> tipTitleLabel_;
    std::weak_ptr<ui::Label> tipDescLabel_;
    std::weak_ptr<ui::ImageView> tipImageView_;
    std::weak_ptr<ui::ActivityIndicator> activityView_;
    std::weak_ptr<ui::View> centerYConstraint_;
    std::weak_ptr<ui::View> loadingView_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_ =
        std::make_shared<ui::TapGestureRecognizer>();
};

// Registers the nib "PlaceholderView": one PlaceholderView with its six parts wired;
// the spinner visible and animating, the picture "placeholederLoad" until an owner sets
// another.
void registerPlaceholderViewNib();

// The first view of the nib "PlaceholderView" loaded with `owner`; none when the nib
// is missing or its first view is no PlaceholderView.
std::shared_ptr<PlaceholderView> loadPlaceholderView(ui::ViewController* owner);

// The screens' placeholder parts, each as the screens build them: the cover (a hidden white
// view over `screenView`'s bounds, added to it) that the placeholders lie on; a loading
// placeholder at `frame` with its spinner turning and no description; an error placeholder
// at `frame` with no spinner. The screen adds its retry to the error placeholder's recogniser.
std::shared_ptr<ui::View> addPlaceholderCover(ui::View& screenView);
void setUpLoadingPlaceholder(PlaceholderView& place, ui::Rect frame, const gfx::ImagePtr& image,
                             const std::string& title);
void setUpErrorPlaceholder(PlaceholderView& place, ui::Rect frame, const gfx::ImagePtr& image,
                           const std::string& title);
