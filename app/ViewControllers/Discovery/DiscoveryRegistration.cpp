/*
 * Ties cell class names, such as the "DiscoveryCell" that discover rows carry in "cellClass", to
 * their C++ types, and registers the story list's header nib.
 */
#include "ViewControllers/Discovery/DiscoveryRegistration.h"

#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Discovery/DiscoveryCell.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryCell.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewModel.h"

void registerDiscoveryClasses() {
    registerCellClass<DiscoveryCell>("DiscoveryCell");
    registerCellClass<ListenStoryCell>("ListenStoryCell");
    registerCellClass<SearchStoryCell>("SearchStoryCell");
    registerListenStoryHeadViewNib();
}
