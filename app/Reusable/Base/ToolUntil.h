// Class-level helpers that screens everywhere call: the one path for alerts, the
// cover sheet and the single-photo crop picker, the controller on screen, the
// password wire form, pinyin for contact names, bar buttons and guide overlays,
// face pictures in text and two image operations. No state of its own except the
// seams that the app shell and the photo picker install. Main thread, except the
// pure operations (encryptPassword, pinyin, grayImage, scaleImage), which any
// thread may call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Result.h"
#include "foundation/Text.h"
#include "graphics/AttributedString.h"
#include "graphics/Image.h"
#include "nodes/Layout.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

class ImagePickerControllerDelegate;

// What the single-photo crop picker is asked for; the photo picker builds the screen.
struct ImagePickerRequest {
    int maxImagesCount = 1;  // 1: single-photo crop mode
    bool allowPickingOriginalPhoto = false;
    bool allowPickingVideo = false;
    bool allowCrop = true;
    bool shouldFixOrientation = true;  // on the shared photo manager
    std::optional<double> photoWidth;  // 1500 for covers; else the picker's default
    std::weak_ptr<ImagePickerControllerDelegate> delegate;
};

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

inline constexpr std::int64_t kGuideViewTag = 10010;

class ToolUntil {
public:
    ToolUntil() = delete;

    // Alerts with one "确定"; an absent title or message is the empty text.
    static void showAlert(const std::optional<std::string>& title, const std::optional<std::string>& message);
    // The sheet "更换主页封面图" / "取消"; the title and message are not shown.
    static void showCoverActionSheet(const std::optional<std::string>& title,
                                     const std::optional<std::string>& message,
                                     const std::weak_ptr<ImagePickerControllerDelegate>& delegate);
    static void showAlertIn(const std::optional<std::string>& title,
                            const std::optional<std::string>& message,
                            const ui::ViewControllerPtr& controller);
    static void presentImagePicker(std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                   bool largePhoto = false);
    // The window's root, or its visible (else top) controller when it is a navigation controller.
    static ui::ViewControllerPtr currentViewController();

    // "<unix seconds>|<text>" encrypted with the server's key, in Base64. Fails, and
    // nothing must be sent, when the key setting cannot be loaded.
    [[nodiscard]] static fnd::Result<std::string> encryptPassword(std::string_view text);
    // The same with a given key and time (the pure rule).
    [[nodiscard]] static fnd::Result<std::string> encryptPassword(std::string_view text,
                                                                  std::string_view publicKeyPEM,
                                                                  double unixSeconds);
    // Lower-case Latin letters without spaces; tone marks stay except after a leading "阿" or "艾".
    static std::string pinyin(std::string_view text);

    static void setBarButtonItem(bool left, const gfx::ImagePtr& image, std::weak_ptr<void> target,
                                 std::function<void()> action, ImageRenderingMode mode, double space,
                                 ui::NavigationItem& item);
    // A guide overlay on the window (tag kGuideViewTag): `action` runs on a tap of its close
    // area ("guide.close"). The back (Escape, a back gesture) closes the overlay, and only it,
    // then runs `closedByBack`, where the screen ends the guide's chain.
    static void showGuideOverlay(const std::string& imageName, std::weak_ptr<void> target,
                                 std::function<void()> action, std::function<void()> closedByBack = nullptr);
    static void showGuideOverlayWithTarget(const std::string& imageName, std::weak_ptr<void> target,
                                           std::function<void()> action, const gfx::Rect& tapRect,
                                           std::function<void()> closedByBack = nullptr);

    // Detaches every display node reachable through nested layout specs from its supernode.
    static void removeAllSubnodes(const nodes::LayoutElementPtr& element);

    // Bracketed names of known faces become tagged face pictures, last match first.
    static gfx::AttributedString& emojiAttributedText(gfx::AttributedString& text, const gfx::Font& font);
    // The "noir" look; the source itself when it cannot be filtered (callers expect an image).
    static gfx::ImagePtr grayImage(const gfx::ImagePtr& image);
    // Stretched into exactly `size` points at scale 1; the source for an empty size.
    static gfx::ImagePtr scaleImage(const gfx::ImagePtr& image, gfx::Size size);

    // --- seams -----------------------------------------------------------------
    // The application window (the app delegate's); the key window until installed.
    static void setWindowProvider(std::function<std::shared_ptr<ui::Window>()> provider);
    static std::shared_ptr<ui::Window> window();
    // Builds the crop picker screen (installed by the photo picker); without one the
    // picker call logs and shows nothing.
    static void setImagePickerFactory(
        std::function<ui::ViewControllerPtr(const ImagePickerRequest&)> factory);
};

// The face pattern, as written: "\[[^x00-xff]+\]{1,2}", case-insensitive.
const fnd::text::Regex& emojiNamePattern();
