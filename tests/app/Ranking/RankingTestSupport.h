// The ranking tests' shared world: the built pictures as the main bundle and the
// ranking nibs registered.
#pragma once

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"
#include "testing/TestEnvironment.h"
#include "ui/Router.h"
#include "webimage/ImageCache.h"

class RankingViewsTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        registerRankingNibs();
        ui::ImageCache::resetSharedForTesting();
    }
};
