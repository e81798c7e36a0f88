#include "ViewControllers/Baby/BabyProfilesRegistration.h"

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"

void registerBabyProfiles() {
    registerListFrameworkNibs();
    registerAddBabyFormNibs();
}
