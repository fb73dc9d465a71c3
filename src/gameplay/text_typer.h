#pragma once
// Types a translated text into the label on its own object, one character (UTF-16 code unit,
// as the text's length counts them) every DelayPerCharacter seconds, and stops at its end.

#include <cstddef>
#include <string>
#include <string_view>

#include "src/platform/engine.h"
#include "src/platform/ui_components.h"

namespace gh {

class TextTyper : public Component {
 public:
  std::string textShownOnScreen;
  std::string fullText = "The text you want shown on screen with typewriter effect.";
  float DelayPerCharacter = 0;

  void UpdateText();
  void OnEnable() override;

  static void Reflect(ClassBuilder<TextTyper>& c);

 private:
  Ref<gh::Text> Display;
  int counter = 0;
  int length_ = 0;  // of fullText in UTF-16 code units
};

// The length of UTF-8 text in UTF-16 code units (a character beyond U+FFFF counts two).
std::size_t Utf16Length(std::string_view utf8);
// The bytes of the first `units` UTF-16 code units of UTF-8 text; a character whose second
// unit lies beyond `units` is left out whole, since half of it cannot be shown.
std::size_t Utf16PrefixBytes(std::string_view utf8, std::size_t units);

}  // namespace gh
