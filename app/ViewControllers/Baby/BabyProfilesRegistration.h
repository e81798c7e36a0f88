// Start-up registration of the child profiles: their nibs (and the shared list
// nibs they build on), and their scenes of the storyboard "User". Called with the
// shell's storyboards; tests call it directly.
#pragma once

#include "ui/Storyboard.h"

void registerBabyProfiles();
// The scenes of the "User" storyboard that the child profiles own ("FamilyBaby").
void addBabyProfileScenes(ui::StoryboardDefinition& definition);
