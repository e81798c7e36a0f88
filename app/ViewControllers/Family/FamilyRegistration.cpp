#include "ViewControllers/Family/FamilyRegistration.h"

#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Baby/SomeoneElsesBabyCell.h"
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"
#include "ViewControllers/Family/RelationListViewController.h"
#include "ViewControllers/Family/RelationshipSettingCells.h"
#include "ViewControllers/Family/UserFriendViewController.h"

void registerFamilyScreens() {
    registerRelationshipRowClasses();
    registerCellClass<RelationListCell>("RelationListCell");
    // The children rows of a relative's page are the child profiles' own.
    registerBabyRowClasses();
}

void addFamilyScenes(ui::StoryboardDefinition& definition) {
    definition.scenes[kModifyRemarkNameScene] = [] {
        return std::make_shared<ModifyRemarkNameViewController>();
    };
    definition.scenes[kAddRelationScene] = [] { return std::make_shared<AddRelationViewController>(); };
}

ui::ViewControllerPtr makeUserFriendScreen() {
    auto screen = std::make_shared<UserFriendViewController>();
    // The list sets no title of its own; the my page names it as its row does.
    screen->setTitle("我的亲友");
    screen->hidesBottomBarWhenPushed = true;
    return screen;
}
