/*
 * Builds a bottom sheet over a dimmed full-screen view, either as a grid of image buttons (type 0)
 * or as a list of text rows (other types). The panel's height is computed first, because the
 * cancel button, the title and the sheet's upper area take their frames from it. Subviews are made
 * on first use by their accessors, then setUp() slides the panel in from below the screen. Option
 * buttons carry their index in their tag, which BtnClick() turns back into the number given to the
 * callback.
 */
#include "Reusable/Base/ActionSheetView.h"

#include <cmath>

#include "ui/Animation.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"

namespace {

constexpr double kTitleHeight = 45;
constexpr double kCancelHeight = 50;

gfx::Size screenSize() {
    return ui::Screen::main().bounds.size;
}

// Multiples of three get three columns, other counts four: 6 gives two rows of three, 5 gives a
// row of four and one more. Zero gives 3, so callers can divide by the result.
std::size_t gridColumns(std::size_t n) {
    return n % 3 == 0 ? 3 : 4;
}

// The action fires in the recognized state alone, so other state changes of the gesture do not
// call the method.
void addTap(ui::View& view, ActionSheetView* target, void (ActionSheetView::*method)()) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([action = ui::weakAction(target, method)](ui::GestureRecognizer& g) {
        if (g.state() == ui::kGestureRecognized) action();
    });
    ui::addGestureRecognizer(view, tap);
}

}  // namespace

// --- ActionButton ----------------------------------------------------------------

void ActionButton::setUp() {
    ui::Button::setUp();
    titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel()->setFont(gfx::Font::systemFont(15));
    setTitleColor(gfx::Color::darkGray());
}

// Deliberately empty: without a call to the base class, a press does not change the button's
// highlighted state.
void ActionButton::setHighlighted(bool /*highlighted*/) {}

void ActionButton::layoutSubviews() {
    // The base layout runs first, since the frames set below replace its placement of image and
    // title.
    ui::Button::layoutSubviews();
    const ui::Rect b = bounds();
    // The image area is 37 x 37, its top 5 points below the button's top.
    imageView()->setBounds(ui::Rect{0, 0, 37, 37});
    // The centre is at 18.5 + 5 = 23.5, which puts the image from 5 to 42; the label starts at 47,
    // leaving 5 points between them.
    imageView()->setCenter(ui::Point{b.size.width / 2, 37.0 / 2 + 5});
    // A label that has no height yet falls back to its font's line height, so the title does not
    // collapse to nothing.
    const double labelHeight = titleLabel()->bounds().size.height > 0 ? titleLabel()->bounds().size.height
                                                                      : titleLabel()->font().lineHeight();
    titleLabel()->setFrame(ui::Rect{0, 37 + 10, b.size.width, labelHeight});
    titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
}

// --- VerButton -------------------------------------------------------------------

void VerButton::setUp() {
    ui::Button::setUp();
    setBackgroundColor(gfx::Color::white());
    titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(gfx::Color::rgba(0.81, 0.81, 0.81, 1));
    addSubview(lineView);
}

void VerButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    const ui::Rect b = bounds();
    // A hairline along the bottom edge, placed again at each layout so it follows the button's
    // size. The test covers a layout that comes before setUp() has made the line.
    if (lineView) lineView->setFrame(ui::Rect{0, b.size.height - 0.5, b.size.width, 0.5});
}

// --- ActionSheetView -------------------------------------------------------------

double ActionSheetView::panelHeight(std::size_t n, bool withTitle, std::int32_t type) {
    // Rows mode: 50 per row, 50 for the cancel button and a gap of 7. Three rows with a title give
    // 150 + 57 + 45 = 252.
    const double h = withTitle ? kTitleHeight : 0;
    if (type != 0) return 50.0 * static_cast<double>(n) + 57 + h;
    // Rounds up to whole rows. Five titles use four columns, so (5 + 3) / 4 = 2 rows and a height
    // of 152 + 78 = 230 without a title. Up to four titles, including none, count as one row.
    const std::size_t rows = n <= 4 ? 1 : (n + gridColumns(n) - 1) / gridColumns(n);
    return 76.0 * static_cast<double>(rows) + 78 + h;
}

ActionSheetView::ActionSheetView(std::vector<std::string> titles, std::vector<std::string> imageNames,
                                 std::string proTitle, std::int32_t type)
    : showtype_(type),
      shareBtnTitleArray_(std::move(titles)),
      shareBtnImgArray_(std::move(imageNames)),
      protext_(std::move(proTitle)) {}

std::shared_ptr<ActionSheetView> ActionSheetView::initWithShareHeadOprationWith(
    std::vector<std::string> titles, std::vector<std::string> imageNames, std::string proTitle,
    std::int32_t type) {
    return ui::make<ActionSheetView>(std::move(titles), std::move(imageNames), std::move(proTitle), type);
}

// Reads the type, lists and title text set by the constructor, so these must be in place before it
// runs.
void ActionSheetView::setUp() {
    ui::View::setUp();
    const gfx::Size screen = screenSize();
    setFrame(ui::Rect{0, 0, screen.width, screen.height});
    setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.9));
    setUserInteractionEnabled(true);
    addTap(*this, this, &ActionSheetView::tappedCancel);
    if (showtype_ != 0)
        loadActionSheetUi();
    else
        loadUiConfig();

    // The panel still lies below the screen here. On a screen 800 high, a panel of 230 slides from
    // y = 800 to y = 570.
    const double p = backGroundView()->frame().size.height;
    auto panel = backGroundView();
    ui::Animator::animate(0.25, [panel, screen, p] {
        panel->setFrame(ui::Rect{0, screen.height - p, screen.width, p});
    });
}

// Made once, with a height fixed by the titles, title text and type at that moment. Its frame
// starts at the screen's bottom edge, out of sight, and has its own tap recognizer apart from the
// cancelling one on the whole view.
const std::shared_ptr<ui::View>& ActionSheetView::backGroundView() {
    if (!backGroundView_) {
        const gfx::Size screen = screenSize();
        const std::size_t n = shareBtnTitleArray_.size();
        const double p = panelHeight(n, !protext_.empty(), showtype_);
        backGroundView_ = ui::make<ui::View>(ui::Rect{0, screen.height, screen.width, p});
        if (showtype_ != 0) backGroundView_->setBackgroundColor(gfx::Color::rgba(0.89, 0.89, 0.89, 1));
        backGroundView_->setAccessibilityIdentifier("actionSheetPanel");
        addTap(*backGroundView_, this, &ActionSheetView::noTap);
    }
    return backGroundView_;
}

// Covers the panel except for the strip kept for the cancel button: a panel of 230 leaves 180.
const std::shared_ptr<ui::View>& ActionSheetView::topsheetView() {
    if (!topsheetView_) {
        const ui::Rect panel = backGroundView()->frame();
        topsheetView_ =
            ui::make<ui::View>(ui::Rect{0, 0, panel.size.width, panel.size.height - kCancelHeight});
        topsheetView_->setBackgroundColor(gfx::Color::white());
        topsheetView_->setAlpha(0.8);
    }
    return topsheetView_;
}

// Starts with a fixed text, which setProStr() can replace.
const std::shared_ptr<ui::Label>& ActionSheetView::proL() {
    if (!proL_) {
        const ui::Rect panel = backGroundView()->frame();
        proL_ = ui::make<ui::Label>(ui::Rect{0, 0, panel.size.width, kTitleHeight});
        proL_->setText("- 分享至 -");
        proL_->setTextColor(gfx::Color::gray());
        proL_->setBackgroundColor(gfx::Color::white());
        proL_->setTextAlignment(gfx::TextAlignment::Center);
        proL_->setAlpha(0.8);
    }
    return proL_;
}

const std::shared_ptr<ui::Button>& ActionSheetView::cancelBtn() {
    if (!cancelBtn_) {
        // The accessor places the button by the panel's full height, so it must be read before
        // tappedCancel() shrinks the panel to 0.
        const ui::Rect panel = backGroundView()->frame();
        cancelBtn_ = ui::make<ui::Button>(
            ui::Rect{0, panel.size.height - kCancelHeight, panel.size.width, kCancelHeight});
        cancelBtn_->setBackgroundColor(gfx::Color::white());
        cancelBtn_->setTitle(std::string("取消"));
        cancelBtn_->setTitleColor(gfx::Color::black());
        cancelBtn_->setAlpha(0.8);
        auto line = ui::make<ui::View>(ui::Rect{0, 1, panel.size.width, 1});
        line->setBackgroundColor(gfx::Color::lightGray());
        line->setAlpha(0.8);
        cancelBtn_->addSubview(line);
        cancelBtn_->addTarget(this, &ActionSheetView::tappedCancel, ui::ControlEvent::TouchUpInside);
    }
    return cancelBtn_;
}

void ActionSheetView::loadUiConfig() {
    addSubview(backGroundView());
    backGroundView()->addSubview(topsheetView());
    backGroundView()->addSubview(cancelBtn());
    const bool withTitle = !protext_.empty();
    if (withTitle) topsheetView()->addSubview(proL());
    // The grid starts at 52 below the title, or at 7 without one.
    gridTop_ = (withTitle ? kTitleHeight : 0) + 7;

    // The image list sets the number of buttons; an image without a matching title gets an empty
    // one.
    const std::size_t n = shareBtnImgArray_.size();
    const std::size_t columns = gridColumns(n);
    const double w = backGroundView()->frame().size.width / static_cast<double>(columns);
    for (std::size_t i = 0; i < n; ++i) {
        const double column = static_cast<double>(i % columns);
        const std::size_t rowIndex = i / columns;  // whole rows
        const double row = static_cast<double>(rowIndex);
        // With six images and a title on a panel 360 wide, w is 120 and image 4 falls in column 1,
        // row 1: x = 120, y = 52 + 76 = 128. A height of 70 in a step of 76 leaves 6 points
        // between rows.
        auto button = ui::make<ActionButton>(ui::Rect{column * w, gridTop_ + row * 76, w, 70});
        button->setTitle(i < shareBtnTitleArray_.size() ? shareBtnTitleArray_[i] : std::string());
        button->setImage(gfx::Image::named(shareBtnImgArray_[i]));
        // Grid tags start at 200 and row tags at 100; BtnClick() relies on both bases to recover
        // the index.
        button->setTag(200 + static_cast<std::int64_t>(i));
        button->addTarget(this, &ActionSheetView::BtnClick, ui::ControlEvent::TouchUpInside);
        topsheetView()->addSubview(button);
    }
}

void ActionSheetView::loadActionSheetUi() {
    addSubview(backGroundView());
    backGroundView()->addSubview(cancelBtn());
    const bool withTitle = !protext_.empty();
    if (withTitle) backGroundView()->addSubview(proL());
    const double h = withTitle ? kTitleHeight : 0;
    const double w = backGroundView()->frame().size.width;
    for (std::size_t i = 0; i < shareBtnTitleArray_.size(); ++i) {
        // Rows follow one another without gaps below the title: row 2 with a title starts at 45 +
        // 100 = 145.
        auto row = ui::make<VerButton>(ui::Rect{0, h + 50.0 * static_cast<double>(i), w, 50});
        row->setTitle(shareBtnTitleArray_[i]);
        row->setTitleColor(gfx::Color::gray());
        row->setTag(100 + static_cast<std::int64_t>(i));
        row->addTarget(this, &ActionSheetView::BtnClick, ui::ControlEvent::TouchUpInside);
        backGroundView()->addSubview(row);
    }
}

// Slides the panel down and fades the whole view, then removes it. The blocks hold the panel
// strongly but the sheet weakly, so a pending animation does not keep the sheet alive.
void ActionSheetView::tappedCancel() {
    const gfx::Size screen = screenSize();
    auto panel = backGroundView();
    auto weak = weakFrom(this);
    ui::Animator::animate(
        0.25,
        [weak, panel, screen] {
            panel->setFrame(ui::Rect{0, screen.height, screen.width, 0});
            if (auto self = weak.lock()) self->setAlpha(0);
        },
        [weak](bool finished) {
            // An interrupted animation leaves the view in its parent.
            if (!finished) return;
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

// Starts the closing animation, then reports the choice without waiting for it to end. Tag 203
// from the grid gives 3, and tag 102 from a row gives 2.
void ActionSheetView::BtnClick(ui::Button& sender) {
    tappedCancel();
    const std::int64_t tag = sender.tag();
    const std::int64_t index = tag >= 200 ? tag - 200 : tag - 100;
    if (btnClick) btnClick(index);
}

// Changes an existing label and does nothing if none was made, whereas setProFont() makes the
// label when needed.
void ActionSheetView::setProStr(const std::string& text) {
    if (proL_) proL_->setText(text);
}

void ActionSheetView::setProFont(std::int64_t size) {
    proL()->setFont(gfx::Font::systemFont(static_cast<double>(size)));
}

void ActionSheetView::setCancelBtnColor(gfx::Color color) {
    cancelBtn()->setTitleColor(color);
}

void ActionSheetView::setCancelBtnFont(std::int64_t size) {
    cancelBtn()->titleLabel()->setFont(gfx::Font::systemFont(static_cast<double>(size)));
}

// Goes through the panel's direct children, where loadActionSheetUi() puts its rows. The tag test
// passes over the cancel button, which is given no tag here.
void ActionSheetView::setOtherBtnColor(gfx::Color color) {
    for (const auto& v : backGroundView()->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() >= 100) b->setTitleColor(color);
    }
}

void ActionSheetView::setOtherBtnFont(std::int64_t size) {
    for (const auto& v : backGroundView()->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() >= 100) {
            b->titleLabel()->setFont(gfx::Font::systemFont(static_cast<double>(size)));
        }
    }
}

// The value is the opacity of the black backdrop, replacing the 0.9 from setUp(); the animations
// keep their 0.25 seconds.
void ActionSheetView::setDuration(double alpha) {
    setBackgroundColor(gfx::Color::rgba(0, 0, 0, alpha));
}
