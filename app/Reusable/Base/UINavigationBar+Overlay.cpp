/*
 * Gives a navigation bar extra background views and fades or shifts its content. A registry keyed
 * by the bar's address holds the views made for each bar: getters never create an entry, while
 * setters make the entry and its view on first use and afterwards only update them. New views go
 * in at the back of the bar, so the order of insertion decides what covers what. Fading walks the
 * bar's subviews and spares the overlay.
 */
#include <map>

#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "foundation/Testing.h"
#include "ui/Appearance.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace {

// The objects a bar carries, found again by the bar's address while it lives.
struct Attached {
    // Shows whether the bar that owned this entry still lives, which the address alone cannot
    // tell.
    std::weak_ptr<ui::View> bar;
    std::shared_ptr<ui::View> overlay;
    std::shared_ptr<ui::ImageView> bgImagView;
    std::shared_ptr<ui::View> statusBackgroudView;
    gfx::ImagePtr emptyImage;
};

std::map<const ui::NavigationBar*, Attached>& registry() {
    static std::map<const ui::NavigationBar*, Attached> r;
    // A static initialiser, so the reset hook is registered once however often registry() is
    // called.
    static const bool registered = [] {
        fnd::registerTestingReset("UINavigationBar+Overlay", [] { registry().clear(); });
        return true;
    }();
    (void)registered;
    return r;
}

Attached* find(const ui::NavigationBar& bar) {
    auto& r = registry();
    auto it = r.find(&bar);
    if (it == r.end()) return nullptr;
    // A new bar may have been allocated at a released bar's address; dropping the stale entry
    // keeps it from inheriting the old views.
    if (it->second.bar.expired()) {
        r.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Finds or creates the bar's entry. Map elements do not move when others are inserted or erased,
// so the reference holds until this bar's own entry is erased.
Attached& attached(ui::NavigationBar& bar) {
    if (auto* a = find(bar)) return *a;
    // Sweep bars that are gone so the registry does not grow with released bars.
    auto& r = registry();
    // erase returns the next iterator, so the walk never advances from a removed element.
    for (auto it = r.begin(); it != r.end();) it = it->second.bar.expired() ? r.erase(it) : std::next(it);
    Attached& a = r[&bar];
    // Requires a bar that is owned by a shared_ptr.
    a.bar = bar.shared_from_this();
    return a;
}

gfx::ImagePtr emptyImage() {
    return gfx::Image::filled(gfx::Color::clear(), {1, 1});
}

double screenWidth() {
    return ui::Screen::main().bounds.size.width;
}

}  // namespace

std::shared_ptr<ui::View> overlay(const ui::NavigationBar& bar) {
    auto* a = find(bar);
    return a ? a->overlay : nullptr;
}

std::shared_ptr<ui::ImageView> bgImagView(const ui::NavigationBar& bar) {
    auto* a = find(bar);
    return a ? a->bgImagView : nullptr;
}

std::shared_ptr<ui::View> statusBackgroudView(const ui::NavigationBar& bar) {
    auto* a = find(bar);
    return a ? a->statusBackgroudView : nullptr;
}

void overlay_setBackgroundColor(ui::NavigationBar& bar, gfx::Color color) {
    Attached& a = attached(bar);
    if (!a.overlay) {
        bar.backgroundImage = emptyImage();
        // Starts 20 points above the bar and is 20 taller, to reach behind the status bar: a
        // 44-point bar gets a view 64 high at y -20.
        a.overlay = ui::make<ui::View>(ui::Rect{0, -20, screenWidth(), bar.bounds().size.height + 20});
        a.overlay->setUserInteractionEnabled(false);
        bar.insertSubview(a.overlay, 0);
    }
    a.overlay->setBackgroundColor(color);
}

void overlay_setBackgroundColor(ui::NavigationBar& bar, gfx::Color color, const std::string& backImaeg) {
    overlay_setBackgroundColor(bar, color);
    Attached& a = attached(bar);
    if (!a.bgImagView) {
        a.bgImagView =
            ui::make<ui::ImageView>(ui::Rect{0, -20, screenWidth(), bar.bounds().size.height + 20});
        // The call above has made sure the overlay exists, so index 0 puts the picture beneath it.
        bar.insertSubview(a.bgImagView, 0);
    }
    auto image = gfx::Image::named(backImaeg);
    // The one-point edges at left and right keep their width while the middle stretches. A name
    // that finds no image clears the picture.
    a.bgImagView->setImage(image ? image->resizable(gfx::EdgeInsets{0, 1, 0, 1}, gfx::ResizingMode::Stretch)
                                 : nullptr);
}

void overlay_resetBgImageView(ui::NavigationBar& bar) {
    // Uses find, not attached, so undoing a look on an untouched bar creates no entry.
    if (auto* a = find(bar); a && a->bgImagView) {
        a->bgImagView->removeFromSuperview();
        a->bgImagView.reset();
    }
}

void hd_setStatusBarBackgroudColor(ui::NavigationBar& bar, gfx::Color color) {
    Attached& a = attached(bar);
    if (!a.statusBackgroudView) {
        bar.backgroundImage = emptyImage();
        a.statusBackgroudView = ui::make<ui::View>(ui::Rect{0, -20, screenWidth(), 20});
        a.statusBackgroudView->setUserInteractionEnabled(false);
        bar.insertSubview(a.statusBackgroudView, 0);
        // The strip has just gone in at the very back. Sending back the overlay and then the
        // picture gives picture, overlay, strip from back to front; swapping these two calls would
        // put the overlay under the picture.
        if (a.overlay) bar.sendSubviewToBack(a.overlay);
        if (a.bgImagView) bar.sendSubviewToBack(a.bgImagView);
    }
    a.statusBackgroudView->setBackgroundColor(color);
}

void hd_reset(ui::NavigationBar& bar) {
    if (auto* a = find(bar); a && a->statusBackgroudView) {
        a->statusBackgroudView->removeFromSuperview();
        a->statusBackgroudView.reset();
    }
}

gfx::ImagePtr imageWithColor(gfx::Color color, gfx::Size size) {
    return gfx::Image::filled(color, size, 1);
}

// A bar takes the appearance's hairline when it is made, so the bar at hand gets the new one too:
// the screens it shows next draw it, as the bars made later do.
void overlay_setShadowColor(ui::NavigationBar& bar, gfx::Color color) {
    auto line = imageWithColor(color, {screenWidth(), 1});
    ui::Appearance::shared().navigationBar.shadowImage = line;
    bar.shadowImage = line;
}

void overlay_resetShadowColor(ui::NavigationBar& bar) {
    ui::Appearance::shared().navigationBar.shadowImage = nullptr;
    bar.shadowImage = nullptr;
}

void setAlphaForSubviewsOfView(ui::NavigationBar& bar, double alpha, ui::View& view) {
    auto over = overlay(bar);
    for (const auto& sub : view.subviews()) {
        // Skips the overlay with everything inside it. The picture and the status strip are not
        // exempt and take the new alpha too.
        if (sub == over) continue;
        sub->setAlpha(alpha);
        setAlphaForSubviewsOfView(bar, alpha, *sub);
    }
}

void overlay_setContentAlpha(ui::NavigationBar& bar, double alpha) {
    // Makes sure there is a background that the fade leaves alone, in the bar's tint or clear when
    // it has none.
    if (!overlay(bar)) overlay_setBackgroundColor(bar, bar.barTintColor.value_or(gfx::Color::clear()));
    // The walk starts with the bar's children, so the bar's own alpha stays as it was.
    setAlphaForSubviewsOfView(bar, alpha, bar);
    if (alpha == 1) {
        Attached& a = attached(bar);
        // Kept with the bar, so repeated calls at full alpha reuse one image.
        if (!a.emptyImage) a.emptyImage = emptyImage();
        bar.backIndicatorImage = a.emptyImage;
    }
}

void overlay_setTranslationY(ui::NavigationBar& bar, double y) {
    // Replaces the whole transform, so shifts do not add up over calls and y 0 undoes them.
    bar.setTransform(gfx::AffineTransform::makeTranslation(0, y));
}

void overlay_reset(ui::NavigationBar& bar) {
    bar.shadowImage = nullptr;
    // The overlay stays as plain white, and is created if the bar had none. The status strip, the
    // transform and the appearance's hairline are left untouched.
    overlay_setBackgroundColor(bar, gfx::Color::white());
    overlay_resetBgImageView(bar);
}
