/*
 * Builds, lays out and fills the view that stands in for content. The nib builder creates the
 * parts and wires them by name through connectOutlet(), which keeps weak references;
 * loadPlaceholderView() hands out the finished view, and the two set-up functions then dress it
 * for loading or for an error. Layout reads the title's text and the centring constant afresh in
 * each pass, so a change to either shows in the next one. Outlets may be empty, so their users
 * test them first.
 */
#include "Reusable/Base/PlaceholderView.h"

#include <algorithm>

#include "Reusable/Constants.h"
#include "log/Log.h"
#include "ui/Nib.h"

std::shared_ptr<PlaceholderView> PlaceholderView::make(ui::Rect frame) {
    return ui::make<PlaceholderView>(frame);
}

PlaceholderView::PlaceholderView(ui::Rect frame) : ui::View(frame) {}

void PlaceholderView::setUp() {
    ui::View::setUp();
    setupView();
}

void PlaceholderView::awakeFromNib() {
    ui::View::awakeFromNib();
    setupView();
}

void PlaceholderView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto content = loadingView();
    if (!content) return;
    const ui::Rect b = bounds();
    ui::Rect frame = content->frame();
    const double shift = constraintConstant(kPlaceholderCenterYConstraint).value_or(0);
    // The content keeps its own height. In a view 480 high, content 200 high with a constant of 0
    // starts at (480 - 200) / 2 = 140; a positive constant moves it down.
    frame.origin = {0, (b.size.height - frame.size.height) / 2 + shift};
    frame.size.width = b.size.width;
    content->setFrame(frame);
    // Under an empty title (the table lists' empty state) the description takes the title's
    // place, right under the picture.
    auto title = tipTitleLabel();
    auto desc = tipDescLabel();
    if (title && desc) {
        // A hidden title counts as an empty one. With the nib's frames the title runs from 110 to
        // 131, so the description starts at 131 + 5 = 136 under a title and at 110 without one.
        const bool titleShows = !title->isHidden() && !title->text().empty();
        ui::Rect f = desc->frame();
        f.origin.y = titleShows ? title->frame().maxY() + kDescriptionGap : title->frame().origin.y;
        desc->setFrame(f);
    }
    // Each frame is read again here and its y left alone, so the description keeps the place it
    // was just given. Labels take the full width and leave centring to their text alignment; a
    // picture 100 wide in a view 320 wide gets x = 110.
    for (const auto& part : content->subviews()) {
        ui::Rect f = part->frame();
        if (std::dynamic_pointer_cast<ui::Label>(part)) {
            f.origin.x = 0;
            f.size.width = b.size.width;
        } else {
            f.origin.x = (b.size.width - f.size.width) / 2;
        }
        part->setFrame(f);
    }
}

void PlaceholderView::setupView() {
    // Both setUp() and awakeFromNib() lead here, so the recogniser is looked for first. The
    // comparison is by pointer: another tap recogniser on the view does not count as this one.
    const auto attached = ui::gestureRecognizers(*this);
    const bool already = std::any_of(attached.begin(), attached.end(),
                                     [&](const auto& g) { return g == tapGestureRecognizer_; });
    if (!already) ui::addGestureRecognizer(*this, tapGestureRecognizer_);
}

// The result of the cast is stored even when it is null, so a view of the wrong type empties the
// outlet and gives false. Names not handled here go to the base class.
bool PlaceholderView::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "tipTitleLabel")
        return (tipTitleLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).lock() != nullptr;
    if (name == "tipDescLabel")
        return (tipDescLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).lock() != nullptr;
    if (name == "tipImageView") {
        return (tipImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).lock() != nullptr;
    }
    if (name == "activityView") {
        return (activityView_ = std::dynamic_pointer_cast<ui::ActivityIndicator>(view)).lock() != nullptr;
    }
    if (name == "centerYConstraint") return (centerYConstraint_ = view).lock() != nullptr;
    if (name == "loadingView") return (loadingView_ = view).lock() != nullptr;
    return ui::View::connectOutlet(name, view);
}

void registerPlaceholderViewNib() {
    ui::Nib::registerNib(
        kPlaceholderViewNib, [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const ui::Rect frame(0, 0, 320, 480);
            auto view = ui::make<PlaceholderView>(frame);
            auto content = ui::make<ui::View>(ui::Rect(0, 140, 320, 200));
            content->setAccessibilityIdentifier("placeholder.content");
            auto image = ui::make<ui::ImageView>(ui::Rect(110, 0, 100, 100));
            // The empty lists' picture; the loading and error states set their own.
            image->setImage(gfx::Image::named("placeholederLoad"));
            auto activity = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
            // The middle of the picture, which is 100 by 100 and starts at x = 110: 110 + 50 = 160
            // across, 50 down.
            activity->setCenter({160, 50});
            activity->startAnimating();
            auto title = ui::make<ui::Label>(ui::Rect(0, 110, 320, 21));
            title->setTextAlignment(gfx::TextAlignment::Center);
            title->setFont(gfx::Font::systemFont(15));
            title->setTextColor(ui::Color::fromHex(color808080));
            title->setAccessibilityIdentifier("placeholder.title");
            auto desc = ui::make<ui::Label>(ui::Rect(0, 131 + PlaceholderView::kDescriptionGap, 320, 18));
            desc->setTextAlignment(gfx::TextAlignment::Center);
            desc->setFont(gfx::Font::systemFont(13));
            // The empty lists' one line ("暂时没有消息") is the description: the same grey as the
            // title and the app's other secondary text, legible on the F1F1F1 ground.
            desc->setTextColor(ui::Color::fromHex(color808080));
            desc->setAccessibilityIdentifier("placeholder.desc");
            view->setBackgroundColor(ui::Color::fromHex("F1F1F1"));
            view->addSubview(content);
            for (const auto& v : std::vector<std::shared_ptr<ui::View>>{image, activity, title, desc})
                content->addSubview(v);
            view->setConstraintConstant(kPlaceholderCenterYConstraint, 0);
            // The outlets do not own the parts, so a part must be in the view tree by the time
            // this builder returns and its local pointers go away.
            nib.connect(*view, "tipTitleLabel", title);
            nib.connect(*view, "tipDescLabel", desc);
            nib.connect(*view, "tipImageView", image);
            nib.connect(*view, "activityView", activity);
            // This outlet refers to the view itself; a strong reference here would keep the view
            // alive for ever.
            nib.connect(*view, "centerYConstraint", view);
            nib.connect(*view, "loadingView", content);
            return {view};
        });
}

// A failed load is logged, while an empty nib or a first view of another class gives null
// silently. Callers have to test the result.
std::shared_ptr<PlaceholderView> loadPlaceholderView(ui::ViewController* owner) {
    auto views = ui::Nib::load(kPlaceholderViewNib, owner);
    if (!views.ok()) {
        VLOG_ERROR("placeholder nib: {}", views.error().message);
        return nullptr;
    }
    return views.value().empty() ? nullptr
                                 : std::dynamic_pointer_cast<PlaceholderView>(views.value().front());
}

std::shared_ptr<ui::View> addPlaceholderCover(ui::View& screenView) {
    // The size is the one the screen has at this moment; nothing here follows a later resize.
    auto cover = ui::make<ui::View>(screenView.bounds());
    cover->setBackgroundColor(ui::Color::white());
    cover->setHidden(true);
    screenView.addSubview(cover);
    return cover;
}

void setUpLoadingPlaceholder(PlaceholderView& place, ui::Rect frame, const gfx::ImagePtr& image,
                             const std::string& title) {
    place.setFrame(frame);
    // Hiding does not take the label out of the layout: layoutSubviews() still gives it a frame.
    if (auto desc = place.tipDescLabel()) desc->setHidden(true);
    if (auto activity = place.activityView()) activity->startAnimating();
    if (auto imageView = place.tipImageView()) imageView->setImage(image);
    if (auto titleLabel = place.tipTitleLabel()) titleLabel->setText(title);
}

void setUpErrorPlaceholder(PlaceholderView& place, ui::Rect frame, const gfx::ImagePtr& image,
                           const std::string& title) {
    place.setFrame(frame);
    if (auto imageView = place.tipImageView()) imageView->setImage(image);
    if (auto titleLabel = place.tipTitleLabel()) titleLabel->setText(title);
    if (auto activity = place.activityView()) activity->setHidden(true);
}
