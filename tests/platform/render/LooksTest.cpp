#include <numbers>

#include <cairo.h>
#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "graphics/AttributedString.h"
#include "graphics/Image.h"
#include "graphics/TextMeasurer.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/CircleChart.h"
#include "ui/DatePicker.h"
#include "ui/Hud.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "webview/WebView.h"

namespace {

using gfx::Color;
using gfx::Rect;
using probe::countIn;
using probe::pixelAt;
using probe::Rgba;

bool isRed(Rgba p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool isWhite(Rgba p) {
    return p.r > 250 && p.g > 250 && p.b > 250;
}

class LooksTest : public harness::TestEnvironment {
protected:
    // A key window showing one screen whose view holds `content`.
    std::shared_ptr<ui::ViewController> showInWindow(const std::vector<std::shared_ptr<ui::View>>& content) {
        window = ui::make<ui::Window>(Rect{0, 0, 375, 667});
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        for (const auto& v : content) screen->view()->addSubview(v);
        return screen;
    }
    std::shared_ptr<cairo_surface_t> draw(const ui::View& root) {
        auto surface = render::renderToSurface(root);
        EXPECT_TRUE(surface.ok());
        return surface.ok() ? *surface : nullptr;
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(LooksTest, RoundedCornersClipTheirSubviewsAndShadowsFallOutside) {
    auto root = ui::make<ui::View>(Rect{0, 0, 100, 100});
    auto card = ui::make<ui::View>(Rect{0, 0, 40, 40});
    card->layer().cornerRadius = 10;
    card->setClipsToBounds(true);
    auto fill = ui::make<ui::View>(Rect{0, 0, 40, 40});
    fill->setBackgroundColor(Color::black());
    card->addSubview(fill);
    auto lifted = ui::make<ui::View>(Rect{50, 50, 30, 30});
    lifted->setBackgroundColor(Color::white());
    lifted->layer().shadowColor = Color::black();
    lifted->layer().shadowOpacity = 0.5;
    lifted->layer().shadowRadius = 3;
    lifted->layer().shadowOffset = {0, 2};
    root->addSubview(card);
    root->addSubview(lifted);
    render::RenderOptions clear;
    clear.background.reset();
    auto surface = render::renderToSurface(*root, clear);
    ASSERT_TRUE(surface.ok());
    EXPECT_EQ(pixelAt(surface->get(), 0.5, 0.5).a, 0);  // the corner is cut, not painted
    EXPECT_EQ(pixelAt(surface->get(), 20, 20).a, 255);
    EXPECT_EQ(pixelAt(surface->get(), 39.5, 20).a, 255);  // the straight edge is kept
    EXPECT_GT(pixelAt(surface->get(), 65, 81.5).a, 0);    // the shadow under the view
    EXPECT_EQ(pixelAt(surface->get(), 65, 95).a, 0);
}

// A template picture is its shape in the tint it inherits (a bar's): a white arrow on a bar whose
// tint turned dark is drawn dark, and follows the next tint; an original picture keeps its colours.
TEST_F(LooksTest, TemplatePicturesAreDrawnInTheirTint) {
    auto bar = ui::make<ui::View>(Rect{0, 0, 100, 44});
    bar->setBackgroundColor(Color::white());
    bar->setTintColor(Color::rgba(0, 0, 1));
    const auto white = gfx::Image::filled(Color::white(), {20, 20});
    auto back = ui::make<ui::Button>(Rect{10, 12, 20, 20});
    back->setBackgroundImage(white);
    back->setImageRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
    auto item = ui::make<ui::Button>(Rect{40, 12, 20, 20}, ui::ButtonType::System);
    item->setImage(white);
    item->setImageRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
    auto original = ui::make<ui::Button>(Rect{70, 12, 20, 20});
    original->setBackgroundImage(white);
    for (const auto& b : {back, item, original}) bar->addSubview(b);
    bar->layoutIfNeeded();
    auto isBlue = [](Rgba p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    auto surface = draw(*bar);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(isBlue(pixelAt(surface.get(), 20, 22))) << "a template background image";
    EXPECT_TRUE(isBlue(pixelAt(surface.get(), 50, 22))) << "a template image";
    EXPECT_TRUE(isWhite(pixelAt(surface.get(), 80, 22))) << "an original picture";
    bar->setTintColor(Color::red());
    surface = draw(*bar);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(isRed(pixelAt(surface.get(), 20, 22)));
    EXPECT_TRUE(isRed(pixelAt(surface.get(), 50, 22)));
}

TEST_F(LooksTest, ShapeLayersAreFilledThenStrokedOverTheContentAndUnderTheSubviews) {
    auto root = ui::make<ui::View>(Rect{0, 0, 100, 100});
    root->setBackgroundColor(Color::white());
    // A red triangle with a thick black outline, and a ring: a stroked circle with no fill.
    ui::ShapeLayer triangle;
    triangle.path.moveTo({10, 10}).lineTo({50, 10}).lineTo({10, 50}).close();
    triangle.fillColor = Color::rgba(1, 0, 0);
    triangle.strokeColor = Color::black();
    triangle.lineWidth = 4;
    triangle.lineJoin = gfx::LineJoin::Round;
    ui::ShapeLayer ring;
    ring.path.addArc({70, 70}, 20, 0, 2 * std::numbers::pi, true);
    ring.fillColor.reset();
    ring.strokeColor = Color::rgba(0, 0, 1);
    ring.lineWidth = 6;
    root->layer().shapeLayers = {triangle, ring};
    auto cover = ui::make<ui::View>(Rect{60, 40, 20, 10});  // a subview over the ring's top
    cover->setBackgroundColor(Color::rgba(0, 1, 0));
    root->addSubview(cover);

    auto surface = draw(*root);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(isRed(pixelAt(surface.get(), 20, 20)));    // inside the triangle
    EXPECT_LT(pixelAt(surface.get(), 30, 10.5).r, 40);     // on its outline
    EXPECT_TRUE(isWhite(pixelAt(surface.get(), 40, 40)));  // past its long side
    const auto ringLeft = pixelAt(surface.get(), 50.5, 70);
    EXPECT_TRUE(ringLeft.b > 200 && ringLeft.r < 60) << ringLeft.r << " " << ringLeft.b;
    EXPECT_TRUE(isWhite(pixelAt(surface.get(), 70, 70)));  // a ring has no fill
    EXPECT_GT(pixelAt(surface.get(), 70, 48).g, 200);      // the subview covers the ring
}

TEST_F(LooksTest, AttachmentsShowTheirPicturesInTheLineAndHideOnCutLines) {
    auto root = ui::make<ui::View>(Rect{0, 0, 200, 80});
    gfx::AttributedString text("好");
    text.append(gfx::AttributedString::withAttachment(
        {gfx::Image::filled(Color::red(), {20, 20}), {0, -4, 20, 20}, ""}));
    text.append(gfx::AttributedString("好"));
    auto label = ui::make<ui::Label>(Rect{0, 0, 200, 40});
    label->setAttributedText(text);
    // The same picture on a second line the label has no room for.
    gfx::AttributedString cut("第一行\n");
    cut.append(gfx::AttributedString::withAttachment(
        {gfx::Image::filled(Color::red(), {20, 20}), {0, -4, 20, 20}, ""}));
    auto oneLine = ui::make<ui::Label>(Rect{0, 40, 200, 40});
    oneLine->setNumberOfLines(1);
    oneLine->setAttributedText(cut);
    root->addSubview(label);
    root->addSubview(oneLine);
    auto s = draw(*root);
    ASSERT_TRUE(s);
    // 20 x 20 points at two pixels a point, between the two characters, inside the label.
    const int red = countIn(s.get(), {0, 0, 200, 40}, isRed);
    EXPECT_NEAR(red, 1600, 120);
    EXPECT_EQ(countIn(s.get(), {0, 0, 15, 40}, isRed), 0);
    EXPECT_GT(countIn(s.get(), {0, 0, 200, 40}, [](Rgba p) { return p.r + p.g + p.b < 200; }),
              40);  // the text
    EXPECT_EQ(countIn(s.get(), {0, 40, 200, 40}, isRed), 0);
}

TEST_F(LooksTest, TheFocusedFieldShowsItsCaretAndTheKeyboardShowsBelow) {
    auto field = ui::make<ui::TextField>(Rect{20, 100, 200, 40});
    field->setText("12");
    auto other = ui::make<ui::TextField>(Rect{20, 160, 200, 40});
    other->setText("34");
    showInWindow({field, other});
    auto tinted = [](Rgba p) { return p.b > 200 && p.r < 100; };

    auto before = draw(*window);
    ASSERT_TRUE(before);
    EXPECT_EQ(countIn(before.get(), {20, 100, 200, 40}, tinted), 0);
    EXPECT_TRUE(isWhite(pixelAt(before.get(), 126, 480)));  // no keyboard

    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    auto focused = draw(*window);
    ASSERT_TRUE(focused);
    // A bar two points wide after the text, in the field's tint, none in the other field.
    const int caret = countIn(focused.get(), {20, 100, 200, 40}, tinted);
    EXPECT_GT(caret, 40);
    EXPECT_LT(caret, 200);
    EXPECT_EQ(countIn(focused.get(), {20, 100, 10, 40}, tinted), 0);
    EXPECT_EQ(countIn(focused.get(), {20, 160, 200, 40}, tinted), 0);
    // The keyboard: its grey in the margin beside the keys, white keys in the top row.
    const auto frame = ui::Keyboard::shared().frame();
    const auto margin = pixelAt(focused.get(), 1, frame.origin.y + 5);
    EXPECT_NEAR(margin.r, 209, 3);
    EXPECT_NEAR(margin.b, 219, 3);
    EXPECT_TRUE(isWhite(pixelAt(focused.get(), 126, 480)));
    EXPECT_FALSE(isWhite(pixelAt(focused.get(), 126, 455)));

    // A number field gets the digit pad: three wide keys a row, a gap where a letter key stood.
    ASSERT_TRUE(other->becomeFirstResponder());
    other->keyboardType = ui::KeyboardType::NumberPad;
    auto digits = draw(*window);
    ASSERT_TRUE(digits);
    EXPECT_NEAR(pixelAt(digits.get(), 126, 480).r, 209, 3);
    EXPECT_TRUE(isWhite(pixelAt(digits.get(), 60, 480)));

    ASSERT_TRUE(other->resignFirstResponder());
    auto after = draw(*window);
    ASSERT_TRUE(after);
    EXPECT_TRUE(isWhite(pixelAt(after.get(), 1, frame.origin.y + 5)));
    EXPECT_EQ(countIn(after.get(), {20, 160, 200, 40}, tinted), 0);
}

// The clear button: a grey disc at the right end while editing with text, nothing otherwise;
// the text stops short of it.
TEST_F(LooksTest, TheClearButtonShowsAtTheFieldsRightEndWhileEditingWithText) {
    auto field = ui::make<ui::TextField>(Rect{20, 100, 300, 40});
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->setText("text");
    showInWindow({field});
    auto grey = [](Rgba p) { return p.r > 150 && p.r < 200 && std::abs(p.r - p.b) < 10; };
    const Rect button{320 - ui::TextFieldClearButton::kWidth, 100, ui::TextFieldClearButton::kWidth, 40};

    auto idle = draw(*window);
    ASSERT_TRUE(idle);
    EXPECT_EQ(countIn(idle.get(), button, grey), 0);
    ASSERT_TRUE(field->becomeFirstResponder());
    window->layoutIfNeeded();  // as every frame is laid out before it is drawn
    auto editing = draw(*window);
    ASSERT_TRUE(editing);
    EXPECT_GT(countIn(editing.get(), button, grey), 300);  // a 16-point disc, less its cross
    EXPECT_TRUE(isWhite(pixelAt(editing.get(), button.midX(), button.midY())));  // the cross
    EXPECT_EQ(field->textRect().size.width, 300 - ui::TextFieldClearButton::kWidth);
    field->setText("");
    window->layoutIfNeeded();
    auto empty = draw(*window);
    ASSERT_TRUE(empty);
    EXPECT_EQ(countIn(empty.get(), button, grey), 0);
}

// The search bar as the phone draws it: a rounded grey field 8 points in from the bar's ends,
// the magnifier at its left, the placeholder in grey and the typed text after the magnifier;
// a shown cancel button takes its title's width and the field ends where it begins.
TEST_F(LooksTest, TheSearchBarShowsARoundedGreyFieldWithItsMagnifierAndTextAfterIt) {
    auto bar = ui::make<ui::SearchBar>(Rect{0, 100, 375, 44});
    bar->setPlaceholder("搜索");
    bar->setCancelButtonTitle("取消");
    showInWindow({bar});
    window->layoutIfNeeded();
    const auto field = bar->searchField();
    EXPECT_EQ(field->frame(), (Rect{8, 8, 359, 28}));
    EXPECT_EQ(field->textRect().minX(), ui::SearchBar::kMagnifierWidth);
    auto fill = [](Rgba p) { return p.r > 225 && p.r < 245 && std::abs(p.r - p.b) < 6; };
    auto glyph = [](Rgba p) { return p.r > 110 && p.r < 200; };  // the magnifier's and placeholder's grey
    auto ink = [](Rgba p) { return p.r + p.g + p.b < 150; };

    auto idle = draw(*window);
    ASSERT_TRUE(idle);
    EXPECT_TRUE(isWhite(pixelAt(idle.get(), 4, 122)));             // the bar beside the field
    EXPECT_TRUE(fill(pixelAt(idle.get(), 300, 122)));              // the field
    EXPECT_TRUE(isWhite(pixelAt(idle.get(), 8.5, 108.5)));         // its rounded corner
    EXPECT_GT(countIn(idle.get(), {8, 108, 26, 28}, glyph), 30);   // the magnifier
    EXPECT_GT(countIn(idle.get(), {34, 108, 40, 28}, glyph), 30);  // the placeholder after it
    EXPECT_EQ(countIn(idle.get(), {8, 108, 359, 28}, ink), 0);     // nothing drawn black

    ASSERT_TRUE(bar->becomeFirstResponder());
    bar->setShowsCancelButton(true);
    bar->setText("abc");
    window->layoutIfNeeded();
    const auto cancel = bar->cancelButton()->frame();
    EXPECT_EQ(cancel.maxX(), 375);
    EXPECT_NEAR(cancel.size.width,
                gfx::TextMeasurer::shared().width("取消", bar->cancelButton()->titleLabel()->font()) + 16,
                0.01);
    EXPECT_EQ(field->frame().maxX(), cancel.minX());
    auto typed = draw(*window);
    ASSERT_TRUE(typed);
    EXPECT_EQ(countIn(typed.get(), {8, 108, 26, 28}, ink), 0);  // the text starts after the magnifier
    EXPECT_GT(countIn(typed.get(), {34, 108, 30, 28}, ink), 20);
}

// A field whose keyboard is a date wheel made without a frame: the keyboard gives it its
// height and the three wheels show the date in the middle row.
TEST_F(LooksTest, ADateWheelAsAFieldsKeyboardIsDrawnWithItsColumns) {
    auto field = ui::make<ui::TextField>(Rect{20, 100, 300, 40});
    auto wheel = ui::make<ui::DatePicker>();
    wheel->datePickerMode = ui::DatePickerMode::Date;
    field->setInputView(wheel);
    showInWindow({field});
    ASSERT_TRUE(field->becomeFirstResponder());
    const Rect frame = wheel->frame();
    EXPECT_GT(frame.size.height, 100);
    EXPECT_EQ(frame.size.width, 375);
    auto drawn = draw(*window);
    ASSERT_TRUE(drawn);
    const double middle = frame.origin.y + frame.size.height / 2;
    for (std::size_t i = 0; i < 3; ++i) {
        const Rect column = wheel->wheelRect(i);
        const Rect chosen{column.origin.x, middle - ui::DatePicker::kRowHeight / 2, column.size.width,
                          ui::DatePicker::kRowHeight};
        EXPECT_GT(probe::inkIn(drawn.get(), chosen, 2.0, 200), 40) << "wheel " << i;
    }
}

TEST_F(LooksTest, AnAlertDimsTheScreenAroundItsCentredCardWithLinesAboveTheButtons) {
    auto screen = showInWindow({});
    auto alert = ui::AlertController::make("提示", "确定删除吗？");
    alert->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    alert->addAction({"删除", ui::AlertActionStyle::Destructive, nullptr});
    screen->present(alert, false);
    advance(ui::kTransitionDuration);
    auto s = draw(*window);
    ASSERT_TRUE(s);
    const auto dim = pixelAt(s.get(), 5, 5);
    EXPECT_NEAR(dim.r, 153, 3);  // white under black at 0.4
    const auto card = alert->view()->subviews().at(0)->frame();
    EXPECT_NEAR(card.midX(), 187.5, 0.5);
    EXPECT_NEAR(card.midY(), 333.5, 0.5);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), card.origin.x + 6, card.midY())));
    EXPECT_NEAR(pixelAt(s.get(), card.origin.x + 0.5, card.origin.y + 0.5).r, 153, 3);  // the rounded corner
    for (const auto& sub : alert->view()->subviews().at(0)->subviews()) {
        if (!dynamic_cast<ui::Button*>(sub.get())) continue;
        const double lineY = card.origin.y + sub->frame().origin.y;
        EXPECT_GT(
            countIn(s.get(), {card.origin.x + 2, lineY - 0.5, 10, 1.5}, [](Rgba p) { return p.r < 240; }), 10)
            << "no line above " << sub->frame().origin.y;
    }
    // Two actions stand side by side in one look: 17 points, the cancel one bold, an
    // upright line between them.
    std::vector<ui::Button*> buttons;
    for (const auto& sub : alert->view()->subviews().at(0)->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(sub.get())) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->frame().origin.y, buttons[1]->frame().origin.y);
    EXPECT_EQ(buttons[1]->frame().origin.x, card.size.width / 2);
    EXPECT_EQ(buttons[0]->titleLabel()->font(), gfx::Font::boldSystemFont(17));
    EXPECT_EQ(buttons[1]->titleLabel()->font(), gfx::Font::systemFont(17));
    const double between = card.origin.x + card.size.width / 2;
    EXPECT_GT(countIn(s.get(), {between - 0.5, card.origin.y + buttons[1]->frame().midY(), 1.5, 1},
                      [](Rgba p) { return p.r < 240; }),
              0);
}

TEST_F(LooksTest, PageDotsTableRowsSecureTextAndWebPagesAreDrawn) {
    auto dots = ui::make<ui::PageControl>(Rect{0, 0, 375, 37});
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->currentPageIndicatorTintColor = Color::fromHex("FBBD00");
    dots->pageIndicatorTintColor = Color::fromHex("808080");

    auto table = ui::make<ui::TableView>(Rect{0, 40, 375, 200}, ui::TableViewStyle::Grouped);
    table->setSeparatorColor(Color::fromHex("e4e4e4"));
    struct Rows : ui::TableViewDataSource {
        std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return 2; }
        std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
            auto cell = ui::make<ui::TableViewCell>();
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setBackgroundColor(Color::fromHex("F1F1F1"));

    auto secret = ui::make<ui::TextField>(Rect{15, 250, 200, 40});
    secret->setFont(gfx::Font::systemFont(17));
    secret->setSecureTextEntry(true);
    secret->setText("abc");

    auto web = ui::make<ui::WebView>(Rect{0, 300, 375, 200});
    web->loadHTMLString("<title>T</title><h1>Heading</h1><p>Body text</p>");
    drain();
    showInWindow({dots, table, secret, web});
    table->reloadData();
    window->layoutIfNeeded();
    auto s = draw(*window);
    ASSERT_TRUE(s);

    // Four dots 16 apart around the middle; the second is the current one.
    const double first = 187.5 - 1.5 * 16;
    const auto current = pixelAt(s.get(), first + 16, 18.5);
    EXPECT_GT(current.r, 240);
    EXPECT_NEAR(current.b, 0, 10);
    EXPECT_NEAR(pixelAt(s.get(), first, 18.5).r, 128, 10);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), first + 8, 18.5)));  // between the dots

    // The rows are white with a line under each (from the inset between rows, across the
    // whole width under the section's last) and a grey chevron near the right edge.
    const auto cell0 = table->cellForRow(ui::IndexPath::forRow(0, 0))->frame().offsetBy(0, 40);
    const auto cell1 = table->cellForRow(ui::IndexPath::forRow(1, 0))->frame().offsetBy(0, 40);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), 100, cell0.midY())));
    EXPECT_NEAR(pixelAt(s.get(), 100, cell0.maxY() - 0.25).r, 0xe4, 4);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), 5, cell0.maxY() - 0.25)));  // inset
    EXPECT_NEAR(pixelAt(s.get(), 5, cell1.maxY() - 0.25).r, 0xe4, 4);
    EXPECT_GT(countIn(s.get(), {375 - 24, cell0.midY() - 6, 9, 12}, [](Rgba p) { return p.r < 230; }), 4);

    // Round dots about half the font across, one per character, close together.
    const Rect dotsArea{15, 250, 60, 40};
    EXPECT_GT(probe::inkIn(s.get(), dotsArea), 60);
    EXPECT_EQ(probe::inkIn(s.get(), {80, 250, 100, 40}), 0);

    // A one-point hairline image (a bar's shadow) keeps its colour across both device rows.
    auto hairline = ui::make<ui::ImageView>(Rect{0, 0, 375, 1});
    hairline->setImage(gfx::Image::filled(Color::fromHex("D9D9D9"), {375, 1}));
    auto strip = ui::make<ui::View>(Rect{0, 0, 375, 3});
    strip->setBackgroundColor(Color::white());
    strip->addSubview(hairline);
    auto line = draw(*strip);
    ASSERT_TRUE(line);
    EXPECT_NEAR(pixelAt(line.get(), 100, 0).r, 0xD9, 2);
    EXPECT_NEAR(pixelAt(line.get(), 100, 0.5).r, 0xD9, 2);

    // The page's text on white: the bold heading above the paragraph.
    EXPECT_TRUE(isWhite(pixelAt(s.get(), 370, 495)));
    EXPECT_GT(probe::inkIn(s.get(), {8, 308, 200, 36}), 50);
    EXPECT_GT(probe::inkIn(s.get(), {8, 345, 200, 40}), 20);
}

TEST_F(LooksTest, TheHudShowsADarkBoxWithItsSpinnerOrProgressRing) {
    auto view = ui::make<ui::View>(Rect{0, 0, 375, 667});
    view->setBackgroundColor(Color::white());
    auto loading = ui::Hud::showLoading(view, "加载中");
    auto s = draw(*view);
    ASSERT_TRUE(s);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), 10, 10)));
    // The box reaches from the spinner above the text to a margin under it.
    EXPECT_LT(pixelAt(s.get(), 187.5, 333.5 + 20).r, 80);
    EXPECT_GT(countIn(s.get(), {170, 260, 35, 50}, [](Rgba p) { return p.r > 150; }), 30);  // spokes
    loading->hide();

    auto progress = ui::Hud::showProgress(view, 0.5);
    s = draw(*view);
    ASSERT_TRUE(s);
    const double cx = 187.5, cy = 333.5, r = 16.5;
    EXPECT_GT(pixelAt(s.get(), cx + r, cy).r, 200);  // done: the right half, clockwise from the top
    const int undone = pixelAt(s.get(), cx - r, cy).r;
    EXPECT_GT(undone, 80);
    EXPECT_LT(undone, 150);
    EXPECT_LT(pixelAt(s.get(), cx, cy).r, 80);
    progress->hide();
    s = draw(*view);
    EXPECT_TRUE(isWhite(pixelAt(s.get(), cx, cy)));
}

}  // namespace

TEST_F(LooksTest, CircleChartStrokesItsShareFromTheTopOnlyOnceAsked) {
    // Half a circle: clockwise it covers the right half, the other way the left half.
    struct Case {
        ui::CircleChartDirection direction;
        bool rightHalf;
    };
    for (const Case& c : {Case{ui::CircleChartDirection::Clockwise, true},
                          Case{ui::CircleChartDirection::CounterClockwise, false}}) {
        auto root = ui::make<ui::View>(Rect{0, 0, 60, 60});
        root->setBackgroundColor(Color::white());
        auto chart = ui::make<ui::CircleChart>(Rect{0, 0, 60, 60}, 100, 50, c.direction, false);
        chart->setLineWidth(4);
        chart->setStrokeColor(Color::red());
        chart->setDisplayCountingLabel(false);
        root->addSubview(chart);
        auto before = draw(*root);
        EXPECT_EQ(countIn(before.get(), {0, 0, 60, 60}, isRed), 0) << "not stroked yet";
        chart->strokeChart();
        auto half = draw(*root);
        const Rect right{32, 0, 28, 60}, left{0, 0, 28, 60};
        EXPECT_GT(countIn(half.get(), c.rightHalf ? right : left, isRed), 20);
        EXPECT_EQ(countIn(half.get(), c.rightHalf ? left : right, isRed), 0);
        chart->setCurrent(100);
        auto full = draw(*root);
        EXPECT_GT(countIn(full.get(), c.rightHalf ? left : right, isRed), 20);
    }
}
