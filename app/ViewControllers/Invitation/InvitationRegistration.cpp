#include "ViewControllers/Invitation/InvitationRegistration.h"

#include "ViewControllers/Invitation/ContactCells.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"

void registerInvitationClasses() {
    registerContactCellClasses();
}

ui::ViewControllerPtr makeInvitationFamilyViewController() {
    auto hub = std::make_shared<InvitationFamilyViewController>();
    hub->hidesBottomBarWhenPushed = true;
    return hub;
}
