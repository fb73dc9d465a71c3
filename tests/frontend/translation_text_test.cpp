// A label naming a term shows its translation, follows the language when it is switched, takes
// a new term put into it, and leaves a text that is no term alone.
#include "src/frontend/update_translation_text.h"
#include "src/platform/localization.h"
#include "src/platform/ui_components.h"
#include "tests/game_fixture.h"

namespace gh::test {
namespace {

class TranslationText : public GameTest {
 protected:
  Text& Label(const std::string& text) {
    GameObject& o = Make("Label");
    Text& t = o.AddComponent<Text>();
    t.text = text;
    o.AddComponent<UpdateTranslationText>();
    return t;
  }
  Localization& loc() { return *engine->services().localization; }
};

TEST_F(TranslationText, ATermFollowsTheLanguage) {
  ASSERT_TRUE(loc().SetCurrentLanguageCode("es"));
  Text& label = Label("IT'S LOCKED");
  Frames(1);
  EXPECT_EQ(label.text, "ESTÁ CERRADO CON LLAVE");
  EXPECT_TRUE(Logged("Localized String| ESTÁ CERRADO CON LLAVE"));
  ASSERT_TRUE(loc().SetCurrentLanguageCode("en"));
  Frames(1);
  EXPECT_EQ(label.text, "IT'S LOCKED") << "a switch translates the term again, not the last text";
  label.text = "IT'S JAMMED";
  Frames(1);
  EXPECT_EQ(label.text, "IT'S JAMMED");
  ASSERT_TRUE(loc().SetCurrentLanguageCode("es"));
  Frames(1);
  EXPECT_EQ(label.text, "ESTÁ ATASCADO");
}

TEST_F(TranslationText, TextThatIsNoTermStaysAndNothingRepeats) {
  Text& plain = Label("just words");
  Text& term = Label("IT'S LOCKED");  // English: the translation equals the term
  log.lines.clear();
  Frames(5);
  EXPECT_EQ(plain.text, "just words");
  EXPECT_EQ(term.text, "IT'S LOCKED");
  EXPECT_FALSE(Logged("Localized String| IT'S LOCKED")) << "a label already right is not rewritten every frame";
}

}  // namespace
}  // namespace gh::test
