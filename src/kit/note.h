#pragma once
// A paper note in the world (interact kind ReadablePaper): the raycaster shows its panel while
// the player reads it.

#include "src/platform/engine.h"

namespace gh {

class ZUL_Note : public Component {
 public:
  Ref<GameObject> UI_Note;  // the screen panel that shows this note

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_Note>& c);
};

}  // namespace gh
