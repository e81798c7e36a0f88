/*
 * Equips a screen's comment bar and swaps its text view between the keyboard and one shared face
 * panel. putFacesUp and takeFacesDown are counterparts, and whether the panel is up is read from
 * the text view's inputView, not from a flag. Other functions refuse or strip emoji and keep the
 * send picture in step with the text.
 */
#include "ViewControllers/TimeLine/CommentBar.h"

#include "AppDelegate.h"
#include "Reusable/Base/FaceInputView.h"
#include "Reusable/Constants.h"
#include "foundation/Text.h"
#include "graphics/AttributedString.h"
#include "ui/Hud.h"

namespace commentbar {

namespace {

bool blankText(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

void showSendState(ui::Button& send, const ui::TextView& textView) {
    send.setImage(gfx::Image::named(blankText(textView.text()) ? "right03" : "right04"),
                  ui::ControlState::Normal);
}

}  // namespace

void setUpBar(ui::TextInputViewController& screen, const std::string& prefix) {
    auto right = screen.rightButton();
    right->setTitle(std::string(), ui::ControlState::Normal);
    right->setImage(gfx::Image::named("expression"), ui::ControlState::Normal);
    right->setAccessibilityIdentifier(prefix + ".faceButton");
    screen.textView()->setAccessibilityIdentifier(prefix + ".commentText");
    screen.textView()->returnKeyType = ui::ReturnKeyType::Send;
}

bool firstCommentHintDue() {
    auto app = AppDelegate::shared();
    return app && app->isFristShowCommentTypeView();
}

std::string replyPlaceholder(const Comment& comment) {
    return "回复 " + comment.userNick() + ":";
}

void showSendState(const ui::TextInputViewController& screen) {
    auto face = FaceInputView::sharedInstance();
    // The panel is shared, so its button is redrawn only while the panel serves this screen's text
    // view.
    if (face && screen.textView()->inputView() == face) {
        if (auto send = face->sendBtn.lock()) showSendState(*send, *screen.textView());
    }
}

bool takeFacesDown(ui::TextInputViewController& screen) {
    auto face = FaceInputView::sharedInstance();
    auto tv = screen.textView();
    if (!face || tv->inputView() != face) return false;
    // The send action goes with the panel; left in place, it could still fire when another screen
    // shows the shared panel.
    if (auto send = face->sendBtn.lock())
        send->removeTarget(screen.shared_from_this(), ui::ControlEvent::TouchUpInside);
    tv->setInputView(nullptr);
    screen.rightButton()->setImage(gfx::Image::named("expression"), ui::ControlState::Normal);
    return true;
}

bool putFacesUp(ui::TextInputViewController& screen, std::weak_ptr<void> owner, std::function<void()> send) {
    auto face = FaceInputView::sharedInstance();
    if (!face) return false;
    auto tv = screen.textView();
    if (auto button = face->sendBtn.lock()) {
        // takeFacesDown removes the target by the screen, so `owner` has to be that screen.
        button->addTarget(
            std::move(owner), [send = std::move(send)](ui::Control&) { send(); },
            ui::ControlEvent::TouchUpInside);
        showSendState(*button, *tv);
    }
    face->textInput = tv;
    auto frame = face->frame();
    // Example: with grid cells 50 wide the panel is 4 * 50 + 40 = 240 high.
    frame.size.height = 4 * gridCellWidth() + 40;
    face->setFrame(frame);
    tv->setInputView(face);
    screen.rightButton()->setImage(gfx::Image::named("keyboard"), ui::ControlState::Normal);
    return true;
}

bool refuseEmojiInput(ui::TextInputViewController& screen, const ui::TextView& textView, double seconds) {
    const auto mode = textView.textInputMode();
    // Input is let through only when the mode names a language other than "emoji"; no mode or no
    // language is refused like emoji.
    if (mode && mode->primaryLanguage && *mode->primaryLanguage != "emoji") return false;
    ui::Hud::flash(screen.view(), "不支持输入Emoji表情符号", seconds);
    return true;
}

void dropPastedEmoji(ui::TextView& textView) {
    auto text = textView.attributedText();
    // Counted in UTF-16 units, the measure used for the deletion. In "a😀b" the emoji starts at 1
    // and spans 2 units, so {1, 2} is deleted and "ab" stays.
    std::size_t at = 0;
    for (const auto& cluster : fnd::text::graphemes(text.string())) {
        const std::size_t units = gfx::utf8ToUtf16(cluster).size();
        if (fnd::text::isEmoji(cluster)) {
            text.deleteCharacters({at, units});
            textView.setAttributedText(std::move(text));
            // One emoji is removed per call; returning here also keeps `text` from being used
            // after it was moved.
            return;
        }
        at += units;
    }
}

}  // namespace commentbar
