// Start-up registration of the child profiles: their nibs (and the shared list
// nibs they build on). Called with the shell's storyboards; tests call it directly.
#pragma once

void registerBabyProfiles();
