/*
 * Draws the rows of a ranking list from JSON, and the single row shown when the list is empty. For
 * a ranking row, setInfo reads the keys in one pass, sets the tops, visibility, texts and
 * pictures, and ends in placeSubviews, which also runs from layoutSubviews. Much of the work is
 * skipped when a reused cell already shows the right thing: the tops, the measured name and the
 * last placement are remembered and compared first. The empty row has fixed content and passes its
 * button taps to the screen. Both cells are built in code and registered under their class names,
 * which must happen before a table asks for them.
 */
#include "ViewControllers/Ranking/HappinessRankingCell.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "Reusable/Constants.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "foundation/NumberFormat.h"
#include "graphics/TextMeasurer.h"
#include "ui/Button.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "webimage/ImageCache.h"
#include "webimage/ImageView+WebCache.h"
#include "webimage/WebImageManager.h"

namespace {

constexpr const char* kAvatarPlaceholder = "header70x70";

// Bundle lookups cost a lock and a map search; a reused cell mostly shows the same picture again.
void showNamed(ui::ImageView& view, const std::string& name) {
    // The name alone is not enough: a view that has the name but no picture is set again.
    if (view.imageName() != name || !view.image()) view.setImageNamed(name);
}

// Unlike a weak outlet, this shares ownership of the view. A null view or one of another type
// clears the outlet and returns false.
template <typename T>
bool connectAs(std::shared_ptr<T>& outlet, const std::shared_ptr<ui::View>& view) {
    outlet = std::dynamic_pointer_cast<T>(view);
    return outlet != nullptr;
}

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, double size, const char* colour) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::fromHex(colour));
    return label;
}

// A picture already in the cache is shown at once, without the placeholder flashing up in between;
// anything else goes through the loader.
void setAvatar(const std::shared_ptr<ui::ImageView>& view, const std::string& address) {
    if (!view) return;
    const std::string key = ui::WebImageManager::shared()->cacheKeyForURL(address);
    // An empty address is never looked up in the cache and goes on to the placeholder call below.
    if (auto cached = address.empty() ? nullptr : ui::ImageCache::shared()->imageFromCache(key)) {
        // A load started for this cell's last row must not replace the cached picture.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(cached);
        return;
    }
    ui::setImageWithURL(view, address, gfx::Image::named(kAvatarPlaceholder));
}

// The keys a ranking row is drawn from. Rows are redrawn on every scrolled row: one walk over
// the row's members finds them all, where a lookup per key would search the row's tree each time.
struct RankingRowKeys {
    // Each pointer refers into the row it was read from and is good only while that row lives
    // unchanged. Null means the key is absent; a key holding a JSON null still gives a non-null
    // pointer.
    const json::Value* isMyBaby = nullptr;
    const json::Value* index = nullptr;
    const json::Value* rank = nullptr;
    const json::Value* avatarUrl = nullptr;
    const json::Value* gender = nullptr;
    const json::Value* babyName = nullptr;
    const json::Value* happinessNum = nullptr;
    const json::Value* percent = nullptr;
    const json::Value* needShowBottomView = nullptr;
};

// Unknown members are passed over. A row {"Rank": 2, "BabyName": "A"} sets just `rank` and
// `babyName` and leaves the other pointers null.
RankingRowKeys readRankingRow(const json::Value& row) {
    using Slot = const json::Value* RankingRowKeys::*;
    // Each key is paired with the member that receives it, so a new key needs a field and an entry
    // here. Names match by exact case: "Rank" is found, "rank" is not.
    static constexpr std::pair<std::string_view, Slot> kKeys[] = {
        {"isMyBaby", &RankingRowKeys::isMyBaby},
        {"index", &RankingRowKeys::index},
        {"Rank", &RankingRowKeys::rank},
        {"AvatarUrl", &RankingRowKeys::avatarUrl},
        {"Gender", &RankingRowKeys::gender},
        {"BabyName", &RankingRowKeys::babyName},
        {"HappinessNum", &RankingRowKeys::happinessNum},
        {"Percent", &RankingRowKeys::percent},
        {"needShowBottomView", &RankingRowKeys::needShowBottomView},
    };
    RankingRowKeys keys;
    // A row that is not an object counts as having no keys, and is then drawn as a ranked child
    // with empty texts.
    if (!row.is_object()) return keys;
    for (const auto& [key, value] : row.get_ref<const json::Value::object_t&>()) {
        for (const auto& [name, slot] : kKeys) {
            if (key == name) {
                keys.*slot = &value;
                break;
            }
        }
    }
    return keys;
}

// A member as text, read leniently; none reads as "".
std::string text(const json::Value* value) {
    return value ? json::getString(*value) : std::string();
}

// Whether a member reads as `wanted`, without copying a member that is text already.
bool readsAs(const json::Value* value, std::string_view wanted) {
    if (value && value->is_string()) return value->get_ref<const std::string&>() == wanted;
    // A missing member reads as "", so it matches only when `wanted` is empty.
    return text(value) == wanted;
}

}  // namespace

// Gives nothing when the text is no whole number. Callers compare the result straight with 0 or 1,
// and an empty optional equals neither, so unreadable input never passes for zero.
std::optional<std::int64_t> rankingWholeNumber(const json::Value& value) {
    // Numbers that fit are whole already; every other value is judged by its text.
    if (value.is_number_integer() &&
        (!value.is_number_unsigned() ||
         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        return value.get<std::int64_t>();
    // An unsigned number above the signed maximum also arrives here: 9223372036854775808 would
    // turn negative if it were read directly as a signed value.
    const std::string text = json::getString(value);
    if (!fnd::num::isPureInteger(text)) return std::nullopt;
    return fnd::num::parseInt64(text);
}

// --- HappinessRankingCell ------------------------------------------------------------

double HappinessRankingCell::userNameLabelTopConstraint() const {
    // Reads the constant on the view, not the held copy; setTop writes both. The fallback is the
    // top used for a ranked child, as in the three getters below.
    return constraintConstant(kUserNameLabelTopConstraint).value_or(27);
}
double HappinessRankingCell::genderImageViewTopConstraint() const {
    return constraintConstant(kGenderImageViewTopConstraint).value_or(30);
}
double HappinessRankingCell::happinesNumLabelTopConstraint() const {
    return constraintConstant(kHappinesNumLabelTopConstraint).value_or(27);
}
double HappinessRankingCell::percentageLabelTopConstraint() const {
    return constraintConstant(kPercentageLabelTopConstraint).value_or(27);
}

// Sets what stays the same for every row, so setInfo need not repeat it.
void HappinessRankingCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    if (auto num = happinesNumLabel()) num->setAdjustsFontSizeToFitWidth(true);
    // The content is slightly see-through and the cell behind it is clear, so what lies under the
    // table shows faintly.
    contentView()->setBackgroundColor(ui::Color::fromHex("ffffff", 0.96));
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto band = bottomView()) band->setAlpha(0.96);
    if (auto avatar = userAvaterImagView()) {
        // Clips the picture to the corner radius of 22 the builder sets, half of the 44-point
        // avatar.
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
}

void HappinessRankingCell::setTop(Top top, const char* name, double value) {
    auto& held = tops_[static_cast<std::size_t>(top)];
    // Before the first row the held value is NaN, which equals nothing, so the first call always
    // writes the constant.
    if (held == value) return;
    held = value;
    setConstraintConstant(name, value);
}

double HappinessRankingCell::top(Top top, double fallback) const {
    const double held = tops_[static_cast<std::size_t>(top)];
    // NaN marks a top that was never set; a layout before the first row then uses the caller's
    // fallback.
    return std::isnan(held) ? fallback : held;
}

// The tops have to be set before placeSubviews at the end, which reads them to build the frames.
void HappinessRankingCell::setInfo() {
    const auto& row = info();
    // Without a row the cell is left exactly as it was.
    if (!row) return;
    const RankingRowKeys keys = readRankingRow(*row);
    // Cells are refilled on every scrolled row: each outlet is locked once, and views are
    // touched only where they change.
    auto show = [](const auto& view, bool visible) {
        // isHidden() equal to `visible` means the view is in the wrong state: hidden but wanted,
        // or shown but not wanted.
        if (view && view->isHidden() == visible) view->setHidden(!visible);
    };
    auto whole = [](const json::Value* value) { return value ? rankingWholeNumber(*value) : std::nullopt; };
    // Static, so the hex text is parsed on the first call and not again for each row.
    static const ui::Color kPlaceColour = ui::Color::fromHex(color333333);
    static const ui::Color kAvatarBackground = ui::Color::white(1, 0.65);

    const auto& leftLabel = leftRankLabel_;
    const auto& medalView = rankImageView_;
    const auto& placeLabel = rankLabel_;
    const std::string rank = text(keys.rank);
    // The number and percentage share one top, 27 unless the captions need the space above them.
    double numberTop = 27;
    bool captions = false;
    if (readsAs(keys.isMyBaby, "1")) {
        // Raises the name from 27 to 15, so it ends at 31 and leaves room for the place label,
        // which the builder puts at 38.
        setTop(Top::UserName, kUserNameLabelTopConstraint, 15);
        setTop(Top::GenderImage, kGenderImageViewTopConstraint, 18);
        // Only the own child with index 0 gets the captions. They take 15 to 29, so the numbers
        // below move down to 37.
        if (whole(keys.index) == 0) {
            captions = true;
            numberTop = 37;
        }
        show(leftLabel, false);
        show(medalView, false);
        show(placeLabel, true);
        // Place 3 reads "第3名".
        if (placeLabel) placeLabel->setText("第" + rank + "名");
    } else {
        setTop(Top::UserName, kUserNameLabelTopConstraint, 27);
        setTop(Top::GenderImage, kGenderImageViewTopConstraint, 30);
        show(placeLabel, false);
        show(leftLabel, true);
        if (leftLabel) leftLabel->setText(rank);
        const auto place = whole(keys.rank);
        // A place that is missing or no whole number gets no medal, just like place 4 and beyond;
        // its text is still shown as it came.
        const bool medal = place && *place >= 1 && *place <= 3;
        show(medalView, medal);
        if (medal) {
            // Place 2 shows "list_2", with the digit in white on top of the medal.
            if (medalView) showNamed(*medalView, "list_" + std::to_string(*place));
            if (leftLabel) leftLabel->setTextColor(ui::Color::white());
        } else if (leftLabel) {
            // Needed on a reused cell, where the digit may still be white from a medal row.
            leftLabel->setTextColor(kPlaceColour);
        }
    }
    setTop(Top::HappinesNumLabel, kHappinesNumLabelTopConstraint, numberTop);
    setTop(Top::PercentageLabel, kPercentageLabelTopConstraint, numberTop);
    show(happinessStaticLabel_, captions);
    show(activeStaticLabel_, captions);

    if (const auto& avatar = userAvaterImagView_) {
        if (avatar->backgroundColor() != kAvatarBackground) avatar->setBackgroundColor(kAvatarBackground);
        if (!avatar->clipsToBounds()) avatar->setClipsToBounds(true);
        // `address` refers either to the row's own string or to this local, so no text is copied
        // in the usual case. The local has to be declared outside the expression to outlive it.
        std::string converted;
        const std::string& address = keys.avatarUrl && keys.avatarUrl->is_string()
                                         ? keys.avatarUrl->get_ref<const std::string&>()
                                         : (converted = text(keys.avatarUrl));
        setAvatar(avatar, address);
    }

    if (const auto& gender = genderImageView_) {
        const auto kind = whole(keys.gender);
        // 0 is drawn as a girl and 1 as a boy. Any other value, or none, hides the icon.
        const bool known = kind == 0 || kind == 1;
        show(gender, known);
        if (known) {
            // The two pictures are looked up in the bundle once per cell, not once per row.
            const bool boy = *kind == 1;
            const char* name = boy ? "boy" : "girl";
            auto& picture = genderPictures_[boy ? 1 : 0];
            // A lookup that gave no picture is not remembered as failed: it is tried again on the
            // next row of that gender.
            if (!picture) picture = gfx::Image::named(name);
            // The held picture is used only if it carries the expected name; otherwise the view is
            // set by name.
            if (picture && picture->name() == name) {
                // Compares pointers, so a row of the same gender as the last one leaves the view
                // alone.
                if (gender->image() != picture) gender->setImage(picture);
            } else {
                showNamed(*gender, name);
            }
        }
    }

    // A missing name sets "", which clears the name of the row shown before.
    if (const auto& name = userNameLabel_) name->setText(text(keys.babyName));

    if (const auto& num = happinesNumLabel_) {
        // Only a value that reads as zero hides the number. A missing one is not zero: the label
        // stays visible with an empty text.
        const bool zero = whole(keys.happinessNum) == 0;
        show(num, !zero);
        if (!zero) num->setText(text(keys.happinessNum));
    }

    if (const auto& percent = percentageLabel_) {
        std::string value = text(keys.percent);
        // Compared as text, so "0%" is hidden while "0.0%" is shown.
        const bool zero = value == "0%";
        show(percent, !zero);
        if (!zero) percent->setText(std::move(value));
    }

    // The key's presence counts, not its value: even false shows the band. Keep this in step with
    // rowHeightForObject, which makes room for it.
    show(bottomView_, keys.needShowBottomView != nullptr);
    // Placed now rather than in a layout pass: a scrolled-in row would otherwise mark the cell
    // and the table for a walk of their subviews. A later change of the cell's size lays it out.
    placeSubviews();
}

double HappinessRankingCell::rowHeightForObject(ui::TableView& /*tableView*/, const json::Value& object) {
    // The difference, 78 - 68.5 = 9.5, is the height of the band.
    return json::member(object, "needShowBottomView") ? kHeightWithBottomView : kHeight;
}

// The names are the ones buildRankingCell connects. A known name with the wrong kind of view
// returns false without asking the base class.
bool HappinessRankingCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "rankImageView") return connectAs(rankImageView_, view);
    if (name == "leftRankLabel") return connectAs(leftRankLabel_, view);
    if (name == "userAvaterImagView") return connectAs(userAvaterImagView_, view);
    if (name == "genderImageView") return connectAs(genderImageView_, view);
    if (name == "userNameLabel") return connectAs(userNameLabel_, view);
    if (name == "rankLabel") return connectAs(rankLabel_, view);
    if (name == "happinesNumLabel") return connectAs(happinesNumLabel_, view);
    if (name == "percentageLabel") return connectAs(percentageLabel_, view);
    if (name == "bottomView") return connectAs(bottomView_, view);
    if (name == "lineView") return connectAs(lineView_, view);
    if (name == "happinessStaticLabel") return connectAs(happinessStaticLabel_, view);
    if (name == "activeStaticLabel") return connectAs(activeStaticLabel_, view);
    return BaseTableViewCell::connectOutlet(name, view);
}

// The nib's layout: fixed columns, the tops from the four constants, the gender icon
// after the name's drawn width.
void HappinessRankingCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // When setInfo has already placed the row at this width, the placement comes out equal and no
    // frame is set.
    placeSubviews();
}

// Called from both setInfo and layoutSubviews, so it depends only on the cell's width, the name
// label and the held tops.
void HappinessRankingCell::placeSubviews() {
    const double width = bounds().size.width;
    const auto& name = userNameLabel_;
    double textWidth = 0;
    if (name) {
        // This runs on every scrolled row; the name is measured again only when it changed.
        const std::string shown = name->text();
        MeasuredName& measured = measuredName_;
        // A change of font counts as well as a change of text, since the same name has another
        // width in another font.
        if (!measured.valid || measured.text != shown || measured.font != name->font()) {
            // Written in place: the held text and font keep their storage from row to row.
            measured.width = gfx::TextMeasurer::shared().width(shown, name->font());
            measured.text = shown;
            if (measured.font != name->font()) measured.font = name->font();
            measured.valid = true;
        }
        // The name gives way to the columns on its right: on a 320-point cell it gets at most 320
        // - 102 - 140 = 78 points, and a longer one is cut to that.
        textWidth = std::min(measured.width, width - 102 - 140);
    }
    // Most rows place every view where the last row did; then nothing is set again.
    const Placement placement{width,
                              name != nullptr,
                              textWidth,
                              top(Top::UserName, 27),
                              top(Top::GenderImage, 30),
                              top(Top::HappinesNumLabel, 27),
                              top(Top::PercentageLabel, 27)};
    // Everything the frames below are worked out from must be part of Placement, or a change to it
    // would be missed here. `hasName` tells a missing label from an empty name, as both have width
    // 0.
    if (placed_ == placement) return;
    // Empty until the first pass, so that pass always sets the frames.
    placed_ = placement;
    if (name) {
        name->setFrame({102, placement.nameTop, std::max(0.0, textWidth), 16});
        if (const auto& gender = genderImageView_)
            gender->setFrame({102 + textWidth + 4, placement.genderTop, 11, 11});
    }
    // The number columns hang on the right edge: at 320 points the first runs from 190 to 250 and
    // the second from 255 to 310.
    const double numX = width - 130;
    if (const auto& caption = happinessStaticLabel_) caption->setFrame({numX, 15, 60, 14});
    if (const auto& num = happinesNumLabel_) num->setFrame({numX, placement.numberTop, 60, 16});
    if (const auto& caption = activeStaticLabel_) caption->setFrame({width - 65, 15, 55, 14});
    if (const auto& percent = percentageLabel_) percent->setFrame({width - 65, placement.percentTop, 55, 16});
    if (const auto& line = lineView_) line->setFrame({0, kHeight - 0.5, width, 0.5});
    // The band starts where a plain row ends, so it fits only in a row of the taller height.
    if (const auto& band = bottomView_) band->setFrame({0, kHeight, width, kHeightWithBottomView - kHeight});
}

// --- HappinessRankingEmptyCell -------------------------------------------------------

void HappinessRankingEmptyCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

double HappinessRankingEmptyCell::rowHeightForObject(ui::TableView& /*tableView*/,
                                                     const json::Value& /*object*/) {
    // Takes off the same 64 points as buildEmptyCell does for the cell's frame; change the two
    // together.
    return screenHeight() - 64;
}

void HappinessRankingEmptyCell::addBabyButtonAction(ui::View& /*sender*/) {
    // The screen is asked for the interface at the time of the tap. If there is no screen, or it
    // does not offer these actions, the tap does nothing.
    if (auto actions = std::dynamic_pointer_cast<RankingEmptyActions>(viewController()))
        actions->addBabyAction();
}

void HappinessRankingEmptyCell::inviteFirendButtonAction(ui::View& /*sender*/) {
    if (auto actions = std::dynamic_pointer_cast<RankingEmptyActions>(viewController()))
        actions->inviteFriendAction();
}

// --- nibs ------------------------------------------------------------------------------

namespace {

// The medal, left place, avatar and place label keep the frames given here, as placeSubviews never
// moves them. The frames of the other views are only starting values, which is why several begin
// at x = 0.
std::vector<std::shared_ptr<ui::View>> buildRankingCell(ui::NibBuilder& nib) {
    const double width = ui::Screen::main().bounds.size.width;
    auto cell = ui::make<HappinessRankingCell>(ui::TableViewCellStyle::Default, kHappinessRankingCellClass);
    cell->setFrame({0, 0, width, HappinessRankingCell::kHeight});
    const auto& content = cell->contentView();

    auto medal = ui::make<ui::ImageView>(ui::Rect{11, 19, 26, 30});
    medal->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto left = makeLabel({8, 26, 32, 16}, 15, color333333);
    left->setTextAlignment(gfx::TextAlignment::Center);
    left->setAdjustsFontSizeToFitWidth(true);
    left->setAccessibilityIdentifier("ranking.row.place");
    auto avatar = ui::make<ui::ImageView>(ui::Rect{48, 12, 44, 44});
    avatar->layer().cornerRadius = 22;
    auto gender = ui::make<ui::ImageView>(ui::Rect{0, 30, 11, 11});
    auto name = makeLabel({102, 27, 100, 16}, 15, color333333);
    name->setAccessibilityIdentifier("ranking.row.name");
    auto place = makeLabel({102, 38, 100, 15}, 12, color808080);
    auto happinessCaption = makeLabel({0, 15, 60, 14}, 11, color808080);
    happinessCaption->setText("幸福值");
    auto num = makeLabel({0, 27, 60, 16}, 15, colorFCBD00);
    num->setAccessibilityIdentifier("ranking.row.happiness");
    auto activeCaption = makeLabel({0, 15, 55, 14}, 11, color808080);
    activeCaption->setText("涨幅");
    auto percent = makeLabel({0, 27, 55, 16}, 13, color808080);
    auto line = ui::make<ui::View>(ui::Rect{0, 68, width, 0.5});
    line->setBackgroundColor(ui::Color::fromHex(colorE4E4E4));
    auto band = ui::make<ui::View>(ui::Rect{0, 68.5, width, 9.5});
    band->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));

    // The medal comes before the left label so that the digit is drawn over it.
    for (const auto& v :
         std::vector<std::shared_ptr<ui::View>>{medal, left, avatar, gender, name, place, happinessCaption,
                                                num, activeCaption, percent, line, band}) {
        content->addSubview(v);
    }
    nib.connect(*cell, "rankImageView", medal);
    nib.connect(*cell, "leftRankLabel", left);
    nib.connect(*cell, "userAvaterImagView", avatar);
    nib.connect(*cell, "genderImageView", gender);
    nib.connect(*cell, "userNameLabel", name);
    nib.connect(*cell, "rankLabel", place);
    nib.connect(*cell, "happinesNumLabel", num);
    nib.connect(*cell, "percentageLabel", percent);
    nib.connect(*cell, "bottomView", band);
    nib.connect(*cell, "lineView", line);
    nib.connect(*cell, "happinessStaticLabel", happinessCaption);
    nib.connect(*cell, "activeStaticLabel", activeCaption);
    return {cell};
}

// No outlets are connected, because the content never changes after it is built; only the two
// buttons lead back to the cell.
std::vector<std::shared_ptr<ui::View>> buildEmptyCell(ui::NibBuilder& /*nib*/) {
    const double width = ui::Screen::main().bounds.size.width;
    const double height = ui::Screen::main().bounds.size.height - 64;
    auto cell =
        ui::make<HappinessRankingEmptyCell>(ui::TableViewCellStyle::Default, kHappinessRankingEmptyCellClass);
    cell->setFrame({0, 0, width, height});
    const auto& content = cell->contentView();
    content->setBackgroundColor(ui::Color::fromHex("f2f2f2"));

    auto picture = ui::make<ui::ImageView>(ui::Rect{(width - 120) / 2, 70, 120, 120});
    picture->setImageNamed("happinessEmpty");
    auto message = makeLabel({20, 205, width - 40, 40}, 14, color808080);
    message->setNumberOfLines(2);
    message->setTextAlignment(gfx::TextAlignment::Center);
    message->setText("还没有宝宝上榜哦\n添加宝宝或邀请亲友一起记录成长");
    // A filled button has white text on the accent colour, an unfilled one the reverse; both have
    // the same border. The radius of 20 is half the 40-point height, which rounds the ends fully.
    auto button = [&](double y, const char* title, const char* id, bool filled) {
        auto b = ui::make<ui::Button>(ui::Rect{(width - 200) / 2, y, 200, 40});
        b->setTitle(std::string(title));
        b->titleLabel()->setFont(gfx::Font::systemFont(15));
        b->setTitleColor(filled ? ui::Color::white() : ui::Color::fromHex(colorFCBD00));
        // Wrapping one branch in an optional makes the whole expression an optional colour.
        b->setBackgroundColor(filled ? std::optional(ui::Color::fromHex(colorFCBD00)) : ui::Color::white());
        b->layer().cornerRadius = 20;
        b->layer().borderWidth = 1;
        b->layer().borderColor = ui::Color::fromHex(colorFCBD00);
        b->setAccessibilityIdentifier(id);
        return b;
    };
    auto add = button(265, "添加宝宝", "ranking.empty.addBaby", true);
    auto invite = button(320, "邀请亲友", "ranking.empty.invite", false);
    // The cell owns its content, which owns the buttons, which own these handlers. A strong
    // pointer in a handler would close that circle and the cell would never be freed.
    std::weak_ptr<HappinessRankingEmptyCell> weak = cell;
    add->addTarget(
        weak,
        [weak](ui::Control& sender) {
            // Goes through the virtual method, so a subclass can change what the tap does.
            if (auto self = weak.lock()) self->addBabyButtonAction(sender);
        },
        ui::ControlEvent::TouchUpInside);
    invite->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->inviteFirendButtonAction(sender);
        },
        ui::ControlEvent::TouchUpInside);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{picture, message, add, invite})
        content->addSubview(v);
    return {cell};
}

}  // namespace

// Each nib and its cell class go under the same constant, which is also the reuse identifier the
// builder gives the cell, so the three must stay equal.
void registerHappinessRankingCells() {
    ui::Nib::registerNib(kHappinessRankingCellClass, buildRankingCell);
    ui::Nib::registerNib(kHappinessRankingEmptyCellClass, buildEmptyCell);
    registerCellClass<HappinessRankingCell>(kHappinessRankingCellClass);
    registerCellClass<HappinessRankingEmptyCell>(kHappinessRankingEmptyCellClass);
}
