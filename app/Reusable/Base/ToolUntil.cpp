/*
 * Presents alerts, sheets and the crop picker on the controller on screen, lays guide overlays
 * over the window, and turns passwords, names, face text and images into the forms screens need.
 * Screen lookups start at window(), which asks the installed provider first;
 * currentViewController() goes on from there to the controller that presents. The guide entry
 * points differ only in the arguments they hand to addGuideOverlay, which builds the whole
 * overlay. The two seams are the shared state, and the picker factory must be installed before a
 * picker can appear.
 */
#include "Reusable/Base/ToolUntil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/GuideOverlay.h"
#include "Reusable/Base/RsaPublicKey.h"
#include "Reusable/SigningClock.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/DisplayNode.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/BackHandler.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// Both members stay empty until their setters run; window() and presentImagePicker test for that
// before calling them.
struct Seams {
    std::function<std::shared_ptr<ui::Window>()> window;
    std::function<ui::ViewControllerPtr(const ImagePickerRequest&)> picker;
};

// The reset hook is registered once, on the first call, and assigns a fresh Seams, so a provider
// installed by one test does not reach the next.
Seams& seams() {
    static Seams s;
    static const bool registered = [] {
        fnd::registerTestingReset("ToolUntil", [] { seams() = Seams{}; });
        return true;
    }();
    (void)registered;
    return s;
}

// Without a controller the request is dropped with a warning, so a caller cannot tell from the
// return whether anything was shown.
void present(const ui::ViewControllerPtr& controller) {
    auto current = ToolUntil::currentViewController();
    if (!current) {
        VLOG_WARN("no controller on screen to present {}", controller->className());
        return;
    }
    current->present(controller, true);
}

std::shared_ptr<ui::AlertController> makeAlert(const std::optional<std::string>& title,
                                               const std::optional<std::string>& message) {
    auto alert = ui::AlertController::make(title.value_or(""), message.value_or(""), ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{"确定", ui::AlertActionStyle::Default, nullptr});
    return alert;
}

// How a guide marks what it points at besides its artwork.
enum class GuideMark {
    InArtwork,   // the artwork rings the tap area itself
    Ring,        // a dashed ring round the control
    FrameBeside  // a dashed frame round the item, the artwork a bubble beside it
};

// The outline's inset and the ring's radius both count on this width, so a change here moves the
// strokes and the ring's size together.
constexpr double kGuideLineWidth = 2;
// The ring stays this far clear of the control's corners and of the screen's edges.
constexpr double kRingClearance = 2;
constexpr double kRingDash = 5, kRingGap = 4;
// The frame round an item: its padding, corner radius and dashes.
constexpr double kFramePadding = 6, kFrameRadius = 12, kFrameDash = 6, kFrameGap = 4;
// The bubble's pointer stops this short of the frame; the bubble this far inside the screen.
constexpr double kBubbleGap = 2, kBubbleMargin = 8;

// A rounded rectangle's outline as dashes (clockwise from the top edge's left end), the
// pattern spread evenly so that the dashes meet the start without a short one.
gfx::Path dashedRoundedRect(const gfx::Rect& rect, double radius, double dash, double gap) {
    // Capping the radius at half the shorter side keeps w and h from going negative. A square
    // whose radius is half its side gets w = h = 0 and becomes a circle of four arcs.
    const double r = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    const double w = rect.size.width - 2 * r, h = rect.size.height - 2 * r;
    // One stretch of the outline: a straight piece uses from and to, a corner uses centre and
    // start, and length is the distance along either.
    struct Piece {
        double length;
        gfx::Point from, to;  // a straight piece
        gfx::Point centre;    // a corner, from `start` clockwise
        double start;
        bool arc;
    };
    const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    const double quarter = std::numbers::pi / 2, corner = quarter * r;
    // The order matters: each piece ends where the next begins, so a distance along the outline
    // maps to exactly one place. Angles grow clockwise because y points down, which makes -quarter
    // the top of the circle and 0 its right side.
    const Piece pieces[] = {
        {w, {x0 + r, y0}, {x1 - r, y0}, {}, 0, false}, {corner, {}, {}, {x1 - r, y0 + r}, -quarter, true},
        {h, {x1, y0 + r}, {x1, y1 - r}, {}, 0, false}, {corner, {}, {}, {x1 - r, y1 - r}, 0, true},
        {w, {x1 - r, y1}, {x0 + r, y1}, {}, 0, false}, {corner, {}, {}, {x0 + r, y1 - r}, quarter, true},
        {h, {x0, y1 - r}, {x0, y0 + r}, {}, 0, false}, {corner, {}, {}, {x0 + r, y0 + r}, 2 * quarter, true},
    };
    double total = 0;
    for (const auto& piece : pieces) total += piece.length;
    gfx::Path path;
    if (total <= 0) return path;
    // A whole number of periods has to fit the outline. With a total of 100, dash 5 and gap 4, 100
    // / 9 rounds to 11 periods of about 9.09, each with a dash of about 5.05. The minimum of one
    // keeps a very short outline from dividing by zero.
    const auto count = std::max(1.0, std::round(total / (dash + gap)));
    const double period = total / count, on = period * dash / (dash + gap);
    // Here `at` is a distance from the piece's own start, not from the outline's. On an arc,
    // distance over radius gives the angle to add.
    auto point = [&](const Piece& piece, double at) -> gfx::Point {
        if (piece.arc) {
            const double angle = piece.start + at / r;
            return {piece.centre.x + r * std::cos(angle), piece.centre.y + r * std::sin(angle)};
        }
        const double f = piece.length > 0 ? at / piece.length : 0;
        return {piece.from.x + (piece.to.x - piece.from.x) * f,
                piece.from.y + (piece.to.y - piece.from.y) * f};
    };
    // Each dash is cut against every piece, so one that crosses a joint is drawn in parts. With w
    // = 20 and r = 10, a dash from 18 to 24 becomes a line over the last 2 of the top edge and an
    // arc of 4 / 10 = 0.4 radians.
    for (int k = 0; k < static_cast<int>(count); ++k) {
        const double from = k * period, to = from + on;
        double begin = 0;
        bool started = false;
        for (const auto& piece : pieces) {
            const double end = begin + piece.length;
            const double a = std::max(from, begin), b = std::min(to, end);
            // Skipping pieces without length also keeps a radius of 0 out of the divisions below,
            // since a corner's length is then 0.
            if (piece.length > 0 && a < b) {
                // Only the dash's first part moves the pen; later parts continue from it, so a
                // dash round a corner stays one unbroken stroke.
                if (!started) path.moveTo(point(piece, a - begin));
                started = true;
                if (piece.arc)
                    path.addArc(piece.centre, r, piece.start + (a - begin) / r, piece.start + (b - begin) / r,
                                true);
                else
                    path.lineTo(point(piece, b - begin));
            }
            begin = end;
        }
    }
    return path;
}

// A view that draws a dashed white outline along its bounds' inner edge.
std::shared_ptr<ui::View> dashedOutline(const gfx::Rect& frame, double radius, double dash, double gap,
                                        const std::string& identifier) {
    auto view = ui::make<ui::View>(frame);
    view->setBackgroundColor(gfx::Color::clear());
    view->setUserInteractionEnabled(false);
    view->setAccessibilityIdentifier(identifier);
    // A stroke straddles its path, so the path lies half a line width inside the bounds and the
    // outer edge touches them. The radius shrinks by the same amount: a requested 12 gives a path
    // radius of 11 and an outer edge of 12.
    const double inset = kGuideLineWidth / 2;
    ui::ShapeLayer line;
    line.path = dashedRoundedRect(view->bounds().insetBy(inset, inset), radius - inset, dash, gap);
    line.fillColor = std::nullopt;
    line.strokeColor = gfx::Color::white();
    line.lineWidth = kGuideLineWidth;
    view->layer().shapeLayers = {line};
    view->setNeedsDisplay();
    return view;
}

// A guide's overlay: laid on the window over the screen, it is what the back closes first.
// The back takes the overlay away and nothing else, then tells its screen (`closedByBack`),
// which ends the guide's chain: nothing the guide leads to opens.
class GuideOverlayView : public ui::View, public ui::BackHandler {
public:
    GuideOverlayView(const gfx::Rect& frame, std::function<void()> closedByBack)
        : ui::View(frame), closedByBack_(std::move(closedByBack)) {}
    std::string className() const override { return "GuideOverlayView"; }
    bool handleBack() override {
        // Removal may drop the last other owner of this view; the local reference keeps it alive
        // while closedByBack_ is still to be read.
        auto keep = shared_from_this();
        removeFromSuperview();
        // The callback is taken out of the member before it runs, so a second back on the same
        // overlay cannot run it again. The overlay is already off the window by then.
        if (auto closed = std::exchange(closedByBack_, nullptr)) closed();
        return true;
    }

private:
    std::function<void()> closedByBack_;
};

// Builds the overlay for every guide entry point, back to front: background, artwork, outline, tap
// area. Without a window nothing is shown and neither callback runs. A tap runs `action` but
// leaves the overlay in place, so `action` has to take it away; kGuideViewTag is there to find it
// by. Both tapRect and pointsAt are in window coordinates.
void addGuideOverlay(const std::string& imageName, std::weak_ptr<void> target, std::function<void()> action,
                     const std::optional<gfx::Rect>& tapRect, std::function<void()> closedByBack,
                     const std::optional<gfx::Rect>& pointsAt = std::nullopt, double dim = 0,
                     GuideMark mark = GuideMark::InArtwork) {
    auto window = ToolUntil::window();
    if (!window) return;
    const gfx::Rect screen = ui::Screen::main().bounds;
    auto overlay = ui::make<GuideOverlayView>(gfx::Rect{0, 0, screen.size.width, screen.size.height},
                                              std::move(closedByBack));
    overlay->setBackgroundColor(dim > 0 ? gfx::Color::black().withAlpha(dim) : gfx::Color::clear());
    overlay->setTag(kGuideViewTag);
    overlay->setUserInteractionEnabled(true);
    const gfx::Rect bounds = overlay->bounds();
    // The default area is centred and ends 30 above the bottom edge: on a 390 by 844 screen it is
    // x 115 to 275 and y 734 to 814.
    gfx::Rect area =
        tapRect.value_or(gfx::Rect{(bounds.size.width - 160) * 0.5, bounds.size.height - 110, 160, 80});
    // The artwork rings its tap area. Pointing at a control, the artwork and the area move
    // together until the area's centre stands on the control's centre in the window, wherever
    // the screen's width has put the control.
    gfx::Point shift{0, 0};
    // An area centred on (200, 100) and a control centred on (180, 130) give a shift of (-20, 30).
    // The full-screen artwork below starts at that same offset, which keeps its drawn mark over
    // the moved area.
    if (pointsAt) {
        shift = {pointsAt->midX() - area.midX(), pointsAt->midY() - area.midY()};
        area.origin.x += shift.x;
        area.origin.y += shift.y;
    }

    // In this mode the tap area still moves onto the item, but the bubble is placed from the frame
    // and ignores the shift. Without an item neither frame nor bubble is drawn, leaving the dimmed
    // background and the tap area at its given place.
    if (mark == GuideMark::FrameBeside) {
        // The bubble stands beside the frame, at its own size, wherever the item is.
        if (pointsAt) {
            const gfx::Rect frame = pointsAt->insetBy(-kFramePadding, -kFramePadding);
            overlay->addSubview(dashedOutline(frame, kFrameRadius, kFrameDash, kFrameGap, "guide.frame"));
            auto bubble = gfx::Image::named(imageName);
            const gfx::Size size = bubble ? bubble->size() : gfx::Size{};
            // The bubble prefers the frame's right side and is pulled left when it would pass the
            // margin. On a width of 390, a bubble 150 wide beside a frame ending at 300 would
            // start at 302, but is held at 390 - 8 - 150 = 232. The max below applies last, so for
            // a bubble too wide for the screen the left margin wins.
            const double x =
                std::min(frame.maxX() + kBubbleGap, bounds.size.width - kBubbleMargin - size.width);
            auto image = ui::make<ui::ImageView>(gfx::Rect{
                std::max(x, kBubbleMargin), frame.midY() - size.height / 2, size.width, size.height});
            image->setImage(bubble);
            image->setAccessibilityIdentifier("guide.image");
            overlay->addSubview(image);
        }
    } else {
        auto image =
            ui::make<ui::ImageView>(gfx::Rect{shift.x, shift.y, bounds.size.width, bounds.size.height});
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setImage(gfx::Image::named(imageName));
        image->setAccessibilityIdentifier("guide.image");
        // Aspect fill can draw past the view's edges when the picture and the screen differ in
        // proportion; clipping cuts that off.
        if (tapRect) image->setClipsToBounds(true);
        overlay->addSubview(image);
        if (mark == GuideMark::Ring && pointsAt) {
            // Half the ring's width as radius turns the rounded rectangle into a circle. The ring
            // may be held off the control's centre near a screen edge, while the tap area stays
            // centred on the control.
            const gfx::Rect ring = guide::ringAround(*pointsAt, bounds);
            overlay->addSubview(dashedOutline(ring, ring.size.width / 2, kRingDash, kRingGap, "guide.ring"));
        }
    }

    // The tap area goes in last so that it lies above the full-screen artwork and receives the
    // touch.
    auto tapArea = ui::make<ui::View>(area);
    tapArea->setBackgroundColor(gfx::Color::clear());
    tapArea->setAccessibilityIdentifier("guide.close");
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(std::move(target), [action = std::move(action)](ui::GestureRecognizer& g) {
        if (g.state() == ui::kGestureRecognized && action) action();
    });
    ui::addGestureRecognizer(*tapArea, tap);
    overlay->addSubview(tapArea);
    window->addSubview(overlay);
}

}  // namespace

const fnd::text::Regex& emojiNamePattern() {
    // Compiled on the first call and shared from then on. The closing bracket may be doubled and
    // the match is greedy, so "[微笑]]" is one match of five units, not four.
    static const fnd::text::Regex regex = [] {
        auto compiled =
            fnd::text::Regex::compile(R"(\[[^x00-xff]+\]{1,2})", fnd::text::RegexOptions::CaseInsensitive);
        // The pattern is a constant that ICU compiles; failing here is a build fault.
        if (!compiled) {
            VLOG_ERROR("face pattern does not compile: {}", compiled.error().message);
            std::abort();
        }
        return *compiled;
    }();
    return regex;
}

void ToolUntil::setWindowProvider(std::function<std::shared_ptr<ui::Window>()> provider) {
    seams().window = std::move(provider);
}

// An installed provider has the final word: if it returns null, the key window is not tried
// instead.
std::shared_ptr<ui::Window> ToolUntil::window() {
    if (seams().window) return seams().window();
    return ui::Application::shared().keyWindow();
}

void ToolUntil::setImagePickerFactory(
    std::function<ui::ViewControllerPtr(const ImagePickerRequest&)> factory) {
    seams().picker = std::move(factory);
}

// Only a navigation controller at the root is looked into; any other root is returned as it is,
// whatever it contains. The result is null without a window or a root, so callers check it.
ui::ViewControllerPtr ToolUntil::currentViewController() {
    auto w = window();
    if (!w) return nullptr;
    auto root = w->rootViewController();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
        if (auto visible = nav->visibleViewController()) return visible;
        return nav->topViewController();
    }
    return root;
}

void ToolUntil::showAlert(const std::optional<std::string>& title,
                          const std::optional<std::string>& message) {
    auto alert = makeAlert(title, message);
    // With no controller on screen the alert is dropped without a log entry, unlike the picker's
    // path through present().
    if (auto current = currentViewController()) current->present(alert, true);
}

void ToolUntil::showAlertIn(const std::optional<std::string>& title,
                            const std::optional<std::string>& message,
                            const ui::ViewControllerPtr& controller) {
    if (!controller) return;
    controller->present(makeAlert(title, message), true);
}

void ToolUntil::showCoverActionSheet(const std::optional<std::string>& /*title*/,
                                     const std::optional<std::string>& /*message*/,
                                     const std::weak_ptr<ImagePickerControllerDelegate>& delegate) {
    // The sheet's action holds the delegate weakly, so an open sheet does not keep the screen that
    // asked for it alive. The picker is requested only when the entry is chosen.
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction(
        ui::AlertAction{"更换主页封面图", ui::AlertActionStyle::Default,
                        [delegate](const ui::AlertAction&) { presentImagePicker(delegate, true); }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    if (auto current = currentViewController()) current->present(sheet, true);
}

void ToolUntil::presentImagePicker(std::weak_ptr<ImagePickerControllerDelegate> delegate, bool largePhoto) {
    ImagePickerRequest request;
    request.delegate = std::move(delegate);
    // photoWidth stays unset for ordinary photos, which leaves the width to the picker.
    if (largePhoto) request.photoWidth = 1500;
    if (!seams().picker) {
        VLOG_ERROR("no photo picker installed; the crop picker is not shown");
        return;
    }
    // The factory may return null to decline; then nothing is presented.
    auto picker = seams().picker(request);
    if (picker) present(picker);
}

// Puts the time in front of the password, inside the encrypted text, so the same password encrypts
// different plaintext from one second to the next. A key that does not parse or a failed
// encryption returns its own error at once. With a 256-byte key a chunk holds 245 bytes, so a
// short password makes one block, which is 344 Base64 characters.
fnd::Result<std::string> ToolUntil::encryptPassword(std::string_view text, std::string_view publicKeyPEM,
                                                    double unixSeconds) {
    VELMOR_TRY_ASSIGN(auto key, RsaPublicKey::fromPEM(publicKeyPEM));
    char seconds[32];
    // Precision zero rounds to whole seconds instead of cutting: 1234.6 and "secret" make
    // "1235|secret". The first bar is the one that ends the time, even if the password contains
    // others.
    std::snprintf(seconds, sizeof seconds, "%0.f", unixSeconds);
    std::string plaintext = std::string(seconds) + "|" + std::string(text);
    VELMOR_TRY_ASSIGN(auto blocks, key.encrypt(plaintext));
    return base64Encode(blocks);
}

// The setting is read on every call, so a newly installed key applies from the next password on.
// The detailed error goes only to the log; the caller gets one general message fit to show to the
// user.
fnd::Result<std::string> ToolUntil::encryptPassword(std::string_view text) {
    auto result = encryptPassword(text, RsaPublicKey::installedSetting(), SigningClock::unixNow());
    if (!result) {
        // Never the password itself: only why the key failed.
        VLOG_ERROR("password not encrypted: {}", result.error().message);
        return fnd::makeError("ToolUntil", 1, "密码加密失败，请稍后重试");
    }
    return result;
}

// The leading character is tested before conversion, and removing tone marks then affects the
// whole name: "ā míng" ends as "aming", while "lǐ míng" without such a start ends as "lǐmíng".
std::string ToolUntil::pinyin(std::string_view text) {
    bool plainA = text.starts_with("阿") || text.starts_with("艾");
    std::string latin = fnd::text::pinyin(text);
    if (plainA) latin = fnd::text::removingToneMarks(latin);
    std::string locale = fnd::DateSettings::current().locale;
    std::string folded = fnd::text::foldCase(latin, locale);
    std::string out;
    // Comparing single bytes is enough here, because in UTF-8 no byte of a multi-byte letter
    // equals a space.
    for (char c : folded) {
        if (c != ' ') out += c;
    }
    return fnd::text::lowercase(out, locale);
}

// Replaces the whole list on the chosen side, so a second call for that side does not add a button
// beside the first. The button takes the picture's size; without a picture it is zero by zero.
void ToolUntil::setBarButtonItem(bool left, const gfx::ImagePtr& image, std::weak_ptr<void> target,
                                 std::function<void()> action, ImageRenderingMode mode, double space,
                                 ui::NavigationItem& item) {
    gfx::Size size = image ? image->size() : gfx::Size{};
    auto button = ui::make<ui::Button>(gfx::Rect{0, 0, size.width, size.height});
    // A template picture is drawn in the bar's tint.
    button->setImageRenderingMode(
        mode == ImageRenderingMode::AlwaysTemplate   ? ui::ImageRenderingMode::AlwaysTemplate
        : mode == ImageRenderingMode::AlwaysOriginal ? ui::ImageRenderingMode::AlwaysOriginal
                                                     : ui::ImageRenderingMode::Automatic);
    button->setBackgroundImage(image);
    button->addTarget(
        std::move(target),
        [action = std::move(action)](ui::Control&) {
            if (action) action();
        },
        ui::ControlEvent::TouchUpInside);
    // The fixed space comes first in the list on either side, ahead of the button.
    ui::BarButtonItems items{ui::BarButtonItem::fixedSpace(space), ui::BarButtonItem::withCustomView(button)};
    if (left)
        item.leftBarButtonItems = std::move(items);
    else
        item.rightBarButtonItems = std::move(items);
}

void ToolUntil::showGuideOverlay(const std::string& imageName, std::weak_ptr<void> target,
                                 std::function<void()> action, std::function<void()> closedByBack) {
    addGuideOverlay(imageName, std::move(target), std::move(action), std::nullopt, std::move(closedByBack));
}

void ToolUntil::showGuideOverlayWithTarget(const std::string& imageName, std::weak_ptr<void> target,
                                           std::function<void()> action, const gfx::Rect& tapRect,
                                           std::function<void()> closedByBack) {
    addGuideOverlay(imageName, std::move(target), std::move(action), tapRect, std::move(closedByBack));
}

// tapRect is the area as the artwork shows it before any shift; with no control known, artwork and
// area stay where the artwork was drawn.
void guide::showOverlayOnControl(const std::string& imageName, std::weak_ptr<void> target,
                                 std::function<void()> action, const gfx::Rect& tapRect,
                                 const std::optional<gfx::Rect>& control, double dim,
                                 std::function<void()> closedByBack) {
    addGuideOverlay(imageName, std::move(target), std::move(action), tapRect, std::move(closedByBack),
                    control, dim);
}

// The ring is drawn only when the control's place is known; without it this shows the same overlay
// as showOverlayOnControl.
void guide::showRingedOverlayOnControl(const std::string& imageName, std::weak_ptr<void> target,
                                       std::function<void()> action, const gfx::Rect& tapRect,
                                       const std::optional<gfx::Rect>& control, double dim,
                                       std::function<void()> closedByBack) {
    addGuideOverlay(imageName, std::move(target), std::move(action), tapRect, std::move(closedByBack),
                    control, dim, GuideMark::Ring);
}

// The picture named here is a bubble shown at its own size, not full-screen artwork as in the
// other guides.
void guide::showOverlayBesideItem(const std::string& imageName, std::weak_ptr<void> target,
                                  std::function<void()> action, const gfx::Rect& tapRect,
                                  const std::optional<gfx::Rect>& item, double dim,
                                  std::function<void()> closedByBack) {
    addGuideOverlay(imageName, std::move(target), std::move(action), tapRect, std::move(closedByBack), item,
                    dim, GuideMark::FrameBeside);
}

// Returns a square around the control, moved as needed to stay on the screen. A 40 by 30 control
// has a half diagonal of 25, so the radius is 25 + 2 + 2 = 29 and the side 58. On a width of 390
// the centre may lie between 31 and 359, so a control centred at 375 gets a ring from 330 to 388.
gfx::Rect guide::ringAround(const gfx::Rect& control, const gfx::Rect& screen) {
    // The dashed line runs clear of the control's corners; its outer edge is the ring's frame.
    const double radius =
        std::hypot(control.size.width, control.size.height) / 2 + kRingClearance + kGuideLineWidth;
    auto within = [radius](double centre, double low, double high) {
        const double from = low + radius + kRingClearance, to = high - radius - kRingClearance;
        // When the ring is larger than the screen allows, the limits cross and std::clamp would be
        // undefined; the ring is centred on that axis instead.
        return from > to ? (low + high) / 2 : std::clamp(centre, from, to);
    };
    const double x = within(control.midX(), screen.minX(), screen.maxX());
    const double y = within(control.midY(), screen.minY(), screen.maxY());
    return {x - radius, y - radius, 2 * radius, 2 * radius};
}

// `rect` is in the view's own coordinates and defaults to its bounds. The result is empty when the
// view is missing or not in the window that guides are laid on, and can go straight into the guide
// functions as their optional control or item.
std::optional<gfx::Rect> guide::frameOnWindow(const std::shared_ptr<ui::View>& view,
                                              std::optional<gfx::Rect> rect) {
    auto shown = ToolUntil::window();
    if (!view || !shown || view->window() != shown) return std::nullopt;
    // Pending layout has to run first, or the conversion would use frames from before the latest
    // change.
    shown->layoutIfNeeded();
    return view->convertRectToView(rect.value_or(view->bounds()), nullptr);
}

// A node is detached as a whole and its own subnodes stay attached to it; only layout specs are
// searched further. A null element matches neither cast and is ignored.
void ToolUntil::removeAllSubnodes(const nodes::LayoutElementPtr& element) {
    if (auto node = std::dynamic_pointer_cast<nodes::DisplayNode>(element)) {
        node->removeFromSupernode();
        return;
    }
    if (auto spec = std::dynamic_pointer_cast<nodes::LayoutSpec>(element)) {
        for (const auto& child : spec->layoutChildren()) removeAllSubnodes(child);
    }
}

// Works in two passes: the first collects known faces with their ranges, the second builds a new
// text from the stretches between them and the pictures. The argument itself is changed and
// returned; blank text, or text without a known face, comes back untouched.
gfx::AttributedString& ToolUntil::emojiAttributedText(gfx::AttributedString& text, const gfx::Font& font) {
    const std::string plain = text.string();
    if (fnd::text::trimmingWhitespaceAndNewlines(plain).empty()) return text;
    // Lone surrogates become U+FFFD in `plain`, one unit for one, so the match ranges
    // index the text's own units.
    const std::u16string_view units = text.utf16();
    struct Found {
        std::size_t location;
        std::size_t length;
        const EmojiModel* face;
    };
    std::vector<Found> found;
    std::size_t removed = 0;
    for (const auto& match : emojiNamePattern().matches(plain)) {
        const auto location = static_cast<std::size_t>(match.range.location);
        const auto length = static_cast<std::size_t>(match.range.length);
        const EmojiModel* face = EmojiPackageManager::faceNamed(units.substr(location, length));
        // A bracketed name that is no known face stays in the text as typed.
        if (!face) continue;
        found.push_back({location, length, face});
        // Each picture takes one unit, so a four-unit "[微笑]" shortens the text by three. A match
        // has at least three units, so this cannot wrap below zero.
        removed += length - 1;
    }
    if (found.empty()) return text;

    // The runs keep pointers to the attributes of `text`, so it must not be modified until the
    // last stretch is copied.
    std::vector<std::pair<gfx::Range, const gfx::TextAttributes*>> runs;
    text.enumerateRuns([&](gfx::Range range, const gfx::TextAttributes& attributes) {
        runs.emplace_back(range, &attributes);
    });
    // Built front to back: replacing in place would move the whole tail once per face.
    gfx::AttributedString out;
    // A face adds a run of its own and can split the run around it in two, hence two extra runs
    // for each.
    out.reserve(units.size() - removed, runs.size() + 2 * found.size());
    std::size_t copied = 0;
    std::size_t run = 0;
    // Copies the units from `copied` up to `end`, cutting at run borders so that each stretch
    // keeps its attributes. The run index only moves forward, which works because matches come in
    // ascending order.
    auto copyUpTo = [&](std::size_t end) {
        while (copied < end) {
            while (runs[run].first.end() <= copied) ++run;
            const std::size_t stop = std::min(end, runs[run].first.end());
            out.append(units.substr(copied, stop - copied), *runs[run].second);
            copied = stop;
        }
    };
    // Long texts repeat a few faces; each picture is built once.
    std::unordered_map<const EmojiModel*, gfx::AttributedString> pictures;
    for (const auto& [location, length, face] : found) {
        auto picture = pictures.find(face);
        if (picture == pictures.end()) {
            picture = pictures.emplace(face, EmojiTextAttachment::forFace(*face, font).attributedString(font))
                          .first;
        }
        // For "a[微笑]b" this copies "a", adds the picture and sets `copied` to 5, past the name;
        // the call after the loop adds "b". Three units result, the six original ones less the
        // three removed.
        copyUpTo(location);
        out.append(picture->second);
        copied = location + length;
    }
    copyUpTo(units.size());
    // This comes last because `units` and the run pointers still refer to the old contents up to
    // here.
    text = std::move(out);
    return text;
}

// A null image comes back as null; a failed filter is logged and gives back the source.
gfx::ImagePtr ToolUntil::grayImage(const gfx::ImagePtr& image) {
    if (!image) return image;
    auto grey = image->grey();
    if (!grey) {
        VLOG_WARN("grey image failed: {}", grey.error().message);
        return image;
    }
    return *grey;
}

// Sizes below 1 are refused because the casts cut fractions off: 0.9 would become 0 pixels, and
// 100.9 becomes 100.
gfx::ImagePtr ToolUntil::scaleImage(const gfx::ImagePtr& image, gfx::Size size) {
    if (!image || size.width < 1 || size.height < 1) return image;
    auto scaled = image->scaledToPixelSize(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!scaled) {
        VLOG_WARN("scale image failed: {}", scaled.error().message);
        return image;
    }
    return *scaled;
}
