// Localisation: language sheets, the language list, the current language and its storage,
// term lookup, switch listeners, bad sheets and the web-translation interface.

#include "src/platform/localization.h"

#include <thread>

#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Drives the localisation component with JSON sheets written under the localization directory of
// the content folder. Sheets and any stored language have to be in place before Open, because
// construction reads both; a sheet added later needs LoadSources. Terms are then looked up by
// current language or by code, switches go to the store and to listeners, and translation requests
// wait for a frame before they are answered. kMain has a disabled language, Spanish, and a term
// without Spanish text, and the switching and fallback tests count on both.
constexpr const char* kMain = R"({
  "languages": [ { "name": "English", "code": "en" },
                 { "name": "Spanish", "code": "es", "enabled": false },
                 { "name": "French", "code": "fr" } ],
  "terms": { "Day": { "en": "Day", "es": "Día", "fr": "Jour" },
             "ITEM PICKED": { "en": "ITEM PICKED", "fr": "OBJET PRIS" } } })";

// Overlaps kMain: Day has another English text and English is listed again, this time disabled.
// Read second, it must neither turn Day into "Daytime" nor disable English, while German and Night
// are added.
constexpr const char* kExtra = R"({
  "languages": [ { "name": "German", "code": "de" }, { "name": "English", "code": "en", "enabled": false } ],
  "terms": { "Day": { "en": "Daytime", "de": "Tag" }, "Night": { "en": "Night", "de": "Nacht" } } })";

class LocalizationTest : public EngineTest {
 protected:
  // A test that depends on the reading order sets it through the name, with an A_ or B_ prefix.
  void Sheet(const std::string& name, const std::string& text) { Write("localization/" + name + ".json", text); }

  // The new object is built before the assignment frees an old one, so a second call in one test
  // would have two alive for a moment.
  Localization& Open() {
    loc = std::make_unique<Localization>(*engine);
    return *loc;
  }

  // Covers everything logged since the log was last empty, in logging order, so tests may check
  // entries by position.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Warning) out.push_back(l.text);
    return out;
  }

  std::unique_ptr<Localization> loc;  // after the engine: goes first
};

TEST_F(LocalizationTest, LanguagesFollowTheSourcesInOrderWithDisabledOnesSkipped) {
  Sheet("A_main", kMain);
  Sheet("B_extra", kExtra);
  Localization& l = Open();
  EXPECT_EQ(l.loadErrors(), "");
  EXPECT_EQ(l.sourceCount(), 2u);
  // German comes last because its sheet is read second; English keeps its first place although
  // both sheets list it.
  EXPECT_EQ(l.LanguageNames(), (Lines{"English", "French", "German"}));
  EXPECT_EQ(l.LanguageNames(false), (Lines{"English", "Spanish", "French", "German"}));
  EXPECT_EQ(l.currentLanguage(), "English") << "the first enabled language";
  EXPECT_EQ(l.currentLanguageCode(), "en");
  EXPECT_EQ(l.Term("Day"), "Day") << "the first sheet's text wins";
  EXPECT_EQ(l.Term("Night"), "Night") << "a later sheet adds terms";
  // The second argument picks the language by code for this lookup, while the current language is
  // English.
  EXPECT_EQ(l.Term("Night", "de"), "Nacht");

  // Enabling and disabling shows in the list at once.
  ASSERT_TRUE(l.SetLanguageEnabled("Spanish", true));
  ASSERT_TRUE(l.SetLanguageEnabled("French", false));
  // Spanish appears between English and German, not at the end: the list is the source order
  // filtered by the enabled flags.
  EXPECT_EQ(l.LanguageNames(), (Lines{"English", "Spanish", "German"}));
  EXPECT_FALSE(l.SetLanguageEnabled("Klingon", true));
}

TEST_F(LocalizationTest, SwitchingTellsListenersAndIsStoredForTheNextRun) {
  Sheet("main", kMain);
  Localization& l = Open();
  int heard = 0;
  std::string heardLanguage;
  // The callback asks for the current language itself, so the test also proves that the switch is
  // complete before listeners run.
  int id = l.AddLanguageListener([&] {
    ++heard;
    heardLanguage = l.currentLanguage();
  });
  ASSERT_TRUE(l.SetCurrentLanguage("French"));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(heardLanguage, "French");
  EXPECT_EQ(l.currentLanguageCode(), "fr");
  EXPECT_EQ(l.Term("Day"), "Jour");
  // The language is stored by its name, not by its code "fr", and the next run looks it up by that
  // name.
  EXPECT_EQ(store->GetString(Localization::kLanguageKey), "French");

  // Choosing the current language succeeds without counting as a switch. An unknown name fails,
  // logs one error and leaves French in place.
  EXPECT_TRUE(l.SetCurrentLanguage("French"));
  EXPECT_EQ(heard, 1) << "no switch, no news";
  EXPECT_FALSE(l.SetCurrentLanguage("Klingon"));
  EXPECT_EQ(l.currentLanguage(), "French");
  EXPECT_EQ(Errors().size(), 1u);

  ASSERT_TRUE(l.SetCurrentLanguageCode("en"));
  EXPECT_EQ(heard, 2);
  // The id is the handle for removal; the switch to Spanish below then leaves the count at 2.
  l.RemoveLanguageListener(id);
  ASSERT_TRUE(l.SetCurrentLanguage("Spanish")) << "a disabled language may still be chosen";
  EXPECT_EQ(heard, 2);

  // The next run, on the same store, starts in the stored language.
  loc.reset();
  // Only the store carries state over: this engine is new and reads the same sheets again. Spanish
  // is still disabled in them, yet the stored choice is taken up.
  Engine next(registry, {1, dir.path(), store.get(), &log});
  Localization again(next);
  EXPECT_EQ(again.currentLanguage(), "Spanish");
  EXPECT_EQ(again.Term("Day"), "Día");
}

TEST_F(LocalizationTest, AStoredLanguageTheSourcesLackFallsBackToTheFirstEnabledOne) {
  Sheet("main", kMain);
  // Has to come before Open, since the stored name is looked up during construction.
  store->SetString(Localization::kLanguageKey, "Klingon");
  Localization& l = Open();
  EXPECT_EQ(l.currentLanguage(), "English");
  EXPECT_EQ(store->GetString(Localization::kLanguageKey), "Klingon") << "not overwritten until the player chooses";
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("Klingon"), std::string::npos);
}

TEST_F(LocalizationTest, MissingTermsGiveEmptyTextAndUntranslatedOnesTheTermLoggedOnce) {
  Sheet("main", kMain);
  Localization& l = Open();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.Term("Score 12"), "");
  EXPECT_FALSE(l.HasTerm("Score 12"));
  ASSERT_TRUE(l.SetCurrentLanguage("Spanish"));
  // A held term without text in the current language comes back as the term itself, whereas a term
  // that no sheet holds gives an empty string.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.Term("ITEM PICKED"), "ITEM PICKED") << "held, but no Spanish text";
  // A lookup by code has no such fallback: a missing text and an unknown code both give an empty
  // string.
  EXPECT_EQ(l.Term("ITEM PICKED", "es"), "");
  EXPECT_EQ(l.Term("Day", "xx"), "");
  // Six lookups without a text in the current language give two warnings, one per term. HasTerm
  // and the lookups by code add none.
  std::vector<std::string> w = Warnings();
  ASSERT_EQ(w.size(), 2u) << ::testing::PrintToString(w);
  EXPECT_NE(w[0].find("no term 'Score 12'"), std::string::npos) << w[0];
  EXPECT_NE(w[1].find("'ITEM PICKED' has no Spanish text"), std::string::npos) << w[1];
}

TEST_F(LocalizationTest, NoSourcesMeansNoLanguagesAndEmptyTerms) {
  Localization& l = Open();
  EXPECT_EQ(l.sourceCount(), 0u);
  EXPECT_EQ(l.currentLanguage(), "");
  EXPECT_EQ(l.currentLanguageCode(), "");
  EXPECT_EQ(l.Term("Day"), "");
  EXPECT_TRUE(l.LanguageNames().empty());

  // Sheets added later are read by a fresh load.
  Sheet("main", kMain);
  EXPECT_EQ(l.LoadSources(), "");
  EXPECT_EQ(l.sourceCount(), 1u);
  EXPECT_EQ(l.Term("Day"), "Day");
}

// One bad sheet and a fragment that its error message must contain.
struct BadSheet {
  const char* text;
  const char* says;
};

TEST_F(LocalizationTest, ABadSheetIsSkippedWholeWithTheFileAndTheEntry) {
  // Errors are matched to cases by index, so the files must be read in the order of this table.
  // With single digits the name order agrees; an eleventh case would be B_bad10, which sorts as
  // text before B_bad2.
  const BadSheet cases[] = {
      {"{ \"languages\": [", "not valid JSON"},
      {R"({ "terms": {} })", "needs a non-empty \"languages\" array"},
      {R"({ "languages": [ { "name": "Dutch" } ] })", "language 'Dutch': needs a \"code\" string"},
      {R"({ "languages": [ { "name": "Dutch", "code": "nl", "enabled": "yes" } ] })", "\"enabled\" must be true or false"},
      {R"({ "languages": [ { "name": "Dutch", "code": "nl" }, { "name": "Dutch", "code": "du" } ] })", "listed twice"},
      {R"({ "languages": [ { "name": "Dutch", "code": "nl" } ], "terms": { "Day": { "nl": "Dag", "xx": "?" } } })",
       "term 'Day': no language with code 'xx' in this sheet"},
      {R"({ "languages": [ { "name": "Dutch", "code": "nl" } ], "terms": { "Day": { "nl": 3 } } })",
       "term 'Day': the 'nl' text must be a string"},
      {R"({ "languages": [ { "name": "English", "code": "eng" } ], "terms": { "Boat": { "eng": "Boat" } } })",
       "language 'English': an earlier sheet gives it the code 'en'"},
      {R"({ "languages": [ { "name": "Dutch", "code": "nl" } ], "term": {} })", "unknown key 'term'"},
  };
  // The good sheet has to be read first: the case with the code "eng" is an error only because
  // English already has the code "en".
  Sheet("A_main", kMain);
  for (std::size_t i = 0; i < std::size(cases); ++i) Sheet("B_bad" + std::to_string(i), cases[i].text);
  Localization& l = Open();
  EXPECT_EQ(l.sourceCount(), 1u) << "only the good sheet";
  EXPECT_EQ(l.LanguageNames(false), (Lines{"English", "Spanish", "French"})) << "bad sheets add no language";
  EXPECT_FALSE(l.HasTerm("Boat")) << "nor any term";
  EXPECT_EQ(l.Term("Day"), "Day");
  std::vector<std::string> errors = Errors();
  // One error per bad sheet, so a sheet that is refused does not stop the ones after it from being
  // read.
  ASSERT_EQ(errors.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(errors[i].find("B_bad" + std::to_string(i) + ".json: "), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(cases[i].says), std::string::npos) << errors[i];
    // loadErrors gathers the messages of all the bad sheets in one string, besides the separate
    // log lines.
    EXPECT_NE(l.loadErrors().find(cases[i].says), std::string::npos);
  }
}

// --- Web translation ----------------------------------------------------------------------------

struct Answer {
  // Tells "not answered yet" from an answer with empty strings, which the two strings alone
  // cannot.
  int calls = 0;
  std::string translation, error;
  // The callback holds a pointer to this Answer, so the object must stay where it is until the
  // request is answered or dropped.
  TranslationCallback Callback() {
    return [this](const std::string& t, const std::string& e) {
      ++calls;
      translation = t;
      error = e;
    };
  }
};

TEST_F(LocalizationTest, TheDefaultTranslatorAnswersFromTheTablesOnALaterFrame) {
  Sheet("main", kMain);
  Localization& l = Open();
  Answer known, unknown, badCode, same;
  l.Translate("ITEM PICKED", "en", "fr", known.Callback());
  l.Translate("Hello there", "en", "fr", unknown.Callback());
  l.Translate("Day", "en", "xx", badCode.Callback());
  // Equal codes return the text unchanged, even though no sheet holds the term "Anything".
  l.Translate("Anything", "en", "en", same.Callback());
  EXPECT_EQ(known.calls, 0) << "never answered inside the call";
  // Requests that will fail wait in the queue like the others; one frame then settles all four.
  EXPECT_EQ(l.pendingTranslations(), 4u);
  Frames(1);
  EXPECT_EQ(l.pendingTranslations(), 0u);
  EXPECT_EQ(known.calls, 1);
  EXPECT_EQ(known.translation, "OBJET PRIS");
  EXPECT_EQ(known.error, "");
  EXPECT_EQ(unknown.calls, 1);
  EXPECT_EQ(unknown.translation, "");
  EXPECT_NE(unknown.error.find("no translation of 'Hello there' from en to fr"), std::string::npos) << unknown.error;
  EXPECT_NE(badCode.error.find("no language with code 'xx'"), std::string::npos) << badCode.error;
  EXPECT_EQ(same.translation, "Anything");
  EXPECT_EQ(same.error, "");
  Frames(1);
  EXPECT_EQ(known.calls, 1) << "answered once";

  // An answer for a component that is gone by then is dropped.
  GameObject& label = Make("Label");
  auto& owner = label.AddComponent<Counter>();
  Answer orphan;
  // The last argument ties the request to a component. Its object is destroyed before the frame,
  // so the callback is not run, yet the request still leaves the pending count.
  l.Translate("Day", "en", "fr", orphan.Callback(), Ref<Component>(&owner));
  engine->Destroy(label);
  Frames(1);
  EXPECT_EQ(orphan.calls, 0);
  EXPECT_EQ(l.pendingTranslations(), 0u);
}

// Answers from a worker thread, as a network backend would.
class ThreadedBackend final : public TranslationBackend {
 public:
  // Destroying a std::thread that has not been joined ends the program, so the destructor joins
  // whatever is left.
  ~ThreadedBackend() override { Wait(); }
  void Translate(const std::string& text, const std::string&, const std::string& toCode,
                 std::function<void(std::string, std::string)> answer) override {
    // Copies the strings and the callback, because the references may be gone by the time the
    // thread runs.
    threads_.emplace_back([=] { answer(text + " in " + toCode, ""); });
  }
  // Once this returns, every answer has been handed over. Clearing the list matters because the
  // destructor calls this again, and a thread cannot be joined twice.
  void Wait() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  std::vector<std::thread> threads_;
};

TEST_F(LocalizationTest, AnswersFromOtherThreadsAreDeliveredOnTheMainThread) {
  Sheet("main", kMain);
  Localization& l = Open();
  ThreadedBackend backend;
  l.SetTranslationBackend(&backend);
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id heardOn;
  std::string heard;
  l.Translate("Hello", "en", "fr", [&](const std::string& t, const std::string&) {
    heardOn = std::this_thread::get_id();
    heard = t;
  });
  // The answer has surely arrived by now, so an empty `heard` shows that it is being held for the
  // frame and not that the thread was slow.
  backend.Wait();
  EXPECT_EQ(heard, "") << "not before the frame";
  Frames(1);
  EXPECT_EQ(heard, "Hello in fr");
  EXPECT_EQ(heardOn, main);
  // The backend is a local and is destroyed before the fixture's Localization, which must not keep
  // a pointer to it.
  l.SetTranslationBackend(nullptr);
}

TEST(LocalizationContentTest, TheGamesTablesLoad) {
  ClassRegistry registry;
  MemoryLog log;
  auto store = MakeMemoryStore();
  // Reads the real content folder with a fresh store, so no stored choice affects the starting
  // language.
  Engine engine(registry, {1, GH_CONTENT_DIR, store.get(), &log});
  Localization l(engine);
  EXPECT_EQ(l.loadErrors(), "");
  EXPECT_GE(l.LanguageNames().size(), 2u);
  EXPECT_EQ(l.currentLanguage(), "English");
  EXPECT_EQ(l.Term("Day"), "Day");
  for (const std::string& name : l.LanguageNames()) {
    ASSERT_TRUE(l.SetCurrentLanguage(name));
    EXPECT_NE(l.Term("Day"), "") << name;
  }
}

}  // namespace
}  // namespace gh::test
