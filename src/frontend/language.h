#pragma once
// The screens' side of the languages: the language drop-down, a label translated on line
// (answered later, from the local tables by default) and drop-down items that show their
// terms in the current language.

#include <string>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

class Dropdown;
class Text;

// Lists the enabled languages on its own drop-down each time its object is activated, shows
// the current one and switches the language when the player chooses another.
class SetLanguageDropDownCustom : public Component {
 public:
  void OnEnable() override;
  void OnValueChanged(int index);
  static void Reflect(ClassBuilder<SetLanguageDropDownCustom>& c);

 private:
  Ref<Dropdown> dropdown_;
};

// Asks once, before its first frame, for its label's English text in the current language;
// the answer replaces the text, an error leaves it and is logged.
class RealTimeTranslationText : public Component {
 public:
  Ref<Text> T;
  bool IsTranslating = false;

  void Start() override;
  void StartTranslating();
  void OnTranslationReady(std::string Translation, std::string errorMsg);
  static void Reflect(ClassBuilder<RealTimeTranslationText>& c);
};

// The items of the drop-down on its object name terms: each shows the term's text in the
// current language, from the first frame on and after every switch. Items replaced by code
// (the quality levels, the languages) are read as terms afresh.
class UpdateTranslationOptions : public Component {
 public:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Reflect(ClassBuilder<UpdateTranslationOptions>& c);

 private:
  Ref<Dropdown> D;
  std::vector<std::string> terms_;  // the items as named before translation
  std::vector<std::string> shown_;  // what this component last put in
  int listener_ = -1;
  bool languageChanged_ = false;
};

}  // namespace gh
