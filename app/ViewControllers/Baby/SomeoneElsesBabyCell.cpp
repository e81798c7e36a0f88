/*
 * Lays out a relative's children in three fixed slots and forwards a tap to the screen that owns
 * the table. The slots are created once in `setUp`, placed in `layoutSubviews` and filled from the
 * row in `setInfo`. Slot and list positions are the same number throughout, so a tap on slot k
 * opens child k of the row's "dataInfo". A second cell shows a single centred line of text
 * instead.
 */
#include "ViewControllers/Baby/SomeoneElsesBabyCell.h"

#include "Reusable/Constants.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ui/GestureRecognizer.h"
#include "webimage/ImageView+WebCache.h"

namespace {
constexpr double kSide = 10;
}  // namespace

void SomeoneElsesBabyCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    static constexpr const char* ids[] = {"left", "middle", "right"};
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        auto& s = slots_[k];
        s.view = ui::make<ui::View>();
        s.view->setAccessibilityIdentifier(std::string("babyRow.") + ids[k]);
        s.image = ui::make<ui::ImageView>();
        s.image->setClipsToBounds(true);
        s.image->setContentMode(ui::ContentMode::ScaleAspectFill);
        s.image->layer().cornerRadius = 4;
        s.userName = ui::make<ui::Label>();
        s.userName->setFont(gfx::Font::systemFont(13));
        s.userName->setTextColor(ui::Color::fromHex(color333333));
        s.genderIcon = ui::make<ui::ImageView>();
        s.lock = ui::make<ui::ImageView>(gfx::Image::named("lock"));
        for (const auto& v :
             std::initializer_list<std::shared_ptr<ui::View>>{s.image, s.userName, s.genderIcon, s.lock})
            s.view->addSubview(v);
        contentView()->addSubview(s.view);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        // The tap handlers receive no argument, so each slot gets its own handler with its index
        // built in.
        if (k == 0) tap->addTarget(this, &SomeoneElsesBabyCell::leftViewTapAction);
        if (k == 1) tap->addTarget(this, &SomeoneElsesBabyCell::middleViewTapAction);
        if (k == 2) tap->addTarget(this, &SomeoneElsesBabyCell::rightViewTapAction);
        ui::addGestureRecognizer(*s.view, tap);
    }
}

void SomeoneElsesBabyCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // 56 is four gaps of 14: two margins and two spaces between slots. At a width of 320 the side
    // is 88, the slots start at 14, 116 and 218, and the last ends at 306, leaving 14.
    const double side = (screenWidth() - 56) / 3;
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        auto& s = slots_[k];
        s.view->setFrame(ui::Rect(14 + static_cast<double>(k) * (side + 14), 5, side, side + 5));
        // The picture leaves the bottom 22 points to the name and icon: with side 88 it is 66
        // high, and the name starts at 68.
        s.image->setFrame(ui::Rect(0, 0, side, side - 22));
        // Centred on the picture and not on the whole slot, hence the same 22 taken off the
        // height.
        s.lock->setFrame(ui::Rect((side - 24) / 2, (side - 22 - 24) / 2, 24, 24));
        s.genderIcon->setFrame(ui::Rect(0, side - 17, 14, 14));
        s.userName->setFrame(ui::Rect(18, side - 20, side - 18, 20));
    }
}

// A missing row, a row that is no object and a "dataInfo" that is no array all give an empty
// array, so callers need only check the size.
json::Value SomeoneElsesBabyCell::children() const {
    const auto& row = info();
    if (!row || !row->is_object()) return json::Value::array();
    auto it = row->find("dataInfo");
    if (it == row->end() || !it->is_array()) return json::Value::array();
    return *it;
}

// Must change together with `layoutSubviews`: a slot starts at 5 and is side + 5 high, so with
// side 88 it ends at 98, exactly this height.
double SomeoneElsesBabyCell::rowHeightForObject(ui::TableView&, const json::Value&) {
    return (screenWidth() - 56) / 3 + 10;
}

void SomeoneElsesBabyCell::setInfo() {
    const auto list = children();
    // Odd rows show what fits: at most three children, nothing for a list that is none.
    const std::size_t n = std::min<std::size_t>(list.size(), slots_.size());
    // Visibility is set both ways because cells are reused: with two children slots 0 and 1 are
    // shown again and slot 2 is hidden.
    for (std::size_t k = 0; k < slots_.size(); ++k) slots_[k].view->setHidden(k >= n || (k == 0 && n == 0));
    if (n == 0) slots_[0].view->setHidden(true);
    for (std::size_t k = 0; k < n; ++k) fillBabyView(list[k], k);
}

void SomeoneElsesBabyCell::fillBabyView(const json::Value& child, std::size_t k) {
    if (k >= slots_.size()) return;
    auto& s = slots_[k];
    ui::setImageWithURL(s.image, json::getString(child, "Avatar"),
                        gfx::Image::filled(ui::Color::fromHex(colorF1F1F1), {1, 1}));
    s.userName->setText(json::getString(child, "BabyName"));
    const std::string gender =
        child.is_object() && child.contains("Gender") ? json::getString(child["Gender"], "GenderId") : "";
    if (gender == "0" || gender == "1") {
        s.genderIcon->setImage(gfx::Image::named(gender == "0" ? "girl" : "boy"));
        s.genderIcon->setHidden(false);
    } else {
        // Any other or missing gender hides the icon, which could otherwise still show that of the
        // cell's previous row.
        s.genderIcon->setHidden(true);
    }
    const auto& row = info();
    // Only an "AcceptType" that is present and reads "0" locks the row; without the key the
    // children can be opened.
    const bool locked =
        row && row->is_object() && row->contains("AcceptType") && json::getString(*row, "AcceptType") == "0";
    // The lock belongs to the row and not to one child, so each fill sets it on all three slots,
    // with the same result every time. Turning interaction off is what keeps the tap recognizer
    // from firing.
    for (auto& each : slots_) {
        each.view->setUserInteractionEnabled(!locked);
        each.lock->setHidden(!locked);
    }
}

void SomeoneElsesBabyCell::open(std::size_t k) {
    const auto list = children();
    if (k >= list.size()) return;
    // The owner is looked up at the time of the tap; a screen that does not implement
    // `BabyHomePageOpener` makes the tap do nothing.
    auto opener = std::dynamic_pointer_cast<BabyHomePageOpener>(viewController());
    if (!opener) return;
    opener->goBabyHomePage(json::getString(list[k], "BabyId"));
}

void EmptyBabyCell::setUp() {
    BaseTableViewCell::setUp();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    introLabel_ = ui::make<ui::Label>();
    introLabel_->setTextAlignment(gfx::TextAlignment::Center);
    introLabel_->setTextColor(ui::Color::fromHex(color808080));
    introLabel_->setFont(gfx::Font::systemFont(14));
    contentView()->addSubview(introLabel_);
}

void EmptyBabyCell::layoutSubviews() {
    BaseTableViewCell::layoutSubviews();
    // The height 104 equals the cell's `rowHeightForObject`, which centres the line in the row;
    // change both together.
    introLabel_->setFrame(ui::Rect(15, 0, bounds().size.width - 30, 104));
}

void EmptyBabyCell::setInfo() {
    const auto& row = info();
    // A row without usable data sets an empty text, so a reused cell does not keep its old line.
    introLabel_->setText(row && row->is_object() ? json::getString(*row, "staticName") : std::string());
}

void registerBabyRowClasses() {
    registerCellClass<SomeoneElsesBabyCell>("SomeoneElsesBabyCell");
    registerCellClass<EmptyBabyCell>("EmptyBabyCell");
}
