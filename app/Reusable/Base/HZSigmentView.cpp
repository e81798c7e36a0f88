#include "Reusable/Base/HZSigmentView.h"

#include <algorithm>

#include "ui/Animation.h"
#include "ui/Screen.h"

namespace {

double screenWidth() {
    return ui::Screen::main().bounds.size.width;
}

}  // namespace

HZSigmentView::HZSigmentView(ui::Point origin, double height)
    : ui::View(ui::Rect{origin.x, origin.y, screenWidth(), height}), menuHeight(height) {}

std::shared_ptr<HZSigmentView> HZSigmentView::initWithOrgin(ui::Point origin, double height) {
    return ui::make<HZSigmentView>(origin, height);
}

void HZSigmentView::setUp() {
    ui::View::setUp();
    BackScrollView = ui::make<ui::ScrollView>(ui::Rect{0, 0, bounds().size.width, menuHeight});
    BackScrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(BackScrollView);
}

const std::vector<std::string>& HZSigmentView::observableKeypaths() {
    static const std::vector<std::string> paths{
        "titleColorNormal", "titleColorSelect", "backgroundColorSelect", "titleFont",
        "defaultIndex",     "bottomLineColor",  "titleLineColor"};
    return paths;
}

void HZSigmentView::setTitleArry(const std::vector<std::string>& titles,
                                 const std::vector<gfx::Color>& colors) {
    btnWidth = 76;
    const auto n = titles.size();
    BackScrollView->setContentSize(ui::Size{(btnWidth + 10) * static_cast<double>(n) + 10, menuHeight});
    for (std::size_t i = 0; i < n; ++i) {
        // A short colour list is a caller's error; the last colour stands in rather than reading past the
        // end.
        const gfx::Color c =
            i < colors.size() ? colors[i] : (colors.empty() ? gfx::Color::black() : colors.back());
        auto button = ui::make<ui::Button>(
            ui::Rect{(btnWidth + 10) * static_cast<double>(i) + 10, 5, btnWidth, menuHeight - 10});
        BackScrollView->addSubview(button);
        button->setTag(static_cast<std::int64_t>(i) + 1);
        button->setTitle(titles[i]);
        button->titleLabel()->setFont(titleFont);
        button->setTitleColor(c);
        button->layer().borderWidth = 1;
        button->layer().borderColor = c;
        button->layer().cornerRadius = 6;
        button->setClipsToBounds(true);
        button->setBackgroundColor(gfx::Color::white());
        button->addTarget(this, &HZSigmentView::btnTitleClick, ui::ControlEvent::TouchDown);
        btnArrys.push_back(button);
    }
    if (!btnArrys.empty() && !titleBtn) {
        titleBtn = btnArrys.front();
        titleBtn->setSelected(true);
    }
}

void HZSigmentView::btnTitleClick(ui::Button& b) {
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->segmentDidSelectColumnIndex(*this, b.tag());
    if (b.tag() == defaultIndex) return;
    auto chosen = sharedFrom(&b);
    if (titleBtn) titleBtn->setSelected(false);
    chosen->setSelected(true);
    titleBtn = chosen;
    setDefaultIndex(b.tag());

    const double contentWidth = BackScrollView->contentSize().width;
    double x = std::max(0.0, b.frame().origin.x - 2 * btnWidth);
    x = std::min(x, std::max(0.0, contentWidth - screenWidth()));
    auto scroll = BackScrollView;
    auto line = bottomLine;
    const ui::Rect f = b.frame();
    const double h = bounds().size.height;
    ui::Animator::animate(0.25, [scroll, line, f, h, x] {
        scroll->setContentOffset(ui::Point{x, 0});
        if (line) line->setFrame(ui::Rect{f.origin.x, h - 1, f.size.width, 1});
    });
}

void HZSigmentView::updaeViewUI(const std::function<void(ui::Button&)>& operation) {
    for (const auto& b : btnArrys) {
        b->titleLabel()->setFont(titleFont);
        if (operation) operation(*b);
    }
}

void HZSigmentView::updateUIForKeypath(std::string_view k) {
    if (k == "titleColorNormal") {
        updaeViewUI([this](ui::Button& b) { b.setTitleColor(titleColorNormal, ui::ControlState::Normal); });
    } else if (k == "titleColorSelect") {
        updaeViewUI([this](ui::Button& b) { b.setTitleColor(titleColorSelect, ui::ControlState::Selected); });
    } else if (k == "backgroundColorSelect") {
        updaeViewUI([this](ui::Button& b) { b.setBackgroundColor(backgroundColorSelect); });
    } else if (k == "titleFont") {
        updaeViewUI([this](ui::Button& b) { b.titleLabel()->setFont(titleFont); });
    } else if (k == "defaultIndex") {
        updaeViewUI([this](ui::Button& b) {
            const bool selected = b.tag() == defaultIndex;
            b.setSelected(selected);
            if (selected) titleBtn = sharedFrom(&b);
        });
    } else if (k == "bottomLineColor") {
        for (const auto& v : subviews()) {
            if (v->tag() == 1100) {
                v->setBackgroundColor(bottomLineColor);
                break;
            }
        }
    } else if (k == "titleLineColor") {
        if (bottomLine) bottomLine->setBackgroundColor(titleLineColor);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void HZSigmentView::setTitleColorNormal(gfx::Color c) {
    setObserved(titleColorNormal, c, "titleColorNormal");
}
void HZSigmentView::setTitleColorSelect(gfx::Color c) {
    setObserved(titleColorSelect, c, "titleColorSelect");
}
void HZSigmentView::setBackgroundColorSelect(gfx::Color c) {
    setObserved(backgroundColorSelect, c, "backgroundColorSelect");
}
void HZSigmentView::setTitleFont(gfx::Font font) {
    setObserved(titleFont, std::move(font), "titleFont");
}
void HZSigmentView::setDefaultIndex(std::int64_t index) {
    setObserved(defaultIndex, index, "defaultIndex");
}
void HZSigmentView::setBottomLineColor(gfx::Color c) {
    setObserved(bottomLineColor, c, "bottomLineColor");
}
void HZSigmentView::setTitleLineColor(gfx::Color c) {
    setObserved(titleLineColor, c, "titleLineColor");
}
