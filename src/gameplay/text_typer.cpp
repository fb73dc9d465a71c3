#include "src/gameplay/text_typer.h"

#include <algorithm>

#include "src/gameplay/sequencer_lists.h"

namespace gh {

namespace {
// UTF-16 code units of the character that starts with this byte; 0 for a continuation byte.
std::size_t UnitsOf(unsigned char lead) {
  if ((lead & 0xC0) == 0x80) return 0;
  return lead >= 0xF0 ? 2 : 1;
}
}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (char ch : utf8) n += UnitsOf(static_cast<unsigned char>(ch));
  return n;
}

std::size_t Utf16PrefixBytes(std::string_view utf8, std::size_t units) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::size_t u = UnitsOf(static_cast<unsigned char>(utf8[i]));
    if (u == 0) continue;
    if (seen + u > units) return i;
    seen += u;
  }
  return utf8.size();
}

void TextTyper::OnEnable() {
  // A term without a translation keeps its own text rather than typing nothing.
  if (const std::string& t = Translation(engine(), fullText); !t.empty()) fullText = t;
  length_ = static_cast<int>(Utf16Length(fullText));
  Display = gameObject().GetComponent<gh::Text>();
  // One repetition at a time, even when re-activated while still typing.
  CancelInvoke("UpdateText");
  const float period = std::max(0.0f, DelayPerCharacter);
  InvokeRepeating("UpdateText", period, period);
  UpdateText();
}

void TextTyper::UpdateText() {
  // The count stays within the text, so a typer activated again after its end shows it whole.
  counter = std::min(counter + 1, length_);
  textShownOnScreen.assign(fullText, 0, Utf16PrefixBytes(fullText, static_cast<std::size_t>(counter)));
  if (gh::Text* label = Display.get()) label->text = textShownOnScreen;
  if (counter >= length_) CancelInvoke("UpdateText");
}

void TextTyper::Reflect(ClassBuilder<TextTyper>& c) {
  c.field<&TextTyper::textShownOnScreen>("textShownOnScreen")
      .field<&TextTyper::fullText>("fullText")
      .field<&TextTyper::DelayPerCharacter>("DelayPerCharacter")
      .privateField<&TextTyper::Display>("Display")
      .privateField<&TextTyper::counter>("counter")
      .method<&TextTyper::UpdateText>("UpdateText");
}

}  // namespace gh
