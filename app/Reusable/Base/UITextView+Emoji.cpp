/*
 * Puts a chosen face into a text view and reads the content back as plain text. Insertion edits a
 * copy of the attributed text, sets it whole, moves the caret, and then announces the change
 * itself through the notification and the delegate.
 */
#include "Reusable/Base/EmojiTextAttachment.h"
#include "Reusable/Base/NSAttributedString+Emoji.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "foundation/NotificationCenter.h"

std::string emojiText(const ui::TextView& textView) {
    return getPlainString(textView.attributedText());
}

void insertEmoji(ui::TextView& textView, const EmojiModel& face) {
    if (face.deleteBtn) {
        textView.deleteBackward();
        return;
    }
    if (face.emoji) textView.insertText(*face.emoji);
    if (!face.pngImage) return;

    gfx::AttributedString picture =
        EmojiTextAttachment::forFace(face, textView.font()).attributedString(textView.font());
    gfx::AttributedString copy = textView.attributedText();
    gfx::Range selection = textView.selectedRange();
    // A selection reaching past the text is cut to fit: with 5 characters, {9, 2} becomes {5, 0}
    // and {4, 3} becomes {4, 1}.
    if (selection.location > copy.length()) selection = {copy.length(), 0};
    if (selection.end() > copy.length()) selection.length = copy.length() - selection.location;
    copy.replaceCharacters(selection, picture);
    textView.setAttributedText(std::move(copy));
    // Replacing the whole text moves the caret to the end here; put it behind the face.
    textView.setSelectedRange({selection.location + 1, 0});

    auto self = textView.shared_from_this();
    fnd::NotificationCenter::defaultCenter().post(ui::kTextViewTextDidChangeNotification, self);
    if (auto delegate = textView.delegate().lock()) delegate->textViewDidChange(textView);
}
