// Composing over the fixture server as the member does it, by taps and typing on what the
// screens show: a family-circle post with photos, tags and a place, a record on a day chosen on
// the time chooser's wheel, a height-and-weight record (the page push type 8 opens) with a photo
// and a past day, and an edit that removes and adds pictures, each written once and then posted
// by the upload queue.
#include <chrono>

#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ChoiceRecordTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "foundation/DateFormatter.h"
#include "testing/ui/UiDriver.h"
#include "ui/Keyboard.h"
#include "ui/Storyboard.h"

namespace {

class ComposingEndToEndTest : public ComposerTest {
protected:
    // Lets the upload queue take its steps (uploads, then the post) until `route` was posted
    // `count` times: each round lets the loopback answers in, then moves the clock a step.
    bool posted(const std::string& route, std::size_t count) {
        for (int step = 0; step < 40; ++step) {
            const auto start = std::chrono::steady_clock::now();
            (void)runUntil([&] {
                drain();
                return server->requestsFor(route).size() >= count ||
                       std::chrono::steady_clock::now() - start > std::chrono::milliseconds(250);
            });
            if (server->requestsFor(route).size() >= count) return true;
            advance(1.0);
        }
        return false;
    }
    // Transitions run on the virtual clock.
    void settle() {
        advance(0.5);
        drain();
    }
    void tapId(const std::string& id) {
        auto status = driver.tapById(id);
        ASSERT_TRUE(status.ok()) << "tap " << id << ": " << status.error().message;
        settle();
    }
    void tapText(const std::string& text) {
        auto status = driver.tapText(text);
        ASSERT_TRUE(status.ok()) << "tap \"" << text << "\": " << status.error().message;
        settle();
    }
    void typeText(const std::string& text) {
        auto status = driver.typeText(text);
        ASSERT_TRUE(status.ok()) << "type \"" << text << "\": " << status.error().message;
        drain();
    }
    template <class Screen>
    std::shared_ptr<Screen> showing() const {
        return std::dynamic_pointer_cast<Screen>(navigation ? navigation->topViewController() : nullptr);
    }
    static std::string day(fnd::Date date) { return fnd::DateFormatter("yyyy-MM-dd").format(date); }

    harness::UiDriver driver{window};
};

TEST_F(ComposingEndToEndTest, FamilyCirclePostWithPhotosTagsAndPlaceIsPostedOnce) {
    // The feed's camera opens the composer with what the picker handed back.
    auto screen = open(composer::ComposerEntry::TimeLinePhotos, photos(2));
    ASSERT_TRUE(screen);
    tapId("composer.text");
    typeText("去西湖啦");

    // Tags: a hot one tapped in the cloud, a new one typed into the header.
    tapId("composer.tagRow");
    auto tags = showing<RecordTagViewController>();
    ASSERT_TRUE(tags);
    ASSERT_TRUE(until([&] { return tags->tags.size() >= 5; }));
    settle();
    tapText("旅行");
    tapId("recordTag.nameField");
    typeText("划船\n");
    ASSERT_TRUE(until([&] { return tags->selectTags.size() == 2; }));
    tapId("recordTag.done");
    EXPECT_EQ(screen->tagLabel.lock()->text(), "#旅行#,#划船#");

    // A place near the fix.
    tapId("composer.placeRow");
    ASSERT_TRUE(showing<AddressSearchViewController>());
    AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
    ASSERT_TRUE(until([&] { return driver.findByText("西湖") != nullptr; }));
    settle();
    tapText("西湖");
    EXPECT_EQ(screen->locLabel.lock()->text(), "西湖");

    tapText("记录");
    advance(1);
    drain();
    EXPECT_FALSE(shell->tabs->presentedViewController());
    ASSERT_EQ(records().size(), 1u);
    ASSERT_TRUE(posted("Center/Share/addShare", 1));
    const auto posts = server->requestsFor("Center/Share/addShare");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(server->requestsFor("Center/Share/uploadPhoto").size(), 2u);
    const auto& post = posts[0];
    EXPECT_EQ(post.formValue("content"), "去西湖啦");
    EXPECT_EQ(post.formValue("sync"), "1");
    EXPECT_EQ(post.formValue("type"), "1");
    EXPECT_EQ(post.formValue("geoaddr"), "西湖");
    EXPECT_EQ(post.formValue("babyid"), "");
    const std::string images = post.formValue("images").value_or("");
    EXPECT_EQ(std::count(images.begin(), images.end(), ','), 1);
    EXPECT_NE(post.formValue("tags").value_or("").find(','), std::string::npos);
    EXPECT_TRUE(sawEvent("Family_Send_Succ"));
}

TEST_F(ComposingEndToEndTest, AnOrdinaryRecordOnADayChosenOnTheWheel) {
    delegate->lastSelectedBabyInfo = child("501", "小雨");
    auto screen = open(composer::ComposerEntry::HomePhotos, photos(1));
    ASSERT_TRUE(screen);
    answered(*screen);
    tapId("composer.text");
    typeText("会坐了");
    // The keyboard covers the lower rows; a drag of the table puts it away.
    ASSERT_TRUE(harness::succeeded(driver.drag(screen->tableView(), {0, 10})));
    settle();

    // A day three days back, spun on the custom row's wheel and confirmed on its bar.
    tapId("composer.timeRow");
    auto chooser = showing<ChoiceRecordTimeViewController>();
    ASSERT_TRUE(chooser);
    tapId("recordTime.row.2");
    auto wheel = std::dynamic_pointer_cast<ui::DatePicker>(ui::Keyboard::shared().inputView());
    ASSERT_TRUE(wheel) << "the custom row brings its date wheel";
    const fnd::Date chosen = fnd::Date::now().addingTimeInterval(-3 * 86400);
    wheel->pickDate(chosen);
    tapText("完成");
    EXPECT_EQ(navigation->topViewController(), screen) << "the chooser answered and left";
    EXPECT_EQ(screen->recordTimeLabel.lock()->text(), "自定义" + day(chosen));

    tapText("记录");
    advance(1);
    drain();
    EXPECT_EQ(opened, (std::vector<std::string>{"babyHome/501"}));
    ASSERT_TRUE(posted("Center/Share/addShare", 1));
    const auto post = server->requestsFor("Center/Share/addShare").front();
    EXPECT_EQ(post.formValue("content"), "会坐了");
    EXPECT_EQ(post.formValue("babyid"), "501");
    EXPECT_EQ(post.formValue("date"), day(chosen));
}

TEST_F(ComposingEndToEndTest, HeightAndWeightWithAPhotoAndAPastDayThenTheChildsPage) {
    registerTimeLineSendStoryboards();
    auto made = ui::Storyboard::named("TimeLine").value()->instantiateViewController("RecordSend");
    navigation = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
    auto page = std::dynamic_pointer_cast<RecordSendViewController>(navigation->viewControllers().front());
    page->babyID = "502";
    tab(0)->present(navigation, false);
    ASSERT_TRUE(until([&] { return page->selectBabys.size() == 1; }));
    settle();
    EXPECT_EQ(page->selectBabyNameLabel.lock()->text(), "小树");

    // A photo from the picker the add slot opens.
    photo("P-hw");
    tapId("recordSend.photo.0");
    ASSERT_TRUE(until([&] { return driver.findById("picker.asset.1.select") != nullptr; }));
    settle();
    tapId("picker.asset.1.select");
    tapId("picker.done");
    ASSERT_TRUE(until([&] { return page->selectedAssets.size() == 1; }));
    settle();

    // The failed check writes nothing: the height is still empty.
    tapId("recordSend.weight");
    typeText("9.1");
    tapText("记录");
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(shell->tabs->presentedViewController(), navigation);
    advance(2);  // the flash goes

    tapId("recordSend.height");
    typeText("72");
    // The measuring day, two days back on the date row's wheel.
    tapId("recordSend.dateRow");
    auto wheel = std::dynamic_pointer_cast<ui::DatePicker>(ui::Keyboard::shared().inputView());
    ASSERT_TRUE(wheel);
    const fnd::Date measured = fnd::Date::now().addingTimeInterval(-2 * 86400);
    wheel->pickDate(measured);
    tapText("完成");
    EXPECT_EQ(page->dateLabel.lock()->text(), day(measured));

    tapText("记录");
    advance(1);
    drain();
    EXPECT_EQ(opened, (std::vector<std::string>{"babyHome/502"}));
    ASSERT_TRUE(posted("Center/Share/addShare", 1));
    const auto post = server->requestsFor("Center/Share/addShare").front();
    EXPECT_EQ(post.formValue("type"), "2");
    EXPECT_EQ(post.formValue("sync"), "2");
    EXPECT_EQ(post.formValue("babyid"), "502");
    EXPECT_EQ(post.formValue("date"), day(measured));
    EXPECT_DOUBLE_EQ(json::doubleValue(post.formValue("height").value_or("")), 72);
    EXPECT_EQ(server->requestsFor("Center/Share/uploadPhoto").size(), 1u);
}

TEST_F(ComposingEndToEndTest, AnEditRemovingAndAddingPicturesIsPostedAsAnEdit) {
    auto share = std::make_shared<Share>();
    share->setShareId(9001);
    share->setTitle("旧的");
    share->setSync(2);
    share->setStatus(2);
    for (int i = 1; i <= 2; ++i) {
        auto pic = std::make_shared<Pics>();
        pic->setPhotoId(i);
        pic->setSize800("http://127.0.0.1/p.jpg");
        pic->setStatus(Pics::Uploaded);
        pic->setOwner(share);
        (void)share->pics().append(pic);
    }
    auto feed = std::make_shared<Feed>();
    feed->setShare(share);
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::EditRecord;
    opening.feed = feed;
    auto screen = open(opening);
    ASSERT_TRUE(screen);
    photo("P-new");

    // The first kept picture opens the preview of all of them; it is deleted there.
    tapId("composer.photo.0");
    ASSERT_TRUE(until([&] { return driver.findById("picker.preview.strip.1") != nullptr; }));
    settle();
    tapText("删除");
    tapText("返回");
    ASSERT_TRUE(until([&] { return screen->allPhotos.size() == 1; }));
    settle();
    // The add slot after the one kept picture picks a new photo.
    tapId("composer.photo.1");
    ASSERT_TRUE(until([&] { return driver.findById("picker.asset.1.select") != nullptr; }));
    settle();
    tapId("picker.asset.1.select");
    tapId("picker.done");
    ASSERT_TRUE(until([&] { return screen->allPhotos.size() == 2; }));
    settle();

    tapId("composer.text");
    ASSERT_TRUE(harness::succeeded(driver.deleteBackward(2)));
    typeText("改过的");
    tapText("记录");
    ASSERT_TRUE(posted("Center/Share/editShare", 1));
    const auto edit = server->requestsFor("Center/Share/editShare").front();
    EXPECT_EQ(edit.formValue("shareid"), "9001");
    EXPECT_EQ(edit.formValue("content"), "改过的");
    // The second kept picture by its server id, then the new one once uploaded.
    const std::string images = edit.formValue("images").value_or("");
    EXPECT_EQ(images.substr(0, 2), "2,");
    EXPECT_EQ(images.find(",0"), std::string::npos);
    EXPECT_EQ(std::count(images.begin(), images.end(), ','), 1);
    EXPECT_EQ(server->requestsFor("Center/Share/uploadPhoto").size(), 1u);
}

}  // namespace
