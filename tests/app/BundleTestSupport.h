// Shared set-up of the app tests that need no server: the built resources as the main bundle
// and the face packages read afresh from it. The tests over a fixture server derive from
// ServerAppTest (Reusable/AppTestSupport.h) instead.
#pragma once

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/MainBundle.h"
#include "testing/TestEnvironment.h"

class BundleTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        EmojiPackageManager::resetForTesting();
    }
};
