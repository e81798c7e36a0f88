// Start-up registration of the list framework's nibs ("PlaceholderView",
// "mytextFieldCell"). Screens register their own row classes in their area's call.
#pragma once

void registerListFrameworkNibs();
