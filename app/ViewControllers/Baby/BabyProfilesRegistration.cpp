/*
 * Makes the child screens' nibs, row classes and storyboard scene known by name; this has to run
 * before a form loads its cells or the scene is instantiated.
 */
#include "ViewControllers/Baby/BabyProfilesRegistration.h"

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyAvaterRow.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/Baby/SomeoneElsesBabyCell.h"

void registerBabyProfiles() {
    registerListFrameworkNibs();
    registerAddBabyFormNibs();
    registerNoChildViewControllerNib();
    registerMyBabyFormNibs();
    registerBabyRowClasses();
}

void addBabyProfileScenes(ui::StoryboardDefinition& definition) {
    // A factory, so each instantiation gets a fresh controller. Its babyid is still 0 and has to
    // be set before the view loads, because viewDidLoad sends it.
    definition.scenes[kFamilyBabyScene] = [] { return std::make_shared<FamilyBabyDetailViewController>(); };
}
