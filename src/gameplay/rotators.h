#pragma once
// The rotators: a help text, or one object of a list, shown in turn, changed every few seconds
// with a fade out and in. Two changes in a row never pick the same entry when there are two
// or more; an empty list shows nothing.

#include <string>
#include <vector>

#include "src/frontend/ui_fade.h"
#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

// A uniform index from 0 to count - 1, drawn again while it equals `last` unless count is 1;
// -1 when count is 0.
int PickOtherIndex(Random& random, int count, int last);

class RandomHelp : public Component {
 public:
  std::vector<std::string> texts;
  float DelayPerText = 5;
  Ref<ZUL_UIFade> Fade;  // bound at start to the fade on its own object

  void ChangeText();
  void FadeTextIn();
  void Start() override;

  static void Reflect(ClassBuilder<RandomHelp>& c);

 private:
  void SetText();

  Ref<gh::Text> Display;
  int LastHelpIndex = -1;
  std::string line_;  // the log line, built in place
};

class RandomGameObjectEnabler : public Component {
 public:
  std::vector<Ref<GameObject>> Objects;
  float DelayPerGameObject = 5;
  Ref<ZUL_UIFade> Fade;  // bound at start to the fade on its own object

  void ChangeGameObject();
  void FadeGameObjectIn();
  void Start() override;

  static void Reflect(ClassBuilder<RandomGameObjectEnabler>& c);

 private:
  void SetGameObject();

  int LastGameObjectIndex = -1;
};

}  // namespace gh
