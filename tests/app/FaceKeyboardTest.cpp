/*
 * Checks the shared face keyboard inside a phone-sized window, first its page arithmetic and cell
 * geometry, then taps whose faces land in a text view and are read back as names. The fixture
 * takes the one shared keyboard, waits until its faces are there and only then lays it out, so the
 * cases can go straight to items and cells.
 */
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/FaceInputView.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "testing/ui/UiDriver.h"
#include "ui/Window.h"

namespace {

class FaceKeyboard : public BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        window = phoneWindow();
        keyboard = FaceInputView::sharedInstance();
        // The faces may arrive after the keyboard does, so the run loop turns until the list is
        // set. A timeout is fatal here, and gtest then skips the test body, which dereferences the
        // list.
        ASSERT_TRUE(runUntil([&] { return keyboard->emojis.has_value(); }));
        keyboard->setFrame(
            gfx::Rect{0, 667 - FaceInputView::preferredHeight(), 375, FaceInputView::preferredHeight()});
        window->addSubview(keyboard);
        window->layoutIfNeeded();
    }

    // Lays the grid out first so that the cells match its current state. The result can be null,
    // which is why the typing loop asserts it before tapping.
    std::shared_ptr<ui::CollectionViewCell> cell(std::int64_t item) {
        auto grid = keyboard->collectionView.lock();
        grid->layoutIfNeeded();
        return grid->cellForItem(ui::IndexPath::forItem(item, 0));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<FaceInputView> keyboard;
};

}  // namespace

TEST_F(FaceKeyboard, SharedKeyboardPagesTheDefaultPackage) {
    EXPECT_EQ(FaceInputView::sharedInstance(), keyboard);
    ASSERT_EQ(keyboard->emojis->size(), 63u);
    EXPECT_EQ(keyboard->pageControl.lock()->numberOfPages(), 3);
    EXPECT_FALSE(keyboard->sendBtn.expired());

    struct Case {
        std::size_t items;
        int pages;
    };
    // A page holds 21 entries and a started page counts whole: 21 give 1, 22 give 2, and an empty
    // list has no page at all.
    for (auto c : {Case{0, 0}, Case{21, 1}, Case{22, 2}, Case{42, 2}})
        EXPECT_EQ(FaceInputView::pageCount(c.items), c.pages);

    // Seven cells share the width left by 10 on either side: (375 - 20) / 7 is about 50.7.
    const double w = 375, c = (w - 20) / 7;
    auto grid = keyboard->collectionView.lock();
    auto layout = grid->collectionViewLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (gfx::Size{3 * w, 3 * c + 20}));
    auto at = [&](std::int64_t i) {
        return layout->layoutAttributesForItem(ui::IndexPath::forItem(i, 0))->frame;
    };
    EXPECT_EQ(at(0).origin, (gfx::Point{10, 10}));
    // Items run row by row within a page. Item 7 opens the second row, below the top 10, one cell
    // and a gap of 10; item 21 opens the next page, one full width along.
    EXPECT_EQ(at(7).origin, (gfx::Point{10, 20 + c}));
    EXPECT_EQ(at(21).origin, (gfx::Point{10 + w, 10}));
    EXPECT_DOUBLE_EQ(at(20).origin.x, 10 + 6 * c);
    EXPECT_DOUBLE_EQ(at(20).maxY(), 30 + 3 * c);
    EXPECT_TRUE(keyboard->emojis->at(20).deleteBtn);
    // The delete key shows whole: the grid holds its row and the send button stands below it.
    const auto deleteKey = grid->convertRectToView(at(20), keyboard.get());
    EXPECT_LE(deleteKey.maxY(), grid->frame().maxY());
    EXPECT_GE(keyboard->sendBtn.lock()->frame().origin.y, deleteKey.maxY());
    EXPECT_LE(keyboard->sendBtn.lock()->frame().maxY(), keyboard->bounds().maxY());

    // The page turns at half a width: offset 186.5 is still page 0, 187.5 is page 1. The end of
    // the scroll is reported by hand after each offset is set.
    grid->setContentOffset({w / 2 - 1, 0});
    keyboard->scrollViewDidEndDecelerating(*grid);
    EXPECT_EQ(keyboard->pageControl.lock()->currentPage(), 0);
    grid->setContentOffset({w / 2, 0});
    keyboard->scrollViewDidEndDecelerating(*grid);
    EXPECT_EQ(keyboard->pageControl.lock()->currentPage(), 1);
}

TEST_F(FaceKeyboard, TypedFacesComeBackAsTheirNames) {
    auto textView = ui::make<ui::TextView>(gfx::Rect{10, 100, 300, 80});
    textView->setFont(gfx::Font::systemFont(15));
    textView->setInputView(keyboard);
    window->addSubview(textView);
    keyboard->textInput = textView;

    harness::UiDriver driver(window);
    ASSERT_TRUE(textView->becomeFirstResponder());
    ASSERT_TRUE(driver.typeText("早上好"));
    // Item 7 puts in a face that the delete key at 20 takes out again, so only items 0 and 1
    // remain behind the typed text.
    for (std::int64_t item : {0, 7, 20 /* delete key */, 1}) {
        auto c = cell(item);
        ASSERT_TRUE(c) << item;
        auto tapped = driver.tap(c);
        ASSERT_TRUE(tapped) << tapped.error().message;
    }
    EXPECT_EQ(emojiText(*textView), "早上好[嘻嘻][哈哈]");
    ASSERT_TRUE(driver.typeText("!"));
    EXPECT_EQ(emojiText(*textView), "早上好[嘻嘻][哈哈]!");

    // The keyboard is still the view's input view here; taps write through textInput alone.
    keyboard->textInput.reset();
    ASSERT_TRUE(driver.tap(cell(2)));
    EXPECT_EQ(emojiText(*textView), "早上好[嘻嘻][哈哈]!") << "no text view attached: the tap does nothing";
}
