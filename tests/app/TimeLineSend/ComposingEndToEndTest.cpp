// Composing over the fixture server as the member does it: a family-circle post with photos,
// tags and a place, a height-and-weight record, and an edit, each written once and then posted
// by the upload queue.
#include <chrono>

#include <gtest/gtest.h>

#include "ComposerTestSupport.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "ui/Storyboard.h"

namespace {

class ComposingEndToEndTest : public ComposerTest {
protected:
    bool until(const std::function<bool()>& done) {
        return runUntil([&] {
            drain();
            return done();
        });
    }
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
    void tapRow(TimeLineSendViewController& screen, int section, int row) {
        screen.didSelectRow(*screen.tableView(), ui::IndexPath::forRow(row, section));
        advance(0.5);
        drain();
    }
};

TEST_F(ComposingEndToEndTest, FamilyCirclePostWithPhotosTagsAndPlaceIsPostedOnce) {
    auto screen = open(composer::ComposerEntry::TimeLinePhotos, photos(2));
    ASSERT_TRUE(screen);
    type(*screen, "去西湖啦");

    // Tags: a hot one and a new one.
    tapRow(*screen, 0, 1);
    auto tags = std::dynamic_pointer_cast<RecordTagViewController>(navigation->topViewController());
    ASSERT_TRUE(tags);
    ASSERT_TRUE(until([&] { return tags->tags.size() >= 5; }));
    tags->didSelectItem(*tags->collectionView(), ui::IndexPath::forItem(2, 0));  // 旅行
    auto header = std::dynamic_pointer_cast<TagHeaderView>(tags->viewForSupplementaryElement(
        *tags->collectionView(), ui::kCollectionElementKindSectionHeader, ui::IndexPath::forItem(0, 0)));
    header->nameField.lock()->setText("划船");
    tags->textFieldShouldReturn(*header->nameField.lock());
    ASSERT_TRUE(until([&] { return tags->selectTags.size() == 2; }));
    tags->saveDidTap();
    advance(0.5);
    drain();
    EXPECT_EQ(screen->tagLabel.lock()->text(), "#旅行#,#划船#");

    // A place near the fix.
    tapRow(*screen, 1, 0);
    auto picker = std::dynamic_pointer_cast<AddressSearchViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    AppSession::sharedInstance().didUpdateUserLocation(LocationCoordinate{30.2592, 120.1390});
    auto places = std::dynamic_pointer_cast<BaseListTableViewDataSource>(picker->dataSource());
    ASSERT_TRUE(until([&] { return places->items().size() > 2; }));
    json::Value lake;
    for (const auto& row : places->items())
        if (json::getString(row, "Name") == "西湖") lake = row;
    picker->didSelectObject(lake, ui::IndexPath::forRow(1, 0));
    advance(0.5);
    drain();
    EXPECT_EQ(screen->locLabel.lock()->text(), "西湖");

    screen->sendDidTap();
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

TEST_F(ComposingEndToEndTest, HeightAndWeightFromPushThenTheChildsPage) {
    registerTimeLineSendStoryboards();
    auto made = ui::Storyboard::named("TimeLine").value()->instantiateViewController("RecordSend");
    navigation = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
    auto page = std::dynamic_pointer_cast<RecordSendViewController>(navigation->viewControllers().front());
    page->babyID = "502";
    tab(0)->present(navigation, false);
    ASSERT_TRUE(until([&] { return page->selectBabys.size() == 1; }));
    EXPECT_EQ(page->selectBabyNameLabel.lock()->text(), "小树");
    page->selectedAssets = photos(1);
    page->updatePhoto();
    page->heightField.lock()->setText("72");
    page->weightField.lock()->setText("9.1");
    // The failed checks write nothing.
    page->heightField.lock()->setText("");
    page->sendDidTap();
    EXPECT_TRUE(records().empty());
    page->heightField.lock()->setText("72");
    page->sendDidTap();
    advance(1);
    drain();
    EXPECT_EQ(opened, (std::vector<std::string>{"babyHome/502"}));
    ASSERT_TRUE(posted("Center/Share/addShare", 1));
    const auto post = server->requestsFor("Center/Share/addShare").front();
    EXPECT_EQ(post.formValue("type"), "2");
    EXPECT_EQ(post.formValue("sync"), "2");
    EXPECT_EQ(post.formValue("babyid"), "502");
    EXPECT_DOUBLE_EQ(json::doubleValue(post.formValue("height").value_or("")), 72);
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
    auto added = photos(1);
    std::vector<PickerAsset> returned{screen->uneditPhoto[1], added[0]};
    auto preview = ImagePickerController::initWithSelectedAssetsToGuidePic(returned, {}, 0);
    preview->isEditShare = true;
    screen->imagePickerControllerDidFinishPickingPhotos(*preview, {}, returned, false);
    type(*screen, "改过的");
    screen->sendDidTap();
    ASSERT_TRUE(posted("Center/Share/editShare", 1));
    const auto edit = server->requestsFor("Center/Share/editShare").front();
    EXPECT_EQ(edit.formValue("shareid"), "9001");
    EXPECT_EQ(edit.formValue("content"), "改过的");
    const std::string images = edit.formValue("images").value_or("");
    EXPECT_EQ(images.substr(0, 2), "2,");
    EXPECT_EQ(images.find(",0"), std::string::npos);
}

}  // namespace
