// The developer console: the log tee, the edit line and its keys, the history, entering a
// line, and completion (the word's slot in the command's usage decides what is offered).

#include "app/scenario/console.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

#include "src/platform/reflection.h"

namespace gh::scenario {

namespace {

// In UTF-8 each byte after a character's first has the bits 10xxxxxx. Press uses this to move and
// erase by whole characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into `text`, which must outlive them. Runs of blanks give no empty words.
std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // After trailing blanks `start` is already the end of the text, and no word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The usage's word without the brackets of an optional part: "[max" -> "max", "T]" -> "T".
std::string_view Bare(std::string_view u) {
  if (!u.empty() && u.front() == '[') u.remove_prefix(1);
  if (!u.empty() && u.back() == ']') u.remove_suffix(1);
  return u;
}

// Usage words in lower case are keywords ("log", "by", "int|float|string"), except the
// coordinates, which are numbers to write.
bool IsKeywordSlot(std::string_view u) {
  static constexpr std::string_view kNumbers[] = {"x", "y", "z", "yaw", "dx", "dy", "dz"};
  // The coordinates would pass the letter test below, so they are ruled out first. So is an empty
  // word, for which all_of would answer true.
  if (u.empty() || std::find(std::begin(kNumbers), std::end(kNumbers), u) != std::end(kNumbers)) return false;
  return std::all_of(u.begin(), u.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '|'; });
}

// Splits at each bar. "int|float" gives "int" from 0 to 3, then "float" from 4 to 9; `begin`
// becomes 10, past the size, and the loop ends. An empty text gives one empty word.
std::vector<std::string_view> Alternatives(std::string_view u) {
  std::vector<std::string_view> out;
  for (std::size_t begin = 0; begin <= u.size();) {
    std::size_t end = std::min(u.find('|', begin), u.size());
    out.push_back(u.substr(begin, end - begin));
    begin = end + 1;
  }
  return out;
}

// A name as an address word: quoted when it holds a blank.
std::string AddressWord(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsBlank)) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

// Walks the object and everything below it, parent first. Names go out without their path;
// Completions merges the equal ones.
void CollectNames(const GameObject& o, std::vector<std::string>& out) {
  out.push_back(AddressWord(o.name()));
  for (const GameObject* child : o.children()) CollectNames(*child, out);
}

}  // namespace

// Sends one log line three ways: to the printing sink, to the console's shown lines with its level
// in front, and to the session as it came, without that prefix.
void Console::Tee::Write(LogLevel level, std::string_view line) {
  print_.Write(level, line);
  if (level == LogLevel::Info) console_.Show(std::string(line));
  else console_.Show((level == LogLevel::Warning ? "Warning: " : "Error: ") + std::string(line));
  // There is no session before Attach; until then lines are only printed and shown.
  if (console_.session_) console_.session_->Record(line);
}

Console::Console() : tee_(*this) {}
Console::~Console() = default;

// Keeps pointers to the engine and the registry, so both must outlive the console's use of them.
// They are set together, which is why code that has checked `engine_` uses `registry_` without a
// check of its own. Attaching again replaces the session.
void Console::Attach(Engine& engine, ClassRegistry& registry, KeyValueStore* store,
                     const std::filesystem::path& screenshotDir) {
  engine_ = &engine;
  registry_ = &registry;
  session_ = std::make_unique<Session>(engine, Session::Config{&registry, store, screenshotDir});
}

void Console::Show(std::string line) {
  lines_.push_back(std::move(line));
  // Lines come in one at a time, so dropping one from the front is enough to keep the limit.
  if (lines_.size() > kShownLines) lines_.pop_front();
}

// ---------------------------------------------------------------------------------------------
// The edit line

void Console::Type(std::string_view utf8) {
  // Control bytes are dropped, so a pasted "a", newline, "b" becomes "ab". Bytes from 0x80 up
  // pass, which keeps UTF-8 characters whole.
  std::string text;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) text += c;
  }
  input_.insert(cursor_, text);
  // The cursor is a byte offset into `input_`, not a count of characters.
  cursor_ += text.size();
}

void Console::Press(ConsoleKey key) {
  // Needs a cursor above 0, or the subtraction wraps; both callers check. After a two-byte
  // character at the start, the cursor is 2: `p` begins at 1, a continuation byte, and steps back
  // to 0.
  const auto previous = [&] {
    std::size_t p = cursor_ - 1;
    while (p > 0 && IsContinuation(input_[p])) --p;
    return p;
  };
  // Needs a cursor before the end of the line, which both callers check.
  const auto next = [&] {
    std::size_t q = cursor_ + 1;
    while (q < input_.size() && IsContinuation(input_[q])) ++q;
    return q;
  };
  switch (key) {
    case ConsoleKey::Enter: {
      // The line is moved out first, so the edit line is already empty while the command runs.
      const std::string line = std::exchange(input_, {});
      cursor_ = 0;
      Submit(line);
      break;
    }
    case ConsoleKey::Backspace:
      if (cursor_ > 0) {
        const std::size_t p = previous();
        input_.erase(p, cursor_ - p);
        cursor_ = p;
      }
      break;
    case ConsoleKey::Delete:
      if (cursor_ < input_.size()) input_.erase(cursor_, next() - cursor_);
      break;
    case ConsoleKey::Left:
      if (cursor_ > 0) cursor_ = previous();
      break;
    case ConsoleKey::Right:
      if (cursor_ < input_.size()) cursor_ = next();
      break;
    case ConsoleKey::Home: cursor_ = 0; break;
    case ConsoleKey::End: cursor_ = input_.size(); break;
    case ConsoleKey::Up: Recall(-1); break;
    case ConsoleKey::Down: Recall(+1); break;
    case ConsoleKey::Tab: Complete(); break;
    // Closing leaves the edit line and the cursor as they are.
    case ConsoleKey::Escape: open_ = false; break;
  }
}

// `recalled_` is an index into `history_`, and the history's size stands for the new line being
// written. With three entries, Up goes from 3 to 2, saving the draft, and Down returns to 3 and
// brings the draft back. Changes made to a recalled entry are lost at the next step; the history
// itself stays as entered.
void Console::Recall(int step) {
  if (step < 0 && recalled_ == 0) return;
  if (step > 0 && recalled_ == history_.size()) return;
  if (recalled_ == history_.size()) draft_ = input_;  // leaving the new line for the history
  recalled_ = step < 0 ? recalled_ - 1 : recalled_ + 1;
  input_ = recalled_ == history_.size() ? draft_ : history_[recalled_];
  cursor_ = input_.size();
}

// Echoes the line, stores it in the history, parses it and runs it on the session, then shows the
// report.
void Console::Submit(std::string_view line) {
  Show("> " + std::string(line));
  // Blank lines and a repeat of the newest entry are not stored. An older equal entry does not
  // count as a repeat.
  if (!SplitBlanks(line).empty() && (history_.empty() || history_.back() != line)) {
    history_.emplace_back(line);
    if (history_.size() > kHistory) history_.erase(history_.begin());
  }
  // Set after the history has grown or dropped its oldest entry, so the next Up finds the newest
  // one.
  recalled_ = history_.size();
  draft_.clear();
  // Blank and wrong lines count too. The number serves as the line number for the parser and in
  // the message below.
  ++entries_;
  auto parsed = parser_.Parse(line, entries_);
  if (const auto* error = std::get_if<ParseError>(&parsed)) {
    Show(error->message);
    return;
  }
  const auto* command = std::get_if<Command>(&parsed);
  // The parser can also give neither an error nor a command; then there is nothing to run.
  if (!command) return;
  if (!session_) {
    Show("console:" + std::to_string(entries_) + ": no game to run it on");
    return;
  }
  std::ostringstream report;
  const bool passed = session_->Execute(*command, "console", report);
  const std::string text = report.str();
  // Stops at the end of the text, so a final newline adds no empty line: for "a" and a newline,
  // `begin` becomes 2, the size.
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    Show(text.substr(begin, end - begin));
    begin = end + 1;
  }
  if (passed && text.empty()) Show("ok");
}

// ---------------------------------------------------------------------------------------------
// Completion

std::size_t Console::WordStart() const {
  // Blanks inside quotes do not end a word.
  std::size_t start = 0;
  // Only the text before the cursor is read. In `expect "Front Do` the blank after the command
  // sets the start to 7, and the one inside the open quote does not move it.
  bool quoted = false;
  for (std::size_t i = 0; i < cursor_; ++i) {
    const char c = input_[i];
    // Inside quotes a backslash takes the next character with it, so an escaped quote does not end
    // the quoted part.
    if (c == '\\' && quoted) ++i;
    else if (c == '"') quoted = !quoted;
    else if (IsBlank(c) && !quoted) start = i + 1;
  }
  return start;
}

// Gathers candidates for the word that ends at the cursor. The words before it choose which usages
// apply, and the slot after them in each usage decides what is offered.
std::vector<std::string> Console::Completions() const {
  const std::size_t start = WordStart();
  const std::string_view word = std::string_view(input_).substr(start, cursor_ - start);
  std::vector<std::string> words;
  for (std::string_view w : SplitBlanks(std::string_view(input_).substr(0, start))) words.emplace_back(w);

  std::vector<std::string> found;
  if (words.empty()) {
    for (std::string_view w : CommandWords()) found.emplace_back(w);
  } else {
    // Every command whose usage agrees with the words so far offers what its next slot takes.
    // A word that is a keyword where it stands ("expect count") is no object or value there,
    // as the parser reads it.
    std::vector<std::vector<std::string_view>> usages;
    for (int i = 0; i < kCommandCount; ++i) usages.push_back(SplitBlanks(Usage(static_cast<Cmd>(i))));
    // True when some usage of the same command has `w` as a keyword in slot `k`.
    const auto isKeywordAt = [&](std::size_t k, std::string_view w) {
      for (const auto& usage : usages) {
        if (usage.size() <= k || usage[0] != words[0] || !IsKeywordSlot(Bare(usage[k]))) continue;
        const auto alternatives = Alternatives(Bare(usage[k]));
        if (std::find(alternatives.begin(), alternatives.end(), w) != alternatives.end()) return true;
      }
      return false;
    };
    for (const auto& usage : usages) {
      // A usage with no slot left has nothing to offer, and reading its next slot below would run
      // past its end.
      if (usage.size() <= words.size()) continue;
      bool agrees = true;
      for (std::size_t k = 0; agrees && k < words.size(); ++k) {
        const std::string_view u = Bare(usage[k]);
        if (!IsKeywordSlot(u)) {
          // A slot for an object or value takes any word but one that is a keyword there.
          agrees = !isKeywordAt(k, words[k]);
          continue;
        }
        const auto alternatives = Alternatives(u);
        agrees = std::find(alternatives.begin(), alternatives.end(), words[k]) != alternatives.end();
      }
      if (!agrees) continue;
      // A path belongs to the object written under the usage's OBJ.
      const auto obj = std::find(usage.begin(), usage.end(), "OBJ");
      // Without an OBJ in the usage, `at` is the usage's size, which is above the count of words,
      // so no object is passed on. The same holds when OBJ is still to be written.
      const auto at = static_cast<std::size_t>(obj - usage.begin());
      const std::vector<std::string> slot =
          SlotCompletions(Bare(usage[words.size()]), word, at < words.size() ? words[at] : std::string());
      found.insert(found.end(), slot.begin(), slot.end());
    }
  }
  // The helpers may offer more than fits what was typed; this is where the prefix is enforced.
  std::erase_if(found, [&](const std::string& c) { return !c.starts_with(word); });
  // Several usages can offer the same word, and unique drops only neighbours, so the sort must
  // come first.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// Maps a usage slot to its candidates. A slot with no case here, such as a number, gives none.
std::vector<std::string> Console::SlotCompletions(std::string_view slot, std::string_view word,
                                                  const std::string& object) const {
  std::vector<std::string> out;
  if (IsKeywordSlot(slot)) {
    for (std::string_view alternative : Alternatives(slot)) out.emplace_back(alternative);
  } else if (slot == "OBJ" || slot == "OBJ2") {
    out = ObjectCompletions(word);
  } else if (slot == "PATH" || slot == "COMPONENT.METHOD") {
    out = PathCompletions(object, word, slot == "COMPONENT.METHOD");
  } else if (slot == "TYPE" && registry_) {
    for (const auto& cls : registry_->classes()) out.push_back(cls->name);
  } else if (slot == "SCENE") {
    out = AssetCompletions("scenes");
  } else if (slot == "TEMPLATE") {
    out = AssetCompletions("templates");
  }
  return out;
}

// The form of the word decides: a leading star offers classes, a slash offers the children of the
// object before the last one, and anything else offers the names of all objects under the roots.
std::vector<std::string> Console::ObjectCompletions(std::string_view word) const {
  std::vector<std::string> out;
  if (!engine_) return out;
  if (!word.empty() && word[0] == '*') {
    for (const auto& cls : registry_->classes()) out.push_back("*" + cls->name);
  } else if (const std::size_t slash = word.rfind('/'); slash != std::string_view::npos) {
    // For "House/Hall/Do" the parent is "House/Hall". Its children are offered with that path in
    // front, since the whole word gets replaced.
    const std::string parent(word.substr(0, slash));
    if (const GameObject* o = engine_->FindPath(parent))
      for (const GameObject* child : o->children()) out.push_back(parent + "/" + child->name());
  } else {
    for (const GameObject* root : engine_->roots()) CollectNames(*root, out);
  }
  return out;
}

// Without a dot in the word this offers components; with one it offers the fields or methods of
// what the part before the last dot leads to.
std::vector<std::string> Console::PathCompletions(const std::string& object, std::string_view word, bool methods) const {
  std::vector<std::string> out;
  if (!engine_) return out;
  const std::size_t dot = word.rfind('.');
  if (dot == std::string_view::npos) {
    // The first step: a component of the object (any class when the object is not found).
    out = {"GameObject.", "Transform."};
    GameObject* o = nullptr;
    // The object is found by the form of its address: tag, class, path or plain name.
    if (object.starts_with('#')) o = engine_->FindWithTag(std::string_view(object).substr(1));
    else if (object.starts_with('*')) {
      const ClassInfo* cls = registry_->Find(std::string_view(object).substr(1));
      Component* c = cls ? engine_->FindComponent(*cls) : nullptr;
      o = c ? &c->gameObject() : nullptr;
    } else if (object.find('/') != std::string::npos) o = engine_->FindPath(object);
    else o = engine_->Find(object);
    if (o) {
      // The closing dot tells Complete that the word goes on, so it adds no blank.
      for (const auto& c : o->components()) out.push_back(c->classInfo().name + ".");
    } else {
      for (const auto& cls : registry_->classes()) out.push_back(cls->name + ".");
    }
    return out;
  }
  // Later steps: walk the head through the reflection tables, into records and list entries.
  const std::string head(word.substr(0, dot));
  // The added ".x" stands in for the step still being typed, and the loop below leaves it out.
  // "Door.hinge" becomes three steps, of which only "hinge" is walked; "Transform" becomes two,
  // and none is.
  const std::optional<std::vector<PathSegment>> steps = ParsePath(head + ".x");
  if (!steps) return out;
  const std::string& first = (*steps)[0].name;
  // An unknown class gives null, and then nothing is offered.
  const ClassInfo* cls = first == "Transform"    ? &registry_->transformClass()
                         : first == "GameObject" ? &registry_->objectClass()
                                                 : registry_->Find(first);
  const StructInfo* record = nullptr;
  for (std::size_t i = 1; i + 1 < steps->size(); ++i) {
    // The walk stands on a class or on a record, never both: it starts on the class, and each step
    // moves to a record and clears `cls`.
    const FieldInfo* field = cls ? cls->FindField((*steps)[i].name) : record ? record->FindField((*steps)[i].name) : nullptr;
    const TypeDesc* type = field ? field->type : nullptr;
    // A list counts as its element type, so the next step names a field of an entry.
    if (type && type->kind == TypeKind::List) type = type->element;
    if (!type || type->kind != TypeKind::Struct) return out;  // a component reference's class is known only at run time
    cls = nullptr;
    record = type->structInfo;
  }
  const auto add = [&](const FieldInfo& f) {
    const TypeDesc* type = f.type && f.type->kind == TypeKind::List ? f.type->element : f.type;
    out.push_back(head + "." + f.name + (type && type->kind == TypeKind::Struct ? "." : ""));
  };
  if (record) {
    // Records offer fields only, so a search for methods ends empty here.
    if (!methods)
      for (const FieldInfo& f : record->fields) add(f);
  }
  // Going up through the bases offers inherited members as well.
  for (const ClassInfo* c = cls; c; c = c->base) {
    if (methods) {
      for (const MethodInfo& m : c->methods) out.push_back(head + "." + m.name);
    } else {
      for (const FieldInfo& f : c->fields) add(f);
    }
  }
  return out;
}

std::vector<std::string> Console::AssetCompletions(const char* folder) const {
  std::vector<std::string> out;
  if (!engine_) return out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception. Subfolders are not entered, and "Lab.json" is offered as "Lab".
  for (const auto& entry : std::filesystem::directory_iterator(engine_->contentDir() / folder, ec))
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  return out;
}

// A single candidate is filled in whole. Several are filled in as far as they agree, or listed
// when that adds nothing to what is typed.
void Console::Complete() {
  const std::vector<std::string> found = Completions();
  if (found.empty()) return;
  const std::size_t start = WordStart();
  const std::size_t typed = cursor_ - start;
  std::string replacement;
  if (found.size() == 1) {
    replacement = found[0];
    // A blank closes a finished word, ready for the next one; after a dot or slash more of the
    // same word follows.
    if (!replacement.ends_with('.') && !replacement.ends_with('/')) replacement += ' ';
  } else {
    // Starts at the first candidate's length and only shrinks. For "Dolly", "Door" and "Doorbell"
    // it goes from 5 to 2, so "D" grows to "Do", and a second Tab lists all three.
    std::size_t common = found[0].size();
    for (const std::string& f : found) {
      std::size_t n = 0;
      while (n < common && n < f.size() && f[n] == found[0][n]) ++n;
      common = n;
    }
    if (common > typed) {
      replacement = found[0].substr(0, common);
    } else {
      // Listed over as many lines as they need, none wider than kListWidth (or one word).
      std::string list;
      for (std::size_t i = 0; i < found.size() && i < kListed; ++i) {
        // The 2 is the gap between words. A row that would get too wide is shown and emptied
        // before the word goes in.
        if (!list.empty() && list.size() + 2 + found[i].size() > kListWidth) Show(std::exchange(list, {}));
        list += (list.empty() ? "" : "  ") + found[i];
      }
      if (found.size() > kListed) list += "  ... (" + std::to_string(found.size()) + " in all)";
      Show(list);
      // Listing leaves the edit line untouched.
      return;
    }
  }
  // Replaces only the part of the word before the cursor; text after it stays.
  input_.replace(start, typed, replacement);
  cursor_ = start + replacement.size();
}

}  // namespace gh::scenario
