// The desktop window's keys over the composers (the record composer and the height-and-weight
// page), as real SDL events through the window's event handling: Escape asks "退出此次编辑" as
// 取消 does and keeps the draft until 确定; Backspace outside a field does nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "ComposerTestSupport.h"
#include "Picker/ImagePickerController.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/Storyboard.h"

namespace {

using checks::pushKey;
using checks::pushText;

class ComposerKeysTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (!desktop.open(window,
                          [this] {
                              advance(1);
                              drain();
                          },
                          {375, 667}))
            GTEST_SKIP() << desktop.whyNot();
    }
    void pump() { desktop.pump(); }
    std::shared_ptr<ui::AlertController> question() const {
        return std::dynamic_pointer_cast<ui::AlertController>(window->topmostViewController());
    }
    std::shared_ptr<RecordSendViewController> openHeightAndWeight() {
        registerTimeLineSendStoryboards();
        auto made = ui::Storyboard::named("TimeLine").value()->instantiateViewController("RecordSend");
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
        tab(0)->present(navigation, false);
        drain();
        return std::dynamic_pointer_cast<RecordSendViewController>(navigation->viewControllers().front());
    }

    // Walks one composer: `field` focused and typed into, Escape, 取消, the focus gone,
    // Backspace, Escape, 确定.
    void walk(const std::shared_ptr<ui::View>& field, const std::function<std::string()>& draft) {
        ASSERT_TRUE(field->becomeFirstResponder());
        pushText("96");
        pump();
        ASSERT_EQ(draft(), "96");

        pushKey(SDLK_ESCAPE);
        pump();
        auto asked = question();
        ASSERT_TRUE(asked) << "Escape closed the composer without its question";
        EXPECT_EQ(asked->message().value_or(""), "退出此次编辑");
        EXPECT_EQ(draft(), "96");
        ASSERT_TRUE(asked->chooseAction("取消").ok());
        pump();
        EXPECT_EQ(window->topmostViewController(), navigation);

        window->endEditing(true);
        pushKey(SDLK_BACKSPACE);
        pump();
        EXPECT_EQ(window->topmostViewController(), navigation) << "Backspace outside a field went back";
        EXPECT_EQ(draft(), "96");

        pushKey(SDLK_ESCAPE);
        pump();
        asked = question();
        ASSERT_TRUE(asked);
        ASSERT_TRUE(asked->chooseAction("确定").ok());
        advance(1);
        drain();
        EXPECT_FALSE(shell->tabs->presentedViewController());
        EXPECT_TRUE(desktop.programKeys().empty()) << "the composer took every back itself";
        EXPECT_TRUE(records().empty());
    }

    // Whether a click at the centre of `view` lands on it, nothing (the keyboard) lying over it.
    bool reachable(const ui::View& view) const {
        window->layoutIfNeeded();
        const auto hit = window->hitTest(view.convertPointToView(view.bounds().center(), nullptr));
        return hit && (hit.get() == &view || hit->isDescendantOf(&view));
    }

    checks::DesktopWindowFixture desktop;
};

TEST_F(ComposerKeysTest, TheRecordComposerKeepsItsDraftUntilTheQuestionIsAnswered) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos, photos(1));
    ASSERT_TRUE(screen);
    auto text = screen->descTextView.lock();
    walk(text, [text] { return text->text(); });
}

TEST_F(ComposerKeysTest, TheHeightAndWeightPageKeepsItsFiguresUntilTheQuestionIsAnswered) {
    auto page = openHeightAndWeight();
    ASSERT_TRUE(page);
    auto height = page->heightField.lock();
    walk(height, [height] { return height->text(); });
}

// The weight field's keypad is up when ＋ is clicked: the photo picker presented over the page
// ends the editing behind it, so the keypad goes and the picker's 完成 bar takes its clicks.
TEST_F(ComposerKeysTest, ThePhotoPickerOverTheHeightAndWeightPageHasNoKeypadOverIt) {
    photo("P-keypad");
    harness::UiDriver driver(window);
    auto page = openHeightAndWeight();
    ASSERT_TRUE(page);
    auto weight = page->weightField.lock();
    desktop.click(*weight);
    pump();
    ASSERT_TRUE(weight->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().keysView()) << "the keypad is up";

    auto plus = driver.findById("recordSend.photo.0");
    ASSERT_TRUE(plus);
    desktop.click(*plus);
    pump();
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(navigation->presentedViewController());
    ASSERT_TRUE(picker) << "＋ opened the photo picker";
    EXPECT_FALSE(weight->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keypad stayed over the picker";

    ASSERT_TRUE(until([&] { return driver.findById("picker.done") != nullptr; }));
    pump();
    auto done = driver.findById("picker.done");
    const auto at = done->convertPointToView(done->bounds().center(), nullptr);
    const auto hit = window->hitTest(at);
    EXPECT_TRUE(hit && (hit == done || hit->isDescendantOf(done.get())))
        << "a click on 完成 lands on " << (hit ? hit->className() : std::string("nothing"));
}

// A turn of the wheel over the composer's list is a drag of it, and a drag puts the keyboard
// away: the rows it covered (所在位置) then take their clicks.
TEST_F(ComposerKeysTest, ADragOfTheListPutsTheKeyboardAwayAndTheRowsUnderItTakeClicks) {
    harness::UiDriver driver(window);
    auto screen = open(composer::ComposerEntry::TimeLinePhotos, photos(1));
    ASSERT_TRUE(screen);
    auto text = screen->descTextView.lock();
    desktop.click(*text);
    pump();
    pushText("草稿");
    pump();
    ASSERT_TRUE(text->isFirstResponder());
    auto place = driver.findById("composer.placeRow");
    ASSERT_TRUE(place);
    ASSERT_FALSE(reachable(*place)) << "the keyboard no longer covers 所在位置";

    auto tag = driver.findById("composer.tagRow");
    ASSERT_TRUE(tag);
    desktop.wheel(*tag, true);
    pump();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up over the dragged list";
    EXPECT_EQ(text->text(), "草稿");
    ASSERT_TRUE(reachable(*place));
    desktop.click(*place);
    pump();
    EXPECT_TRUE(std::dynamic_pointer_cast<AddressSearchViewController>(navigation->topViewController()))
        << "所在位置 opened the place search";
}

// The tag chooser keeps the keyboard up after Return (for the next tag): a drag of its cloud puts
// it away, and a tag that lay under the keyboard is then chosen by a click.
TEST_F(ComposerKeysTest, ADragOfTheTagCloudPutsTheKeyboardAwayAndATagUnderItIsChosen) {
    harness::UiDriver driver(window);
    registerTimeLineSendStoryboards();
    auto made = ui::Storyboard::named("TimeLine").value()->instantiateViewController("RecordTag");
    auto page = std::dynamic_pointer_cast<RecordTagViewController>(made.value());
    ASSERT_TRUE(page);
    tab(0)->pushViewController(page, false);
    pump();
    // More hot tags than the space above the keyboard holds.
    page->tags.clear();
    for (int i = 0; i < 60; ++i)
        page->tags.push_back(
            json::Value{{"TagId", json::Value(100 + i)}, {"TagName", "标签" + std::to_string(i)}});
    auto cloud = page->collectionView();
    cloud->reloadData();
    window->layoutIfNeeded();
    auto field = driver.findById("recordTag.nameField");
    ASSERT_TRUE(field);
    desktop.click(*field);
    pump();
    pushText("划船");
    pump();
    ASSERT_TRUE(field->isFirstResponder());
    const double keyboardTop = ui::Keyboard::shared().frame().minY();
    auto tagUnder = [&]() -> std::shared_ptr<ui::View> {
        for (const auto& cell : cloud->visibleCells()) {
            const auto centre = cell->convertPointToView(cell->bounds().center(), nullptr);
            if (centre.y > keyboardTop + 20 && centre.y < window->bounds().size.height - 60) return cell;
        }
        return nullptr;
    };
    auto covered = tagUnder();
    ASSERT_TRUE(covered) << "no tag lies under the keyboard";
    ASSERT_FALSE(reachable(*covered));

    desktop.wheel(*cloud->visibleCells().front(), true);
    pump();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up over the dragged cloud";
    ASSERT_TRUE(reachable(*covered));
    desktop.click(*covered);
    pump();
    EXPECT_EQ(page->selectTags.size(), 1u) << "the click on the tag under the keyboard chose it";
}

}  // namespace
