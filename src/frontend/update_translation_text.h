#pragma once
// A label whose text names a localisation term shows that term's translation in the current
// language, from its first frame on and again after every switch of the language.

#include <string>

#include "src/platform/engine.h"

namespace gh {

class Text;

class UpdateTranslationText : public Component {
 public:
  Ref<Text> T;  // the label on this object; bound before the first frame

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<UpdateTranslationText>& c);

 private:
  std::string term_;   // the term the label named
  std::string shown_;  // what this component last put in (or left in) the label
  int listener_ = -1;
  bool languageChanged_ = false;
};

}  // namespace gh
