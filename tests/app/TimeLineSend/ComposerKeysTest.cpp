// The desktop window's keys over the composers (the record composer and the height-and-weight
// page), as real SDL events through the window's event handling: Escape asks "退出此次编辑" as
// 取消 does and keeps the draft until 确定; Backspace outside a field does nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../SdlEvents.h"
#include "ComposerTestSupport.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "render/DesktopKeys.h"
#include "render/DesktopWindow.h"
#include "ui/AlertController.h"
#include "ui/Storyboard.h"

namespace {

using checks::pushKey;
using checks::pushText;

class ComposerKeysTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto opened = render::DesktopWindow::open("test", {375, 667}, 1.0);
        if (!opened.ok()) GTEST_SKIP() << "no SDL video driver here: " << opened.error().message;
        desktop = std::move(opened.value());
        pointer = std::make_unique<render::DesktopPointer>(window);
        input = render::desktopInput(
            window, *pointer, [this](render::Key k) { programKeys.push_back(k); }, nullptr);
    }
    void pump() {
        desktop->pumpEvents(input);
        advance(1);
        drain();
    }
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
        EXPECT_TRUE(programKeys.empty()) << "the composer took every back itself";
        EXPECT_TRUE(records().empty());
    }

    std::unique_ptr<render::DesktopWindow> desktop;
    std::unique_ptr<render::DesktopPointer> pointer;
    render::DesktopInput input;
    std::vector<render::Key> programKeys;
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

}  // namespace
