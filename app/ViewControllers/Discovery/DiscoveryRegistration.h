// The discover area's row classes and nibs, registered once at start-up.
#pragma once

void registerDiscoveryClasses();
