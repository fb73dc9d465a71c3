/*
 * Loads the language sheets of the content folder into one language list and one table of term
 * texts, and serves lookups from them. Each sheet is parsed on its own, its columns are mapped to
 * the merged list, and its texts go into one row per term, indexed like languages_; current_ picks
 * the column Term reads. A language switch stores the choice, raises the generation count and
 * calls the listeners. Translation requests wait in pending_ while answers gather in the inbox;
 * Animate matches the two by id and runs the callbacks. Only the inbox is locked, so the rest must
 * stay on one thread.
 */
#include "src/platform/localization.h"

#include "src/common/format.h"
#include "src/platform/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace gh {

using nlohmann::json;

namespace {

// Texts that are not terms (numbers, names) can be looked up by labels every frame; past this
// many distinct ones the log stops naming them, so memory stays bounded.
constexpr std::size_t kMaxLoggedUnknown = 256;

// One sheet before merging. A column here indexes this sheet's own languages, so it has to be
// mapped before it can index a row of terms_.
struct Sheet {
  std::vector<LanguageInfo> languages;
  std::vector<std::pair<std::string, std::vector<std::pair<std::size_t, std::string>>>> terms;  // term, (column, text)
};

// Fills `out` as it goes, so after a false return it may hold part of a sheet and the caller must
// drop it. The merge relies on what is checked here: names and codes are non-empty and unique
// within the sheet, and each text's column is in range.
bool ParseSheet(const std::string& text, const std::string& file, Sheet& out, std::string& error) {
  auto fail = [&](const std::string& entry, const std::string& what) {
    error = file + ": " + (entry.empty() ? "" : entry + ": ") + what;
    return false;
  };
  json j;
  if (!ParseJsonFile(text, file, j, &error)) return false;
  if (!j.is_object()) return fail("", "a language sheet must be a JSON object");
  // A misspelt key is an error instead of a setting that silently does nothing; language entries
  // are held to the same rule below.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "languages" && it.key() != "terms") return fail("", "unknown key " + QuoteForLog(it.key()));
  if (!j.contains("languages") || !j["languages"].is_array() || j["languages"].empty())
    return fail("", "needs a non-empty \"languages\" array");
  const json& langs = j["languages"];
  for (std::size_t i = 0; i < langs.size(); ++i) {
    const json& l = langs[i];
    // Errors name the entry by position, counted from 1, until its name has been read.
    std::string entry = "language " + std::to_string(i + 1);
    if (!l.is_object()) return fail(entry, "must be { \"name\": ..., \"code\": ..., \"enabled\": true }");
    for (auto it = l.begin(); it != l.end(); ++it)
      if (it.key() != "name" && it.key() != "code" && it.key() != "enabled") return fail(entry, "unknown key " + QuoteForLog(it.key()));
    LanguageInfo info;
    // The contains test must come first: `l` is const, and operator[] on a const json object
    // requires the key to exist.
    if (!l.contains("name") || !l["name"].is_string() || l["name"].get_ref<const std::string&>().empty())
      return fail(entry, "needs a \"name\" string");
    info.name = l["name"].get<std::string>();
    entry = "language " + QuoteForLog(info.name);
    if (!l.contains("code") || !l["code"].is_string() || l["code"].get_ref<const std::string&>().empty())
      return fail(entry, "needs a \"code\" string");
    info.code = l["code"].get<std::string>();
    if (l.contains("enabled")) {
      if (!l["enabled"].is_boolean()) return fail(entry, "\"enabled\" must be true or false");
      info.enabled = l["enabled"].get<bool>();
    }
    // The merge compares a sheet only with languages from earlier sheets, so a repeat within one
    // sheet has to be caught here.
    for (const LanguageInfo& o : out.languages) {
      if (o.name == info.name) return fail(entry, "listed twice");
      if (o.code == info.code) return fail(entry, "the code " + QuoteForLog(info.code) + " is also " + QuoteForLog(o.name) + "'s");
    }
    out.languages.push_back(std::move(info));
  }
  // Terms are optional: a sheet may only add languages.
  if (!j.contains("terms")) return true;
  if (!j["terms"].is_object()) return fail("", "\"terms\" must map each term to its texts");
  for (auto it = j["terms"].begin(); it != j["terms"].end(); ++it) {
    std::string entry = "term " + QuoteForLog(it.key());
    if (it.key().empty()) return fail("", "a term needs a name");
    if (!it.value().is_object()) return fail(entry, "must map language codes to texts");
    std::vector<std::pair<std::size_t, std::string>> texts;
    for (auto t = it.value().begin(); t != it.value().end(); ++t) {
      // One past the last column stands for "not found". Codes are unique by now, so at most one
      // column matches.
      std::size_t column = out.languages.size();
      for (std::size_t c = 0; c < out.languages.size(); ++c)
        if (out.languages[c].code == t.key()) column = c;
      if (column == out.languages.size()) return fail(entry, "no language with code " + QuoteForLog(t.key()) + " in this sheet");
      if (!t.value().is_string()) return fail(entry, "the " + QuoteForLog(t.key()) + " text must be a string");
      texts.emplace_back(column, t.value().get<std::string>());
    }
    out.terms.emplace_back(it.key(), std::move(texts));
  }
  return true;
}

// Sorted because directory order is unspecified and the merge lets the earlier sheet win. A
// directory that cannot be opened gives an empty list, not an exception. Subfolders are not
// entered, and the extension must be exactly ".json" in lower case.
std::vector<std::filesystem::path> SheetFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// The default web translator: answers at once from the loaded tables.
class Localization::TableBackend final : public TranslationBackend {
 public:
  // Made while the owner is still being constructed, so it may only keep the reference here.
  explicit TableBackend(const Localization& owner) : owner_(owner) {}
  // Calls `answer` before returning. That only puts the result in the inbox, so the requester's
  // callback still waits for Animate.
  void Translate(const std::string& text, const std::string& fromCode, const std::string& toCode,
                 std::function<void(std::string, std::string)> answer) override {
    std::string translation, error;
    owner_.TranslateFromTables(text, fromCode, toCode, translation, error);
    answer(std::move(translation), std::move(error));
  }

 private:
  const Localization& owner_;
};

// A bad sheet does not stop construction; its error is logged and kept in loadErrors_.
Localization::Localization(Engine& engine)
    : engine_(engine), tables_(std::make_unique<TableBackend>(*this)), inbox_(std::make_shared<Inbox>()) {
  engine_.AddService(*this);
  engine_.services().localization = this;
  LoadSources();
}

Localization::~Localization() {
  engine_.RemoveService(*this);
  // Another instance may have installed itself since; its pointer must be left alone.
  if (engine_.services().localization == this) engine_.services().localization = nullptr;
}

// --- Sources -------------------------------------------------------------------------------------

std::string Localization::LoadSources() {
  // A copy, since clearing languages_ destroys the string currentLanguage() refers to. Until
  // current_ is set near the end it still indexes the old list, so currentLanguage() must not be
  // called in between.
  const std::string previous = currentLanguage();
  languages_.clear();
  terms_.clear();
  unknownLogged_.clear();
  sources_ = 0;
  loadErrors_.clear();

  for (const std::filesystem::path& file : SheetFiles(engine_.contentDir() / "localization")) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    Sheet sheet;
    std::string error;
    bool ok = static_cast<bool>(in);
    if (!ok) error = file.string() + ": cannot be read";
    else {
      // An empty file leaves the text empty, which the JSON parser refuses, so it is reported like
      // any malformed sheet.
      text << in.rdbuf();
      ok = ParseSheet(text.str(), file.string(), sheet, error);
    }
    // Columns of this sheet -> languages of the whole list; checked before anything is merged,
    // so a bad sheet leaves nothing behind.
    constexpr std::size_t kNew = static_cast<std::size_t>(-1);
    std::vector<std::size_t> column(sheet.languages.size(), kNew);
    for (std::size_t c = 0; ok && c < sheet.languages.size(); ++c) {
      const LanguageInfo& l = sheet.languages[c];
      const int byName = IndexOf(l.name), byCode = IndexOfCode(l.code);
      // Both -1 means a new language, and equal indexes mean a known one. With English/en at 0 and
      // Spanish/es at 1, a sheet giving Spanish the code "sp" yields 1 and -1, and one giving
      // "Castilian" the code "es" yields -1 and 1; both are refused.
      if (byName != byCode) {
        ok = false;
        error = file.string() + ": language " + QuoteForLog(l.name) + ": an earlier sheet gives " +
                (byName >= 0 ? "it the code " + QuoteForLog(languages_[static_cast<std::size_t>(byName)].code)
                             : "the code " + QuoteForLog(l.code) + " to " + QuoteForLog(languages_[static_cast<std::size_t>(byCode)].name));
      }
      if (byName >= 0) column[c] = static_cast<std::size_t>(byName);
    }
    if (!ok) {
      engine_.LogError("Localization: " + error);
      if (!loadErrors_.empty()) loadErrors_ += '\n';
      loadErrors_ += error;
      continue;
    }
    // Nothing is refused from here on, so the shared tables can be changed. For a sheet listing
    // es, en merged into en, es, `column` is {1, 0}.
    for (std::size_t c = 0; c < sheet.languages.size(); ++c) {
      if (column[c] != kNew) continue;  // known from an earlier sheet: keeps its place and flag
      column[c] = languages_.size();
      languages_.push_back(sheet.languages[c]);
    }
    for (auto& [term, texts] : sheet.terms) {
      std::vector<std::string>& row = terms_[term];
      // The list may have grown since an earlier sheet made this row.
      row.resize(languages_.size());
      // An empty text counts as none, so a later sheet can still fill it.
      for (auto& [c, t] : texts)
        if (row[column[c]].empty()) row[column[c]] = std::move(t);
    }
    ++sources_;
  }
  // Terms missing from the last sheets still have short rows. Lookups index rows without a bounds
  // check, so each needs one text per language.
  for (auto& [term, row] : terms_) row.resize(languages_.size());
  missingLogged_.assign(languages_.size(), {});

  // The language to use: the one in use, else the stored one, else the first enabled one.
  int chosen = IndexOf(previous);
  if (chosen < 0 && engine_.hasStore()) {
    const std::optional<StoredValue> found = engine_.store().Find(kLanguageKey);
    if (found && !std::holds_alternative<std::string>(*found))
      engine_.LogWarning("Localization: the stored language is not a language name; using the first language");
    std::string stored = engine_.store().GetString(kLanguageKey);
    chosen = IndexOf(stored);
    if (chosen < 0 && !stored.empty())
      engine_.LogWarning("Localization: the stored language " + QuoteForLog(stored) + " is not in the sources");
  }
  // With every language disabled the first one is used, so current_ is -1 only when no language
  // was loaded.
  for (std::size_t i = 0; chosen < 0 && i < languages_.size(); ++i)
    if (languages_[i].enabled) chosen = static_cast<int>(i);
  if (chosen < 0 && !languages_.empty()) chosen = 0;
  current_ = chosen;
  // `previous` is empty during the constructor's load, when no listener can exist yet.
  if (currentLanguage() != previous && !previous.empty()) Notify();
  return loadErrors_;
}

// --- Languages -----------------------------------------------------------------------------------

int Localization::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Localization::IndexOfCode(std::string_view code) const {
  for (std::size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i].code == code) return static_cast<int>(i);
  return -1;
}

// Points into languages_, so LoadSources invalidates the result.
const LanguageInfo* Localization::FindLanguage(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &languages_[static_cast<std::size_t>(i)];
}

const LanguageInfo* Localization::FindLanguageByCode(std::string_view code) const {
  int i = IndexOfCode(code);
  return i < 0 ? nullptr : &languages_[static_cast<std::size_t>(i)];
}

std::vector<std::string> Localization::LanguageNames(bool skipDisabled) const {
  std::vector<std::string> out;
  for (const LanguageInfo& l : languages_)
    if (l.enabled || !skipDisabled) out.push_back(l.name);
  return out;
}

// Disabling the current language does not switch away from it. The flag lasts until the next
// LoadSources, which takes it from the sheets again.
bool Localization::SetLanguageEnabled(std::string_view name, bool enabled) {
  int i = IndexOf(name);
  if (i < 0) return false;
  languages_[static_cast<std::size_t>(i)].enabled = enabled;
  return true;
}

const std::string& Localization::currentLanguage() const {
  return current_ < 0 ? empty_ : languages_[static_cast<std::size_t>(current_)].name;
}

const std::string& Localization::currentLanguageCode() const {
  return current_ < 0 ? empty_ : languages_[static_cast<std::size_t>(current_)].code;
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    engine_.LogError("Localization: no language named " + QuoteForLog(name));
    return false;
  }
  return Switch(i);
}

bool Localization::SetCurrentLanguageCode(std::string_view code) {
  int i = IndexOfCode(code);
  if (i < 0) {
    engine_.LogError("Localization: no language with code " + QuoteForLog(code));
    return false;
  }
  return Switch(i);
}

// `index` must be valid. The name is stored even when nothing changes, because the current
// language may be a default that was never stored. current_ is set before Notify so that listeners
// read the new language.
bool Localization::Switch(int index) {
  if (engine_.hasStore()) engine_.store().SetString(kLanguageKey, languages_[static_cast<std::size_t>(index)].name);
  if (index == current_) return true;
  current_ = index;
  Notify();
  return true;
}

// Ids start at 1, which leaves 0 free to mark a removed listener.
int Localization::AddLanguageListener(std::function<void()> listener) {
  listeners_.push_back({nextListener_, std::move(listener)});
  return nextListener_++;
}

void Localization::RemoveLanguageListener(int id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->id != id) continue;
    // Only the id is cleared, so a listener that removes itself does not destroy the function it
    // is running in.
    if (notifying_ > 0) it->id = 0;  // the list is being walked; closed up after
    else listeners_.erase(it);
    return;
  }
}

// A listener may switch the language again and re-enter this, so notifying_ is a depth count and
// only the outermost call erases the removed entries. The generation rises first, so listeners
// already see the new count.
void Localization::Notify() {
  ++generation_;
  ++notifying_;
  // Listeners added while this runs hear the next switch, not this one.
  const std::size_t n = listeners_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (listeners_[i].id != 0 && listeners_[i].call) listeners_[i].call();
  if (--notifying_ == 0)
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.id == 0; }),
                     listeners_.end());
}

// --- Terms ---------------------------------------------------------------------------------------

const std::string& Localization::Term(std::string_view term) {
  auto it = terms_.find(term);
  if (it == terms_.end()) {
    // The 256th distinct unknown term is logged with the closing note, since the size is tested
    // after the insert; later ones are silent.
    if (unknownLogged_.size() < kMaxLoggedUnknown && unknownLogged_.find(term) == unknownLogged_.end()) {
      unknownLogged_.emplace(term);
      engine_.LogWarning("Localization: no term " + QuoteForLog(term) +
                         (unknownLogged_.size() == kMaxLoggedUnknown ? " (further unknown terms are not logged)" : ""));
    }
    return empty_;
  }
  if (current_ < 0) return empty_;
  const std::string& text = it->second[static_cast<std::size_t>(current_)];
  if (!text.empty()) return text;
  // Kept per language, so a term without text in two languages is reported once for each.
  auto& logged = missingLogged_[static_cast<std::size_t>(current_)];
  if (logged.find(term) == logged.end()) {
    logged.emplace(term);
    engine_.LogWarning("Localization: term " + QuoteForLog(term) + " has no " + currentLanguage() + " text; showing the term");
  }
  // The map's own key, not the caller's view, so the reference lasts until the sources are
  // reloaded.
  return it->first;
}

// Unlike the lookup in the current language, this neither logs nor falls back to the term's name.
const std::string& Localization::Term(std::string_view term, std::string_view code) const {
  int lang = IndexOfCode(code);
  auto it = terms_.find(term);
  if (lang < 0 || it == terms_.end()) return empty_;
  return it->second[static_cast<std::size_t>(lang)];
}

bool Localization::HasTerm(std::string_view term) const { return terms_.find(term) != terms_.end(); }

// --- Web translation -----------------------------------------------------------------------------

bool Localization::TranslateFromTables(std::string_view text, std::string_view fromCode, std::string_view toCode,
                                       std::string& translation, std::string& error) const {
  const int from = IndexOfCode(fromCode), to = IndexOfCode(toCode);
  if (from < 0 || to < 0) {
    error = "no language with code " + QuoteForLog(from < 0 ? fromCode : toCode);
    return false;
  }
  // Tested after the codes, so an unknown code is an error even for an empty text.
  if (from == to || text.empty()) {
    translation = std::string(text);
    return true;
  }
  const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
  const std::vector<std::string>* row = nullptr;
  // A term named `text` is tried first, then the first term in name order whose source text equals
  // it. Rows without a target text are passed over: if two terms both read "Day" in en and only
  // one has an es text, that one answers.
  if (auto it = terms_.find(text); it != terms_.end() && !it->second[t].empty()) row = &it->second;
  for (auto it = terms_.begin(); !row && it != terms_.end(); ++it)
    if (it->second[f] == text && !it->second[t].empty()) row = &it->second;
  if (!row) {
    error = "no translation of " + QuoteForLog(text) + " from " + std::string(fromCode) + " to " + std::string(toCode);
    return false;
  }
  translation = (*row)[t];
  return true;
}

// The backend gets references to this call's parameters, so one that answers later must copy them.
// The answer function holds the inbox and the id, not this object, and touches nothing but the
// inbox.
void Localization::Translate(std::string text, std::string fromCode, std::string toCode, TranslationCallback callback,
                             Ref<Component> owner) {
  const std::uint64_t id = nextRequest_++;
  pending_.push_back({id, std::move(callback), owner});
  TranslationBackend& backend = backend_ ? *backend_ : *tables_;
  backend.Translate(text, fromCode, toCode, [inbox = inbox_, id](std::string translation, std::string error) {
    std::lock_guard<std::mutex> lock(inbox->mutex);
    inbox->answers.push_back({id, std::move(translation), std::move(error)});
  });
}

void Localization::Animate(Engine& engine) {
  // Added to the engine twice by mistake, answers still go out once.
  if (engine.time().frameCount == lastFrame_) return;
  lastFrame_ = engine.time().frameCount;
  {
    // Held only for the swap. A callback may call Translate, and the table backend then locks this
    // mutex on the same thread.
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    if (inbox_->answers.empty()) return;
    // arrived_ is empty here, so the inbox gets an empty vector back and the two buffers are
    // reused in turn.
    std::swap(inbox_->answers, arrived_);
  }
  for (Answer& a : arrived_) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == a.id; });
    if (it == pending_.end()) continue;  // answered twice by a faulty backend
    // Taken out before the callback runs, because a new Translate from there can reallocate
    // pending_ and invalidate `it`.
    Pending p = std::move(*it);
    pending_.erase(it);
    // A request made without an owner has no slot and is always delivered.
    if (p.owner.slot() && !p.owner) continue;  // its component is gone
    if (p.callback) p.callback(a.translation, a.error);
  }
  arrived_.clear();
}

}  // namespace gh
