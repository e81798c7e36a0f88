#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"

#include <algorithm>
#include <cmath>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Comment.h"
#include "Reusable/Constants.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/TimeLine/TimeLineRecordActions.h"
#include "ViewControllers/TimeLine/TimeLineScreens.h"
#include "db/Database.h"
#include "foundation/DateFormatter.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/TextMeasurer.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"
#include "ui/NavigationController.h"

namespace babynode {

bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool isWebAddress(std::string_view text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

gfx::AttributedString styledText(std::string_view text, double size, std::string_view hex,
                                 std::optional<gfx::TextAlignment> alignment) {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(size);
    attributes.foregroundColor = gfx::Color::fromHex(std::string(hex));
    if (alignment) attributes.paragraphStyle = gfx::ParagraphStyle{*alignment};
    return gfx::AttributedString(text, attributes);
}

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

int measuredLines(const gfx::AttributedString& text, double screenWidth) {
    return gfx::TextMeasurer::shared()
        .measure(text, gfx::Font::systemFont(15), {.width = screenWidth - kTextMeasureInset})
        .totalLineCount;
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

std::optional<std::int64_t> memberId() {
    const auto user = AppSession::sharedInstance().user();
    if (!user) return std::nullopt;
    return user->userId;
}

std::shared_ptr<Like> ownLike(const Feed& entry) {
    const auto me = memberId();
    if (!me) return nullptr;
    return timeline::ownLike(entry, *me);
}

std::shared_ptr<Like> newOwnLike(const std::shared_ptr<Feed>& entry) {
    const auto user = AppSession::sharedInstance().user();
    const auto& info = AppSession::sharedInstance().userInfo;
    return timeline::makeOwnLike(entry, user ? user->userId.value_or(0) : 0,
                                 user ? user->userNick.value_or("") : std::string(),
                                 info ? json::getString(*info, "AvatarUrl") : std::string());
}

LikeChange addOwnLike(const std::shared_ptr<Feed>& entry) {
    LikeChange change;
    change.added = newOwnLike(entry);
    if (auto status = timeline::applyLike(*entry, change.added); !status.ok()) {
        reportWriteFailure(status.error());
        change.added.reset();
    }
    return change;
}

LikeChange removeOwnLike(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Like>& own) {
    LikeChange change;
    change.removed = true;
    change.nick = own->userNick();
    change.avatar = own->userAvatar();
    auto database = entry->database();
    fnd::Status status = database ? database->write([&]() -> fnd::Status {
        if (auto record = entry->share()) record->setIsLike(0);
        return database->remove(own);
    })
                                  : timeline::applyUnlike(*entry, own);
    if (!status.ok()) reportWriteFailure(status.error());
    return change;
}

void undoLikeChange(const std::shared_ptr<Feed>& entry, const LikeChange& change) {
    fnd::Status status;
    if (change.removed) {
        auto like = newOwnLike(entry);
        like->setUserNick(change.nick);
        like->setUserAvatar(change.avatar);
        status = timeline::applyLike(*entry, like);
    } else if (change.added) {
        status = timeline::applyUnlike(*entry, change.added);
    }
    if (!status.ok()) VLOG_ERROR("refused like not undone: {}", status.error().message);
}

void reportWriteFailure(const fnd::Error& error) {
    VLOG_ERROR("record change not saved: {}", error.message);
    ToolUntil::showAlert(std::string(), std::string(kWriteFailed));
}

void flashUploading(const std::shared_ptr<ui::ViewController>& screen) {
    timeline::flashUploading(screen);
}

void showFailure(const APIError& error) {
    timeline::showFailure(error);
}

void openMemberPage(const std::shared_ptr<ui::ViewController>& screen, std::int64_t memberId) {
    timeline::openMemberPage(screen, memberId);
}

std::shared_ptr<Comment> commentOfLine(const std::shared_ptr<Feed>& entry, const std::string& lineName) {
    const auto index = timeline::idAfterPrefix(lineName, "comment_");
    if (!entry || !entry->share()) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= entry->comment().size()) return nullptr;
    return entry->comment().atAs<Comment>(static_cast<std::size_t>(index));
}

void offerOwnCommentRemoval(ui::ViewController& screen, std::function<void()> remove) {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction(ui::AlertAction{"删除", ui::AlertActionStyle::Destructive,
                                     [remove = std::move(remove)](const ui::AlertAction&) { remove(); }});
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    screen.present(sheet, true);
}

void removeOwnComment(const std::shared_ptr<Feed>& entry, const std::shared_ptr<Comment>& comment,
                      std::function<void(std::optional<std::size_t>)> removed) {
    if (!entry || !comment) return;
    auto record = entry->share();
    json::Value params{
        {"itemid", record ? record->shareId() : 0}, {"type", 1}, {"commentid", comment->commentId()}};
    API::Common::Comment::remove(params)
        ->withHUD(std::nullopt)
        ->perform(
            [entry, comment, removed = std::move(removed)](const ApiResult&) {
                auto line = timeline::removeComment(*entry, comment);
                if (!line.ok()) {
                    reportWriteFailure(line.error());
                    return;
                }
                if (removed) removed(line.value());
            },
            [](const APIError& error) { showFailure(error); });
}

}  // namespace babynode
