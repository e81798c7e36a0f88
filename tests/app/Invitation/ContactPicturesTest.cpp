// The address book's photos become avatars at an avatar's size: a book of contacts with
// 6000 x 6000 photos is never decoded whole, and no whole picture stays with a contact.
#include <gtest/gtest.h>

#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/Invitation/ABPerson.h"
#include "graphics/Image.h"
#include "services/ScriptedAddressBook.h"
#include "testing/TestEnvironment.h"

namespace {

// Runs a scripted address book through the reader and checks the picture each resulting person
// carries. One contact holds a large JPEG, the other bytes that are no image. The reader returns
// one person per phone number, so the first contact's two numbers must share a picture and the
// second contact must fall back to the "child" image.
class ContactPicturesTest : public harness::TestEnvironment {};

TEST_F(ContactPicturesTest, PhotosAreDecodedAtTheAvatarsSize) {
    MainBundle::install(VELMOR_APP_RESOURCE_DIR);
    // A placeholder that failed to load could compare equal to a missing avatar and let the last
    // check pass.
    ASSERT_TRUE(gfx::Image::named("child"));
    auto jpeg = gfx::Image::filled(gfx::Color{0.8, 0.5, 0.2, 1}, gfx::Size{6000, 6000})->jpegData(0.9);
    ASSERT_TRUE(jpeg.ok());
    services::Person withPhoto;
    withPhoto.lastName = "张";
    withPhoto.firstName = "三";
    // These two numbers take indexes 0 and 1 of the result; the broken contact's single number
    // takes index 2.
    withPhoto.phones = {"13800000001", "13800000002"};
    withPhoto.imageData.assign(jpeg->begin(), jpeg->end());
    services::Person broken = withPhoto;
    broken.phones = {"13800000003"};
    broken.imageData = "not a picture";
    services::ScriptedAddressBook book;
    book.setAuthorizationStatus(services::AuthorizationStatus::Authorized);
    book.setPeople({withPhoto, broken});

    const auto people = invitation::readAddressPeople(book, [](std::string&) { return true; });
    ASSERT_EQ(people.size(), 3u);
    const auto& avatar = people[0].avaterImage;
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->pixelWidth(), services::kContactPictureSide);
    EXPECT_EQ(avatar->pixelHeight(), services::kContactPictureSide);
    EXPECT_EQ(people[1].avaterImage, avatar) << "one picture for one contact's numbers";
    EXPECT_EQ(people[2].avaterImage, gfx::Image::named("child")) << "a broken photo keeps the placeholder";
}

}  // namespace
