#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"

#include <algorithm>
#include <cmath>

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "foundation/DateFormatter.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/TextMeasurer.h"

namespace babynode {

gfx::AttributedString iconText(const std::string& image, std::string_view gap, std::string_view text) {
    // The icon stands in for the first five characters of "icon_" + gap + text.
    auto result = styledText(std::string("icon_").append(gap).append(text), 10, "999999");
    gfx::TextAttachment attachment;
    attachment.image = gfx::Image::named(image);
    attachment.bounds = {0, -2, 12, 12};
    result.replaceCharacters({0, 5}, gfx::AttributedString::withAttachment(attachment));
    return result;
}

gfx::AttributedString recordText(std::string_view title) {
    auto text = styledText(title, 15, color333333);
    ToolUntil::emojiAttributedText(text, gfx::Font::systemFont(15));
    return text;
}

gfx::AttributedString allButtonText(std::string_view title) {
    auto text = styledText(title, 15, kDetailLinkHex);
    text.addCustomAttribute({0, text.length()}, gfx::kLinkAttributeName, "ALL");
    return text;
}

std::shared_ptr<nodes::TextNode> makeDescLabel() {
    auto label = nodes::TextNode::make();
    label->setName("descLabel");
    label->setTruncationMode(gfx::LineBreakMode::WordWrapping);
    label->style().flexShrink = 1;
    return label;
}

std::shared_ptr<nodes::TextNode> makeAllButton() {
    auto button = nodes::TextNode::make();
    button->setName("allBtn");
    button->setAttributedText(allButtonText(kAllTitle));
    button->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    button->setUserInteractionEnabled(true);
    return button;
}

std::vector<std::string> tagNames(const Share& record) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < record.tags().size(); ++i) {
        if (auto tag = record.tagAt(i)) names.push_back(tag->tagName());
    }
    return names;
}

bool exceedsCollapsedLines(const gfx::AttributedString& text, double screenWidth, int linesNearby) {
    auto& measurer = gfx::TextMeasurer::shared();
    const gfx::Font font = gfx::Font::systemFont(15);
    const gfx::TextLayoutOptions options{.width = screenWidth - kTextMeasureInset};
    const std::size_t units = text.length();
    // A head of a text never needs more lines than the whole of it: lines break the same way up
    // to where the head ends. So a head found over the limit answers for the whole text.
    if (linesNearby > kCollapsedLines + 2) {
        std::size_t head =
            units * static_cast<std::size_t>(kCollapsedLines + 2) / static_cast<std::size_t>(linesNearby);
        const auto& u16 = text.utf16();
        if (head > 0 && head < units && u16[head - 1] >= 0xD800 && u16[head - 1] <= 0xDBFF) ++head;
        if (head > 0 && head < units &&
            measurer.measure(text.attributedSubstring({0, head}), font, options).totalLineCount >
                kCollapsedLines)
            return true;
    }
    return measurer.measure(text, font, options).totalLineCount > kCollapsedLines;
}

DayTexts dayTexts(std::string_view date) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const auto at = date.find('-', from);
        parts.emplace_back(
            date.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    // Building an ICU formatter costs far more than a parse, and every row of a long page asks
    // for its day; rows may be measured off the main thread, so each thread keeps its own (it
    // still follows a change of the device time zone, see fnd::DateSettings).
    thread_local const fnd::DateFormatter formatter("yyyy-MM-dd");
    const auto parsed = formatter.parse(date);
    // A day the server wrote otherwise names no day: nothing is shown rather than a wrong one.
    if (!parsed || parts.size() < 3) return {};
    if (fnd::Calendar::isToday(*parsed)) return {"今天", ""};
    if (fnd::Calendar::isYesterday(*parsed)) return {"昨天", ""};
    return {parts[2], parts[0] + "." + parts[1]};
}

double gridSide(double screenWidth) {
    return (screenWidth - 59) / 3;
}

double singlePhotoHeight(double size300Height) {
    if (!std::isfinite(size300Height) || size300Height <= 0) return 0;
    return std::min(size300Height, 600.0) * 0.5;
}

std::vector<std::vector<std::size_t>> photoRows(std::size_t count) {
    std::vector<std::vector<std::size_t>> rows;
    const std::size_t perRow = count == 4 ? 2 : 3;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % perRow == 0) rows.emplace_back();
        rows.back().push_back(i);
    }
    return rows;
}

}  // namespace babynode
