// Shared set-up of the app tests: the built resources as the main bundle.
#pragma once

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/MainBundle.h"
#include "testing/TestEnvironment.h"

class AppTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        EmojiPackageManager::resetForTesting();
    }
};
