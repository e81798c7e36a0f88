/*
 * Plays a short burst over a button: a square copy of the named image, placed at the button's own
 * image, doubles in size while fading out.
 */
#include "ViewControllers/Home/PraiseBurst.h"

#include "ui/Animation.h"
#include "ui/Make.h"

void playPraiseBurst(ui::Button& button, double side, std::string image, double duration,
                     std::function<void()> then) {
    auto frame = button.imageView() ? button.imageView()->frame() : ui::Rect{};
    frame.size = {side, side};
    auto overlay = ui::make<ui::ImageView>(frame);
    overlay->setImageNamed(std::move(image));
    button.addSubview(overlay);
    ui::Animator::animate(
        duration,
        [overlay] {
            overlay->setTransform(gfx::AffineTransform::makeScale(2, 2));
            overlay->setAlpha(0);
        },
        [overlay, then = std::move(then)](bool) {
            // Removed before the callback runs, so repeated bursts leave no invisible views
            // behind.
            overlay->removeFromSuperview();
            if (then) then();
        });
}
