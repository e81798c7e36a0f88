// What the family timeline and a child's page do alike with their comment bar: its face button,
// the switch between the system keyboard and the shared face keyboard (whose send button sends
// for the screen that put it up), the send button's look, the refusal of the system emoji
// keyboard and of pasted system emoji, and the placeholders. Each page keeps its own order of
// these steps. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Reusable/Comment.h"
#include "foundation/SharedFrom.h"
#include "ui/TextInputViewController.h"

namespace commentbar {

// The right button as the face button and the Return key as "send"; `prefix` names the page in
// the accessibility identifiers ("<prefix>.faceButton", "<prefix>.commentText").
void setUpBar(ui::TextInputViewController& screen, const std::string& prefix);

// The first-comment hint is still to be shown.
[[nodiscard]] bool firstCommentHintDue();
// The placeholder of a reply to `comment`.
[[nodiscard]] std::string replyPlaceholder(const Comment& comment);

// With the face keyboard up, the send button looks disabled while there is nothing to send.
void showSendState(const ui::TextInputViewController& screen);

// Takes the face keyboard down when it is up: its send button stops sending for `screen`, the
// next focus brings the system keyboard, the right button shows the face icon again. Answers
// whether it was up.
bool takeFacesDown(ui::TextInputViewController& screen);

// Puts the shared face keyboard up as the text view's input view, its send button running
// `send` for `owner`; the right button shows the keyboard icon. False when there is none.
bool putFacesUp(ui::TextInputViewController& screen, std::weak_ptr<void> owner, std::function<void()> send);
// The same with the screen's own `sendCommend`, while the screen lives.
template <class Screen>
bool putFacesUp(Screen& screen) {
    std::weak_ptr<Screen> weak = fnd::weakFrom(&screen);
    return putFacesUp(screen, weak, [weak] {
        if (auto self = weak.lock()) self->sendCommend();
    });
}

// The input mode types system emoji, which comments cannot carry: flashes the refusal over
// `screen` for `seconds` and answers true.
bool refuseEmojiInput(ui::TextInputViewController& screen, const ui::TextView& textView, double seconds);
// Drops the first system emoji of the text (one that slipped through in a paste); sending
// removes any others.
void dropPastedEmoji(ui::TextView& textView);

}  // namespace commentbar
