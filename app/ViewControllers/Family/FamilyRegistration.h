// Start-up registration of the relatives' screens: their row classes, and their scenes of
// the storyboard "User" (the remark-name and custom-relation editors). Called with the
// "User" storyboard; tests call it directly.
#pragma once

#include "ui/Storyboard.h"
#include "ui/ViewController.h"

void registerFamilyScreens();
void addFamilyScenes(ui::StoryboardDefinition& definition);

// The list of the member's children and relatives as the my page's "我的亲友" row opens it
// (the scene of the "User" storyboard that the row's segue shows).
[[nodiscard]] ui::ViewControllerPtr makeUserFriendScreen();
