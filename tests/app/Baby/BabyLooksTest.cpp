// Each child-profile screen drawn as the member sees it over the sample family: the
// drawing must succeed, and the pictures (under the build's baby-screens folder) are
// what a person looks at after changing a screen.
#include <filesystem>

#include <gtest/gtest.h>

#include "BabyTestSupport.h"
#include "ViewControllers/Baby/AddBabyViewController.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "render/Renderer.h"

namespace {

class BabyLooksTest : public BabyTest {
protected:
    void draw(const ui::ViewControllerPtr& screen, const std::string& name) {
        show(screen);
        settle();
        window->layoutIfNeeded();
        std::filesystem::create_directories(VELMOR_BABY_SHOTS_DIR);
        auto status =
            render::writePng(*window, std::filesystem::path(VELMOR_BABY_SHOTS_DIR) / (name + ".png"));
        EXPECT_TRUE(status.ok()) << name << ": " << (status.ok() ? "" : status.error().message);
    }
};

TEST_F(BabyLooksTest, EveryScreenDraws) {
    auto add = std::make_shared<NAddBabyViewController>();
    add->type = 0;
    draw(add, "add-baby");
    draw(AddBabyViewController::initFromRoute({{"type", "1"}}), "add-baby-route");
    auto own = std::make_shared<MyBabyDetailViewController>();
    own->babyid = 501;
    draw(own, "my-baby");
    auto relative = std::make_shared<FamilyBabyDetailViewController>();
    relative->babyid = 503;
    draw(relative, "family-baby");
    draw(std::make_shared<NoChildViewController>(), "no-child");
}

}  // namespace
