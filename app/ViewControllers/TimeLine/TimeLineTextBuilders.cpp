/*
 * Turns a feed record's plain strings into attributed texts: font and colour come from a base
 * attribute set, then ranges get a link value or a grey tint. Ranges are counted in UTF-16 units
 * while the inputs are UTF-8, so lengths are taken after conversion. linkValueAt is the way back:
 * it reads at a character index the value that addLink or likerText stored under the link
 * attribute.
 */
#include "ViewControllers/TimeLine/TimeLineTextBuilders.h"

#include <algorithm>

#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/ShownText.h"

namespace timeline {
namespace {

gfx::Color linkColour() {
    return gfx::Color::fromHex(kLinkColourHex);
}

// Byte length would misplace a range: "删" is 3 bytes in UTF-8 but 1 unit here.
std::size_t units(std::string_view utf8) {
    return gfx::utf8ToUtf16(utf8).size();
}

void addLink(gfx::AttributedString& text, gfx::Range range, const std::string& value) {
    gfx::TextAttributes colour;
    colour.foregroundColor = linkColour();
    text.addAttributes(range, colour);
    text.addCustomAttribute(range, gfx::kLinkAttributeName, value);
}

// An empty string counts as blank too, since all_of holds on an empty range. Bytes of multi-byte
// characters are above 0x7F and so don't match.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

gfx::AttributedString descriptionText(const std::string& text, const std::vector<std::string>& tagNames) {
    std::u16string built = gfx::utf8ToUtf16(text);
    std::vector<gfx::Range> tagRanges;
    for (const auto& name : tagNames) {
        const std::u16string run = gfx::utf8ToUtf16(" #" + name + "#");
        built += run;
        // The first occurrence: a text that already holds the run greys its own copy.
        const auto at = built.find(run);
        // With text "Hi" and tag "a" the run " #a#" is found at 2 with length 4, and the
        // keep-together range becomes {3, 3}. Later runs are appended at the end, so ranges
        // already stored stay valid.
        tagRanges.push_back({at, run.size()});
    }
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(15);
    gfx::AttributedString result(gfx::utf16ToUtf8(built), base);
    gfx::TextAttributes grey;
    grey.foregroundColor = gfx::Color::gray();
    // A tag wraps whole: the line may break before it (at its leading space), never inside it.
    for (const auto& r : tagRanges) {
        result.addAttributes(r, grey);
        result.addCustomAttribute({r.location + 1, r.length - 1}, gfx::kKeepTogetherAttributeName, true);
    }
    return result;
}

gfx::AttributedString timeLineText(const std::string& time, bool ownRecord) {
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(14);
    base.foregroundColor = gfx::Color::lightGray();
    if (!ownRecord) return gfx::AttributedString(time, base);
    const std::string text = time.empty() ? std::string("删除 ") : time + "  删除 ";
    gfx::AttributedString result(text, base);
    // The link spans both characters and the trailing space, 3 units. With time "10:00" it starts
    // at 7, after five characters and two spaces.
    const auto at = gfx::utf8ToUtf16(text).find(u"删除 ");
    addLink(result, {at, 3}, "delete");
    return result;
}

gfx::AttributedString allButtonText(const std::string& label) {
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(15);
    gfx::AttributedString result(label, base);
    addLink(result, {0, result.length()}, "ALL");
    return result;
}

gfx::AttributedString likerText(const std::vector<LikerName>& likes, gfx::ImagePtr heart) {
    if (likes.empty()) return {};
    gfx::TextAttachment attachment;
    attachment.image = heart;
    if (heart) attachment.bounds = {0, 0, heart->size().width, heart->size().height};
    // The heart, a space, then the names joined by commas, each name a link of its own.
    gfx::AttributedString result = gfx::AttributedString::withAttachment(std::move(attachment));
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(15);
    base.foregroundColor = linkColour();
    result.append(u" ", base);
    gfx::TextAttributes linked = base;
    for (std::size_t i = 0; i < likes.size(); ++i) {
        if (i > 0) result.append(u",", base);
        // One attribute set serves all names: the value is replaced before each append, while the
        // commas use base and so carry no link.
        linked.custom.insert_or_assign(std::string(gfx::kLinkAttributeName),
                                       "Like_" + std::to_string(likes[i].userId));
        result.append(gfx::utf8ToUtf16(likes[i].nick), linked);
    }
    return result;
}

// A blank nick falls back to the user's id, so the link has visible text to sit on.
gfx::AttributedString commentText(const CommentLine& comment) {
    const std::string author = blank(comment.userNick) ? std::to_string(comment.userId) : comment.userNick;
    const std::string replied =
        blank(comment.replyUserNick) ? std::to_string(comment.replyUserId) : comment.replyUserNick;
    const std::string reply = comment.replyUserId != 0 ? "回复" + replied : std::string();
    gfx::TextAttributes base;
    base.font = gfx::Font::systemFont(15);
    base.paragraphStyle = gfx::ParagraphStyle{gfx::TextAlignment::Left, 0, gfx::LineBreakMode::CharWrapping};
    gfx::AttributedString result(author + reply + ":" + comment.content, base);
    const std::size_t authorUnits = units(author);
    addLink(result, {0, authorUnits}, "User_" + std::to_string(comment.userId));
    if (comment.replyUserId > 0) {
        // The 2 skips "回复". For "Tom回复Ann:hi" the author's link is {0, 3} and the replied member's
        // {5, 3}.
        addLink(result, {authorUnits + 2, units(replied)}, "User_" + std::to_string(comment.replyUserId));
    }
    return result;
}

// An index past the end, a run without a link and a value that isn't text all give nullopt.
std::optional<std::string> linkValueAt(const gfx::AttributedString& text, std::size_t index) {
    if (index >= text.length()) return std::nullopt;
    const auto* value = text.attributesAt(index).customValue(gfx::kLinkAttributeName);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace timeline
