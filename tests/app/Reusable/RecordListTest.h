// The world of the record-list tests over the fixture server: member 1001 signed in as
// "小雨妈妈", the list framework's nibs registered and the local database open.
#pragma once

#include <cstddef>
#include <string>

#include "AppTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/DataBaseManager.h"

class RecordListTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        signIn(1001);
        User me = *AppSession::sharedInstance().user();
        me.userNick = "小雨妈妈";
        AppSession::sharedInstance().setUser(me);
        DataBaseManager::sharedInstance().setupDatabase();
    }

    // Until the server has recorded `count` requests for `route`.
    bool answered(const std::string& route, std::size_t count) {
        return runUntil([&] { return server->requestsFor(route).size() >= count; });
    }
};
