/*
 * Builds the ranking header in code, styles it once its outlets are connected, and places its
 * parts by hand at each layout. The registered builder makes the subviews, adds them to the view
 * and then connects them by name. connectOutlet stores each one in a weak member, so the view tree
 * is what keeps them alive. Layout and styling both skip an outlet that is not there.
 */
#include "ViewControllers/Ranking/HappinessItemTitleView.h"

#include "graphics/TextMeasurer.h"
#include "ui/Nib.h"

namespace {

// The cast decides the result: a null view or one of another type leaves the outlet empty and
// returns false. The outlet is weak, so something else must own the view, here the header it was
// added to.
template <typename T>
bool connectAs(std::weak_ptr<T>& outlet, const std::shared_ptr<ui::View>& view) {
    outlet = std::dynamic_pointer_cast<T>(view);
    return !outlet.expired();
}

std::shared_ptr<ui::Label> whiteLabel(double size) {
    auto label = ui::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::white());
    return label;
}

}  // namespace

// Needs the outlets connected beforehand, since a label or picture missing at this point is passed
// over and gets no styling later.
void HappinessItemTitleView::awakeFromNib() {
    ui::View::awakeFromNib();
    // The builder's corner radius of 25 is half the 50-point avatar; clipping is what cuts the
    // picture itself to that circle.
    if (auto avatar = userAvaterImageView()) avatar->setClipsToBounds(true);
    for (const auto& label : {nameLabel(), percentLabel(), homeLabel(), degreeLabel()}) {
        if (!label) continue;
        label->setShadowColor(ui::Color::black());
        label->setShadowOffset({0.5, 0.5});
    }
    // The band is built and still placed by layoutSubviews, but starts out hidden.
    if (auto band = bottomView()) band->setHidden(true);
    if (auto cover = backgroundImageView()) {
        // Aspect fill scales a picture past the frame on one side, so the overflow has to be
        // clipped.
        cover->setClipsToBounds(true);
        cover->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
}

// The names must match those the builder passes to connect, letter for letter. A known name with
// the wrong kind of view returns false at once; an unknown name goes on to the base class.
bool HappinessItemTitleView::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "userAvaterImageView") return connectAs(userAvaterImageView_, view);
    if (name == "genderImageView") return connectAs(genderImageView_, view);
    if (name == "nameLabel") return connectAs(nameLabel_, view);
    if (name == "bottomView") return connectAs(bottomView_, view);
    if (name == "percentLabel") return connectAs(percentLabel_, view);
    if (name == "backgroundImageView") return connectAs(backgroundImageView_, view);
    if (name == "homeLabel") return connectAs(homeLabel_, view);
    if (name == "degreeLabel") return connectAs(degreeLabel_, view);
    return ui::View::connectOutlet(name, view);
}

void HappinessItemTitleView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    if (auto cover = backgroundImageView()) cover->setFrame({0, 0, w, h});
    if (auto band = bottomView()) band->setFrame({0, h - 30, w, 30});
    const double avatarSize = 50;
    // Positions count up from the lower edge: at the built height of 204 the avatar starts at 204
    // - 50 - 14 = 140 and the name at 146.
    const double avatarY = h - avatarSize - 14;
    if (auto avatar = userAvaterImageView()) avatar->setFrame({12, avatarY, avatarSize, avatarSize});
    double nameWidth = 0;
    if (auto name = nameLabel()) {
        // The name is as wide as its text plus 2 points of slack, but at most w - 160, which is
        // 160 on a 320-point header.
        nameWidth = std::min(gfx::TextMeasurer::shared().width(name->text(), name->font()) + 2, w - 160);
        name->setFrame({72, avatarY + 6, nameWidth, 18});
    }
    // Follows the name's end, so it must come after the width is worked out; without a name label
    // it sits at x = 76.
    if (auto gender = genderImageView()) gender->setFrame({72 + nameWidth + 4, avatarY + 9, 12, 12});
    if (auto home = homeLabel()) home->setFrame({72, avatarY + 30, 80, 16});
    if (auto degree = degreeLabel()) degree->setFrame({w - 92, avatarY + 6, 80, 16});
    if (auto percent = percentLabel()) percent->setFrame({w - 92, avatarY + 26, 80, 22});
}

void registerHappinessItemTitleViewNib() {
    ui::Nib::registerNib(kHappinessItemTitleViewNib,
                         [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
                             auto view = ui::make<HappinessItemTitleView>(ui::Rect{0, 0, 320, 204});
                             view->setAccessibilityIdentifier("ranking.header");
                             auto cover = ui::make<ui::ImageView>();
                             auto band = ui::make<ui::View>();
                             band->setBackgroundColor(ui::Color::black().withAlpha(0.3));
                             auto avatar = ui::make<ui::ImageView>();
                             avatar->layer().cornerRadius = 25;
                             avatar->layer().borderWidth = 2;
                             avatar->layer().borderColor = ui::Color::white();
                             avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
                             auto gender = ui::make<ui::ImageView>();
                             auto name = whiteLabel(15);
                             name->setAccessibilityIdentifier("ranking.header.name");
                             auto home = whiteLabel(12);
                             home->setText("幸福宝宝");
                             auto degree = whiteLabel(12);
                             degree->setText("幸福指数");
                             degree->setTextAlignment(gfx::TextAlignment::Right);
                             auto percent = whiteLabel(20);
                             percent->setTextAlignment(gfx::TextAlignment::Right);
                             percent->setAccessibilityIdentifier("ranking.header.percent");
                             // Later subviews draw over earlier ones, so the cover has to come
                             // first or it would hide the rest.
                             for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
                                      cover, band, avatar, gender, name, home, degree, percent}) {
                                 view->addSubview(v);
                             }
                             nib.connect(*view, "userAvaterImageView", avatar);
                             nib.connect(*view, "genderImageView", gender);
                             nib.connect(*view, "nameLabel", name);
                             nib.connect(*view, "bottomView", band);
                             nib.connect(*view, "percentLabel", percent);
                             nib.connect(*view, "backgroundImageView", cover);
                             nib.connect(*view, "homeLabel", home);
                             nib.connect(*view, "degreeLabel", degree);
                             return {view};
                         });
}
