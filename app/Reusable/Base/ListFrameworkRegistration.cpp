#include "Reusable/Base/ListFrameworkRegistration.h"

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/Base/mytextFieldCell.h"

void registerListFrameworkNibs() {
    registerPlaceholderViewNib();
    registerMytextFieldCellNib();
}
