#pragma once
#include "src/platform/reflection.h"

namespace gh {
// The fading panel, pointer lock, button shortcuts, translated labels, the settings screens, the
// menu and the languages, the controls screen, scene flow and loading, menus, level selection,
// the back key and its exit dialogues, and the application-wide helpers.
void RegisterFrontendComponents(ClassRegistry& registry);
}  // namespace gh
