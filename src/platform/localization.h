#pragma once
// Localisation: languages, the current language, term lookup and a web-translation interface.
//
// Language sources are the JSON sheets content/localization/*.json, read in file-name order.
// Each sheet lists its languages (a column each) and its terms with a text per language code:
//   { "languages": [ { "name": "English", "code": "en" },
//                    { "name": "Spanish", "code": "es", "enabled": true } ],
//     "terms": { "Day": { "en": "Day", "es": "Día" },
//                "ITEM PICKED": { "en": "ITEM PICKED", "es": "OBJETO RECOGIDO" } } }
// The language list is every sheet's languages in source order (a language named again by a
// later sheet keeps its place and its code must agree). A term held by several sheets takes
// each language's text from the first sheet that has one. A malformed sheet is skipped whole,
// with an error naming the file and the entry.
//
// The current language is stored under kLanguageKey; it starts as the stored one, else the
// first enabled language. Term lookup: a term that no source holds gives an empty text; a term
// held but without text in the current language gives the term itself. Either is logged once.
//
// Set-up in the application (destroy it before its engine):
//   Localization localization(engine);   // installs itself: services().localization, frame hook
//   std::string errors = localization.loadErrors();

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"

namespace gh {

struct LanguageInfo {
  std::string name;  // "English"
  std::string code;  // "en"
  bool enabled = true;
};

// Answers to a web translation: the translation, and an error message that is empty on success.
using TranslationCallback = std::function<void(const std::string& translation, const std::string& error)>;

// Where translations come from. A backend may answer at once or later, from any thread, and
// must answer each request exactly once.
class TranslationBackend {
 public:
  virtual ~TranslationBackend() = default;
  virtual void Translate(const std::string& text, const std::string& fromCode, const std::string& toCode,
                         std::function<void(std::string translation, std::string error)> answer) = 0;
};

class Localization final : public EngineService {
 public:
  static constexpr std::string_view kLanguageKey = "Localization.Language";

  // Reads the sources at once; see loadErrors().
  explicit Localization(Engine& engine);
  ~Localization() override;
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // --- Sources --------------------------------------------------------------------------------
  // Reads content/localization/ again, replacing what was loaded; returns the errors, one per
  // line ("" when every sheet was good). The current language is kept when it still exists.
  std::string LoadSources();
  const std::string& loadErrors() const { return loadErrors_; }
  std::size_t sourceCount() const { return sources_; }

  // --- Languages ------------------------------------------------------------------------------
  std::span<const LanguageInfo> languages() const { return languages_; }
  // Names of the languages in source order, disabled ones skipped when asked.
  std::vector<std::string> LanguageNames(bool skipDisabled = true) const;
  bool SetLanguageEnabled(std::string_view name, bool enabled);
  const LanguageInfo* FindLanguage(std::string_view name) const;
  const LanguageInfo* FindLanguageByCode(std::string_view code) const;

  const std::string& currentLanguage() const;      // "" when no language is loaded
  const std::string& currentLanguageCode() const;
  // Switches, stores the choice and tells the listeners; false (and a log line) for a language
  // the sources do not have. A disabled language may be chosen.
  bool SetCurrentLanguage(std::string_view name);
  bool SetCurrentLanguageCode(std::string_view code);

  // Counts the switches of the current language: a text looked up under one count stays good
  // while the count stays the same.
  std::uint64_t languageGeneration() const { return generation_; }

  // Called after every switch of the current language. The id removes the listener.
  int AddLanguageListener(std::function<void()> listener);
  void RemoveLanguageListener(int id);

  // --- Terms ----------------------------------------------------------------------------------
  // The term's text in the current language (see the top of the file for missing ones).
  const std::string& Term(std::string_view term);
  // The term's text in the language with that code; empty when it has none.
  const std::string& Term(std::string_view term, std::string_view code) const;
  bool HasTerm(std::string_view term) const;

  // --- Web translation ------------------------------------------------------------------------
  // Asks the backend to translate `text`; the callback runs later on the main thread, in the
  // frame's animation pass, never inside this call. When `owner` names a component that is gone
  // by then, the answer is dropped.
  void Translate(std::string text, std::string fromCode, std::string toCode, TranslationCallback callback,
                 Ref<Component> owner = {});
  // Null: the default backend, which answers from the loaded tables.
  void SetTranslationBackend(TranslationBackend* backend) { backend_ = backend; }
  std::size_t pendingTranslations() const { return pending_.size(); }
  // Delivers the answers that have arrived.
  void Animate(Engine& engine) override;

  // The default backend's answer: the text of the term whose `fromCode` text (or, failing that,
  // name) is `text`, in `toCode`; else an error message.
  bool TranslateFromTables(std::string_view text, std::string_view fromCode, std::string_view toCode,
                           std::string& translation, std::string& error) const;

 private:
  struct Answer {
    std::uint64_t id = 0;
    std::string translation;
    std::string error;
  };
  // Answers from the backend land here, possibly from another thread; shared so that a late
  // answer after this service is gone has somewhere harmless to go.
  struct Inbox {
    std::mutex mutex;
    std::vector<Answer> answers;
  };
  struct Pending {
    std::uint64_t id = 0;
    TranslationCallback callback;
    Ref<Component> owner;
  };
  struct Listener {
    int id = 0;
    std::function<void()> call;
  };
  class TableBackend;

  int IndexOf(std::string_view name) const;
  int IndexOfCode(std::string_view code) const;
  bool Switch(int index);
  void Notify();

  Engine& engine_;
  std::vector<LanguageInfo> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> terms_;  // term -> text per language
  std::vector<std::set<std::string, std::less<>>> missingLogged_;      // per language
  std::set<std::string, std::less<>> unknownLogged_;
  std::size_t sources_ = 0;
  std::string loadErrors_;
  int current_ = -1;
  std::string empty_;

  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  int notifying_ = 0;
  std::uint64_t generation_ = 0;

  std::unique_ptr<TableBackend> tables_;
  TranslationBackend* backend_ = nullptr;
  std::shared_ptr<Inbox> inbox_;
  std::vector<Answer> arrived_;  // swapped with the inbox each frame
  std::vector<Pending> pending_;
  std::uint64_t nextRequest_ = 1;
  std::int64_t lastFrame_ = -1;
};

}  // namespace gh
