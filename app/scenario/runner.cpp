// The scenario runner, in order: the log record, failures and path targets; the Executor, which
// runs one command on an engine, and the script Runner, which owns an engine and steps it;
// addresses and paths (find, resolve, read, write); values (evaluate, describe, compare,
// expectations, stored values); commands (Execute, one case per command); then
// DefaultUnsupported, RunScript and the console's Session.

#include "app/scenario/runner.h"

#include <cmath>
#include <ostream>
#include <unordered_map>

#include "src/common/format.h"
#include "src/platform/immediate.h"
#include "src/platform/input_bindings.h"
#include "src/platform/render.h"
#include "src/platform/scene.h"
#include "src/platform/ui.h"

namespace gh::scenario {

namespace {

// The log lines the log expectations read. An expectation consumes the line it matched and
// every line before it, so one emitted line never satisfies two expectations. A long console
// session keeps the latest kKept lines at least.
class LogRecord {
 public:
  // Stores a copy, so the view passed in need not outlive the call.
  void Add(std::string_view line) {
    lines_.emplace_back(line);
    // With kKept at 4096 the trim runs when the 8192nd line arrives and leaves the newest 4096, so
    // the next one comes 4096 lines later.
    if (bounded_ && lines_.size() >= 2 * kKept) {  // in a batch, so a line costs the same on average
      const std::size_t drop = lines_.size() - kKept;
      lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
      // The cursor is an index, so it moves back with the erased lines: 5000 becomes 904. A cursor
      // of 100 becomes 0, and the unconsumed lines among those dropped can no longer be matched.
      cursor_ = cursor_ > drop ? cursor_ - drop : 0;
    }
  }
  // Session::Parts turns this on. A script's run leaves it off, so its record keeps every line for
  // an expectation that comes late.
  void Bound() { bounded_ = true; }
  // Finds the first unconsumed line equal to (or containing) text and consumes up to it.
  bool Consume(std::string_view text, bool contains) {
    for (std::size_t i = cursor_; i < lines_.size(); ++i) {
      if (contains ? lines_[i].find(text) != std::string::npos : lines_[i] == text) {
        // Lines skipped on the way count as consumed too. With A, B, C unread, consuming B leaves
        // only C, so expectations must follow the order in which lines were logged.
        cursor_ = i + 1;
        return true;
      }
    }
    // A failed search leaves the cursor alone, so DescribeNew can still report the lines that were
    // searched.
    return false;
  }
  // Matches whole lines only and does not move the cursor, so asking has no effect on later
  // expectations. Lines already consumed are not seen.
  bool Unconsumed(std::string_view text) const {
    for (std::size_t i = cursor_; i < lines_.size(); ++i)
      if (lines_[i] == text) return true;
    return false;
  }
  // "LAST" last of N new lines, or no new lines.
  std::string DescribeNew() const {
    // Also covers an empty record, for which back() below would be undefined. With 10 lines and
    // the cursor at 7, the text ends in "3 new lines".
    if (cursor_ >= lines_.size()) return "no new lines";
    return "\"" + lines_.back() + "\" last of " + std::to_string(lines_.size() - cursor_) + " new lines";
  }

 private:
  static constexpr std::size_t kKept = 4096;
  std::vector<std::string> lines_;
  // Index of the first unconsumed line; equal to lines_.size() when everything has been consumed.
  std::size_t cursor_ = 0;
  bool bounded_ = false;
};

// Log lines go out as they come and are kept for the log expectations.
class RecordingLog final : public LogSink {
 public:
  // Keeps references only, so both streams and the record must outlive this sink.
  RecordingLog(std::ostream& out, std::ostream& err, LogRecord& record) : out_(out), err_(err), record_(record) {}
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Info) {
      out_ << line << '\n';
    } else {
      // Pushes out the buffered info lines first, so a warning follows them when both streams end
      // up in the same place.
      out_.flush();
      err_ << (level == LogLevel::Warning ? "Warning: " : "Error: ") << line << '\n';
    }
    // The record gets the bare line, so a log expectation is written without the "Warning: " or
    // "Error: " prefix.
    record_.Add(line);
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  LogRecord& record_;
};

// A failure of the running command, already worded.
struct Failure {
  // Carries no position: Runner::Run and Session::Execute put the file or console name and the
  // line in front.
  std::string message;
};

// A run ended from outside (SIGINT, SIGTERM) between two frames.
struct Stopped {
  // A type of its own, so the handler for Failure inside Until does not swallow it and a stop gets
  // through to Runner::Run.
  int signal;
};

// Where a path leads: a stored value (address and type), a property, or a method.
struct Target {
  // Resolve fills one of three shapes: type and address for a stored value; type, property and
  // instance for a property; method and instance for a method. Test property before using address,
  // which is null for a property.
  const TypeDesc* type = nullptr;
  void* address = nullptr;
  const FieldInfo* property = nullptr;
  const MethodInfo* method = nullptr;
  void* instance = nullptr;
};

// What commands run on. The script runner owns these and steps the engine; the console borrows
// the game's and leaves the frames to the game's loop (step is empty).
struct Setup {
  Engine& engine;
  ClassRegistry& registry;
  KeyValueStore* store = nullptr;
  Interface* ui = nullptr;  // the event system that click, choose and slide go through
  LogRecord& log;
  // Calling an empty std::function throws, so commands that step must be turned away before they
  // reach an Executor set up without one; Session::Refusal does that.
  std::function<void()> step;
  std::filesystem::path screenshotDir;  // relative screenshot names land here (empty: the current folder)
  std::ostream* flushBeforeReport = nullptr;  // the log's stream, flushed so lines keep their order
};

// Runs one command at a time. "get" lines and nothing else go to the report stream.
class Executor {
 public:
  // engine_ is bound from s_, not from the moved parameter, which works because s_ is declared
  // before engine_.
  explicit Executor(Setup setup) : s_(std::move(setup)), engine_(s_.engine) {}

  // Throws Failure when the command fails, and whatever step throws.
  void Execute(const Command& c, std::ostream& report);
  // Runner::Step asks for this at each frame, so a changed frame time applies from the next frame
  // on.
  float frameTime() const { return frameTime_; }

 private:
  void Advance(std::int64_t frames);
  void Step() { s_.step(); }

  GameObject* Find(const std::string& address) const;
  GameObject& Need(const std::string& address) const;
  // With forWrite the walk may grow a list by one entry; with wantMethod the last segment names a
  // method instead of a field.
  Target Resolve(GameObject& object, const std::string& path, bool forWrite, bool wantMethod = false) const;
  gh::Value Read(GameObject& object, const std::string& path) const;
  void Write(GameObject& object, const std::string& path, const gh::Value& v) const;
  gh::Value Evaluate(const scenario::Value& v) const;
  bool Compare(const gh::Value& actual, Op op, const gh::Value& expected, double tolerance) const;
  std::string Describe(const gh::Value& v) const;
  // Being noreturn lets callers use a pointer right after the check that fails on null, and lets
  // Resolve end without a return.
  [[noreturn]] void Fail(std::string message) const { throw Failure{std::move(message)}; }
  void ExpectCompare(const Command& c, const std::string& what, const gh::Value& actual);
  gh::Value StoredValue(const std::string& key) const;
  Interface& Ui() const {
    // Checked on use rather than at construction, so an Executor without an interface still runs
    // the other commands.
    if (!s_.ui) Fail("needs the game's interface");
    return *s_.ui;
  }

  Setup s_;
  Engine& engine_;
  float frameTime_ = kDefaultFrameTime;
  // Values saved by let, kept as long as the Executor: for one script run, or across the entries
  // of one console session.
  std::unordered_map<std::string, gh::Value> vars_;
};

// A script's run: its own engine, stepped frame by frame.
class Runner {
 public:
  // Members are built in the order they are declared, and this list relies on it: the log needs
  // the record, the engine needs the log, and the executor needs the engine and the interface. The
  // script and the config are held by reference and must outlive the runner.
  Runner(const Script& script, const RunnerConfig& config)
      : script_(script), config_(config), log_(*config.out, *config.err, record_),
        engine_(*config.registry, {config.seed, config.contentDir, config.store, &log_}), ui_(engine_),
        immediate_(engine_),
        exec_({engine_, *config.registry, config.store, &ui_, record_, [this] { Step(); }, config.screenshotDir,
               config.out}) {
    if (config.attach) config.attach(engine_);
  }
  ~Runner() {
    // The destructor's body runs before the members are destroyed, so detach still gets a live
    // engine.
    if (config_.detach) config_.detach(engine_);
  }
  // The step function captures this and members refer to each other, so a copy would go on using
  // the original's parts.
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  int Run();

 private:
  void Step();
  void CheckStop() const {
    // The stop pointer may be null, which means the run cannot be stopped this way; a value of 0
    // means no signal has come.
    if (config_.stop && *config_.stop) throw Stopped{static_cast<int>(*config_.stop)};
  }
  std::string Where(const Command& c) const { return script_.file + ":" + std::to_string(c.line) + ": "; }

  const Script& script_;
  const RunnerConfig& config_;
  // Declared ahead of the log and the engine, so it is destroyed after them and lines logged
  // during the engine's destruction still have somewhere to go.
  LogRecord record_;
  RecordingLog log_;
  Engine engine_;
  Interface ui_;
  HeadlessImmediate immediate_;
  Executor exec_;
};

// Runs the commands in order and ends at the first failure. Returns 0 when all pass, 1 on a failed
// command, and 128 plus the signal number when stopped.
int Runner::Run() {
  for (const Command& c : script_.commands) {
    try {
      // Step checks as well, but many commands advance no frame, and a run of those would
      // otherwise not notice the signal.
      CheckStop();
      exec_.Execute(c, *config_.err);
    } catch (const Failure& f) {
      // The log's stream is flushed before the failure is written, so the failure comes after the
      // lines that led up to it.
      config_.out->flush();
      *config_.err << Where(c) << f.message << '\n';
      return 1;
    } catch (const Stopped& stop) {
      config_.out->flush();
      *config_.err << Where(c) << "stopped by signal " << stop.signal << '\n';
      // Follows the shells' convention: SIGINT, signal 2, gives 130.
      return 128 + stop.signal;
    }
  }
  config_.out->flush();
  return 0;
}

void Runner::Step() {
  // Checked before the frame starts, so a stop falls between frames and afterFrame is not called
  // for a frame that did not run.
  CheckStop();
  engine_.Frame(exec_.frameTime());
  if (config_.afterFrame) config_.afterFrame(engine_);
}

void Executor::Advance(std::int64_t frames) {
  // A count of zero does nothing. Whatever Step throws ends the loop early.
  for (std::int64_t i = 0; i < frames; ++i) Step();
}

// ---------------------------------------------------------------------------------------------
// Addresses and paths

GameObject* Executor::Find(const std::string& address) const {
  // An empty address finds nothing, which Need turns into a failure and expect missing accepts.
  if (address.empty()) return nullptr;
  // The prefix is tested before the slash: "#Player" looks up the tag Player, "*Door" the object
  // holding a Door component, "A/B" a path, and anything else a name. So "#a/b" is a tag, not a
  // path.
  if (address[0] == '#') return engine_.FindWithTag(std::string_view(address).substr(1));
  if (address[0] == '*') {
    const ClassInfo* cls = s_.registry.Find(std::string_view(address).substr(1));
    // An unknown class gives null just as a class with no component does, so a caller cannot tell
    // a misspelt class from an absent object.
    Component* c = cls ? engine_.FindComponent(*cls) : nullptr;
    return c ? &c->gameObject() : nullptr;
  }
  if (address.find('/') != std::string::npos) return engine_.FindPath(address);
  return engine_.Find(address);
}

GameObject& Executor::Need(const std::string& address) const {
  GameObject* o = Find(address);
  if (!o) Fail("no object found at '" + address + "'");
  return *o;
}

Target Executor::Resolve(GameObject& object, const std::string& path, bool forWrite, bool wantMethod) const {
  auto segments = ParsePath(path);
  // The first segment names the component and the rest the way inside it, so two are the least.
  // This also guarantees that the loop below runs.
  if (!segments || segments->size() < 2) Fail("'" + path + "' is not a COMPONENT.FIELD path");
  const std::string& className = (*segments)[0].name;

  // The container being walked: a class with an instance, or a record.
  const ClassInfo* cls = nullptr;
  const StructInfo* record = nullptr;
  void* instance = nullptr;
  Component* component = nullptr;
  ClassRegistry& registry = s_.registry;
  // These two names are taken before the registry is asked, because the transform and the object
  // itself are not fetched through GetComponent.
  if (className == "Transform") {
    cls = &registry.transformClass();
    instance = &object.transform();
  } else if (className == "GameObject") {
    cls = &registry.objectClass();
    instance = &object;
  } else {
    const ClassInfo* wanted = registry.Find(className);
    if (!wanted) Fail("no component class named '" + className + "'");
    component = object.GetComponent(*wanted);
    if (!component) Fail(object.name() + " has no " + className);
    // The walk uses the class of the component found, not the one named, so when the two differ
    // the fields of the actual class are reachable.
    cls = &component->classInfo();
  }

  for (std::size_t i = 1; i < segments->size(); ++i) {
    const PathSegment& seg = (*segments)[i];
    bool last = i + 1 == segments->size();
    // Rebuilt for the failure messages, without list indexes: at the end of Bag.items[2].name it
    // reads "Bag.items.name".
    std::string so_far = className;
    for (std::size_t k = 1; k <= i; ++k) so_far += "." + (*segments)[k].name;

    // Only the last segment can be a method; those before it are walked as fields. After stepping
    // into a record cls is null, so a method asked for there is reported as missing.
    if (last && wantMethod) {
      const ClassInfo* owner = nullptr;
      const MethodInfo* m = cls ? cls->FindMethod(seg.name, &owner) : nullptr;
      if (!m) Fail("no method " + so_far);
      Target t;
      t.method = m;
      // The method may be declared by another class than the component's own, so the pointer is
      // the one that class's instance function returns. Transform and GameObject have no component
      // here and use instance directly.
      t.instance = component && owner->instance ? owner->instance(component) : instance;
      return t;
    }

    const FieldInfo* field = nullptr;
    void* owner = instance;
    if (cls) {
      const ClassInfo* declaring = nullptr;
      field = cls->FindField(seg.name, &declaring);
      // Field accessors take the pointer of the class that declares the field, so it is worked out
      // anew for each field of a component.
      if (field && component && declaring->instance) owner = declaring->instance(component);
    } else if (record) {
      field = record->FindField(seg.name);
    }
    if (!field) Fail("no field " + so_far);

    // A field without an address function exists only through its getter and setter. There is no
    // storage to index or step into, so it must be the last segment.
    if (!field->address) {
      if (seg.index || !last) Fail(so_far + " is a property and has no parts");
      Target t;
      t.type = field->type;
      t.property = field;
      t.instance = owner;
      return t;
    }
    const TypeDesc* type = field->type;
    void* address = field->address(owner);
    if (seg.index) {
      if (type->kind != TypeKind::List) Fail(so_far + " is not a list");
      auto index = static_cast<std::size_t>(*seg.index);
      std::size_t size = type->size(address);
      // In a list of 3 entries, writing to [3] grows it to 4 and targets the new entry, while [4]
      // fails. A read of [3] fails too, as does a path that goes on past the new entry.
      if (index == size && forWrite && last) type->resize(address, size + 1);  // appends
      else if (index >= size)
        Fail(so_far + "[" + std::to_string(index) + "] is past the end (" + std::to_string(size) + " entries)");
      // Taken after the resize, which may move the entries. From here type and address describe
      // the entry, so the code below treats it like a plain field.
      address = type->at(address, index);
      type = type->element;
    }
    if (last) {
      Target t;
      t.type = type;
      t.address = address;
      return t;
    }
    // Step inside: a record, or the component a reference points at.
    if (type->kind == TypeKind::Struct) {
      // Inside a record the fields are found through record and sit at instance. Clearing
      // component keeps the next turn from asking for a component's pointer.
      cls = nullptr;
      record = type->structInfo;
      instance = address;
      component = nullptr;
    } else if (type->kind == TypeKind::Component) {
      // A reference is followed to the component it points at now, and the walk goes on in that
      // component's class. instance is cleared because the owner pointer comes from the component
      // again.
      Component* next = type->get(address).as<Ref<Component>>()->get();
      if (!next) Fail(so_far + " is null");
      component = next;
      cls = &next->classInfo();
      record = nullptr;
      instance = nullptr;
    } else {
      Fail(so_far + " has no fields");
    }
  }
  // The last segment has returned or failed inside the loop, so this only closes the function.
  Fail("'" + path + "' leads nowhere");
}

gh::Value Executor::Read(GameObject& object, const std::string& path) const {
  Target t = Resolve(object, path, false);
  if (t.property) return t.property->getter(t.instance);
  // A list reads as its length: a list of 3 entries gives 3, so a script can compare the count.
  // Naming an entry reads the entry itself.
  if (t.type->kind == TypeKind::List) return gh::Value(static_cast<std::int64_t>(t.type->size(t.address)));
  if (!t.type->get) Fail(path + " is a record; name one of its fields");
  return t.type->get(t.address);
}

void Executor::Write(GameObject& object, const std::string& path, const gh::Value& v) const {
  // Resolving for a write is what allows an index one past the end to append.
  Target t = Resolve(object, path, true);
  std::string err;
  if (t.property) {
    if (!t.property->setter) Fail(path + " is read-only");
    err = t.property->setter(t.instance, v);
  } else {
    if (!t.type->set) Fail(path + " cannot be written as a whole");
    err = t.type->set(t.address, v);
  }
  // Setters report through a string; an empty one means the value was taken.
  if (!err.empty()) Fail("cannot set " + path + ": " + err);
}

// ---------------------------------------------------------------------------------------------
// Values

gh::Value Executor::Evaluate(const scenario::Value& v) const {
  switch (v.kind) {
    case scenario::Value::Kind::Number: {
      double n = v.number;
      // Whole numbers become Int, so 3.0 is stored as 3 while 2.5 stays floating. The bound is 2
      // to the 53rd: below it a double holds every whole number exactly, and the cast cannot
      // overflow.
      if (std::floor(n) == n && std::fabs(n) < 9007199254740992.0) return gh::Value(static_cast<std::int64_t>(n));
      return gh::Value(n);
    }
    case scenario::Value::Kind::Bool: return gh::Value(v.boolean);
    case scenario::Value::Kind::String: return gh::Value(v.text);
    // A bare name becomes a string like a quoted one, so an enum value can be compared in either
    // form.
    case scenario::Value::Kind::Name: return gh::Value(v.text);
    case scenario::Value::Kind::Vector:
      return gh::Value(Vector3(static_cast<float>(v.vec[0]), static_cast<float>(v.vec[1]), static_cast<float>(v.vec[2])));
    case scenario::Value::Kind::Null: return gh::Value();
    // A missing object fails the command here instead of turning into a null reference.
    case scenario::Value::Kind::Object: return gh::Value(Ref<GameObject>(&Need(v.text)));
    case scenario::Value::Kind::Variable: {
      auto it = vars_.find(v.text);
      if (it == vars_.end()) Fail("$" + v.text + " has no value");
      // The number is an offset added to the variable. With none the value is returned untouched,
      // so variables holding text, vectors or objects work too.
      if (v.number == 0) return it->second;
      if (!it->second.isNumber()) Fail("$" + v.text + " is not a number");
      // Int plus a whole offset stays Int: 10 and 2 give 12, which prefs set int accepts, while 10
      // and 0.5 give 10.5 as a floating number.
      if (it->second.kind() == gh::Value::Kind::Int && std::floor(v.number) == v.number)
        return gh::Value(*it->second.as<std::int64_t>() + static_cast<std::int64_t>(v.number));
      return gh::Value(it->second.number() + v.number);
    }
    // Read at the moment of evaluation, so inside Until the expected side follows the game from
    // frame to frame.
    case scenario::Value::Kind::Read: return Read(Need(v.text), v.path);
  }
  return {};
}

std::string Executor::Describe(const gh::Value& v) const {
  // Quoted so that a failure message tells the text "5" from the number 5.
  if (auto* s = v.as<std::string>()) return "\"" + *s + "\"";
  return ToString(v);
}

bool Executor::Compare(const gh::Value& actual, Op op, const gh::Value& expected, double tolerance) const {
  using K = gh::Value::Kind;
  auto numeric = [](const gh::Value& v) { return v.isNumber() || v.kind() == K::Bool; };
  if (op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge) {
    // Ordering needs numbers on both sides; anything else is false rather than a failure of its
    // own. The tolerance plays no part here.
    if (!actual.isNumber() || !expected.isNumber()) return false;
    double a = actual.number(), e = expected.number();
    switch (op) {
      case Op::Lt: return a < e;
      case Op::Le: return a <= e;
      case Op::Gt: return a > e;
      default: return a >= e;
    }
  }
  bool equal = false;
  if (actual.isNumber() && expected.isNumber()) {
    // Int and floating values meet as doubles, so 3 equals 3.0. With a tolerance of 0.1, 0.45
    // matches 0.5.
    equal = std::fabs(actual.number() - expected.number()) <= tolerance;
  } else if (actual.kind() == K::Enum && (expected.kind() == K::String || expected.isNumber())) {
    const EnumValue& e = *actual.as<EnumValue>();
    if (auto* name = expected.as<std::string>()) {
      // A value its enum has no name for, or an enum value without a type, matches no name but can
      // still be compared by number.
      const std::string_view* n = e.type ? e.type->NameOf(e.value) : nullptr;
      equal = n && *n == *name;
    } else {
      equal = e.value == expected.number();
    }
  } else if (auto* a3 = actual.as<Vector3>()) {
    // Each axis must be within the tolerance by itself. Against anything but a vector, equal stays
    // false.
    if (auto* e3 = expected.as<Vector3>())
      equal = std::fabs(a3->x - e3->x) <= tolerance && std::fabs(a3->y - e3->y) <= tolerance &&
              std::fabs(a3->z - e3->z) <= tolerance;
  } else if (expected.isNull()) {
    // A reference that points at nothing counts as null, not just a value that is null itself.
    equal = actual.isNull() || ((actual.kind() == K::Object || actual.kind() == K::Component) && !actual.object());
  } else if (expected.kind() == K::Object) {
    // Both sides are compared through object(), so a component reference can be checked against an
    // object address.
    equal = (actual.kind() == K::Object || actual.kind() == K::Component) && actual.object() == expected.object();
  } else if (numeric(actual) != numeric(expected)) {
    equal = false;
  } else {
    equal = actual.storage() == expected.storage();
  }
  // Eq and Approx are judged alike; they differ in the tolerance the command carries and in how
  // ExpectCompare words a failure.
  if (op == Op::Approx || op == Op::Eq) return equal;
  // The exact opposite of equal, so values of kinds that cannot match count as different.
  return !equal;  // Ne
}

void Executor::ExpectCompare(const Command& c, const std::string& what, const gh::Value& actual) {
  // Relies on the command carrying a value; at() throws if it has none, and that exception is not
  // a Failure.
  gh::Value expected = Evaluate(c.values.at(0));
  if (!Compare(actual, c.op, expected, c.tolerance)) {
    std::string exp = what + " " + std::string(FormatOp(c.op)) + " " + Describe(expected);
    if (c.op == Op::Approx) exp += " " + FormatFloat(c.tolerance);
    Fail("expected " + exp + ", got " + Describe(actual));
  }
}

gh::Value Executor::StoredValue(const std::string& key) const {
  auto stored = s_.store->Find(key);
  // Null stands for an absent key, which ExpectPrefs tests before it compares.
  if (!stored) return {};
  // Widened to the 64-bit Int that Evaluate produces, so a stored int and a script's whole number
  // have the same kind.
  if (auto* i = std::get_if<std::int32_t>(&*stored)) return gh::Value(static_cast<std::int64_t>(*i));
  if (auto* f = std::get_if<float>(&*stored)) return gh::Value(*f);
  return gh::Value(std::get<std::string>(*stored));
}

// ---------------------------------------------------------------------------------------------
// Commands

void Executor::Execute(const Command& c, std::ostream& report) {
  switch (c.cmd) {
    case Cmd::Seed: engine_.random().Seed(c.integer); break;
    // Also changes how many frames later seconds and until commands come to, since both convert
    // with the current frame time.
    case Cmd::FrameTime: frameTime_ = static_cast<float>(c.number); break;
      break;
    case Cmd::PrefsClear: s_.store->Clear(); break;
    case Cmd::PrefsSet: {
      gh::Value v = Evaluate(c.values.at(0));
      switch (c.prefsType) {
        case PrefsType::Int:
          // Goes by the kind Evaluate chose: 3.0 has become Int and passes, 2.5 and the text "3"
          // are refused.
          if (v.kind() != gh::Value::Kind::Int) Fail("prefs set int needs a whole number, got " + Describe(v));
          s_.store->SetInt(c.name, static_cast<std::int32_t>(*v.as<std::int64_t>()));
          break;
        case PrefsType::Float:
          // Takes Int as well, so a script may write 2 for 2.0.
          if (!v.isNumber()) Fail("prefs set float needs a number, got " + Describe(v));
          s_.store->SetFloat(c.name, static_cast<float>(v.number()));
          break;
        case PrefsType::String:
          if (!v.as<std::string>()) Fail("prefs set string needs a string, got " + Describe(v));
          s_.store->SetString(c.name, *v.as<std::string>());
          break;
      }
      break;
    }
    case Cmd::Load: {
      std::string err = engine_.LoadScene(c.name);
      if (!err.empty()) Fail("cannot load scene " + c.name + ": " + err);
      break;
    }
    // The parser has held these to kMaxFramesPerCommand frames.
    case Cmd::Frames: Advance(static_cast<std::int64_t>(c.integer)); break;
    case Cmd::Seconds: Advance(static_cast<std::int64_t>(SecondsToFrames(c.number, frameTime_))); break;
    case Cmd::Until: {
      auto limit = static_cast<std::int64_t>(UntilFrames(c.maxSeconds, frameTime_));
      std::string last;
      // The condition is tested before the first step, so one that already holds costs no frame. A
      // limit of 3 gives four tests and three steps.
      for (std::int64_t frame = 0;; ++frame) {
        try {
          if (Compare(Read(Need(c.object), c.path), c.op, Evaluate(c.values.at(0)), c.tolerance)) break;
          // Kept for the message should time run out on this frame.
          last = Describe(Read(Need(c.object), c.path));
        } catch (const Failure& f) {
          // Any failure to read or evaluate counts as not yet true, so a misspelt path shows up
          // only when the limit is reached, with this text as the reason.
          last = f.message;  // the object may not exist yet
        }
        if (frame >= limit)
          Fail("expected " + c.object + " " + c.path + " " + std::string(FormatOp(c.op)) + " " +
               FormatValue(c.values.at(0)) + " within " + FormatFloat(c.maxSeconds) + " s, got " + last);
        Step();
      }
      break;
    }
    case Cmd::Set: Write(Need(c.object), c.path, Evaluate(c.values.at(0))); break;
    case Cmd::Let: vars_[c.name] = Read(Need(c.object), c.path); break;
    case Cmd::Get: {
      // Read before anything is printed: a failed read prints its failure alone.
      const std::string value = Describe(Read(Need(c.object), c.path));
      if (s_.flushBeforeReport) s_.flushBeforeReport->flush();
      report << c.object << ' ' << c.path << " = " << value << '\n';
      break;
    }
    case Cmd::Call: {
      // The method is resolved before the arguments are evaluated, so a wrong name is reported
      // ahead of a bad argument.
      Target t = Resolve(Need(c.object), c.path, false, true);
      std::vector<gh::Value> args;
      for (const scenario::Value& v : c.values) args.push_back(Evaluate(v));
      std::string err = t.method->invoke(t.instance, args, nullptr);
      if (!err.empty()) Fail("cannot call " + c.path + ": " + err);
      break;
    }
    case Cmd::Send:
    case Cmd::Broadcast: {
      gh::Value arg;
      bool hasArg = !c.values.empty();
      if (hasArg) arg = Evaluate(c.values[0]);
      // A message without a value passes a null pointer, while a written null passes a pointer to
      // a null value, so the two stay distinct.
      if (c.cmd == Cmd::Send) engine_.SendMessage(Need(c.object), c.name, hasArg ? &arg : nullptr);
      else engine_.Broadcast(c.name, hasArg ? &arg : nullptr);
      break;
    }
    case Cmd::Activate: {
      // An inactive object is found by its path; a plain name finds active objects only.
      GameObject* o = Find(c.object);
      if (!o && c.object.find('/') == std::string::npos) o = engine_.FindPath(c.object);
      if (!o) Fail("no object found at '" + c.object + "'");
      o->SetActive(true);
      break;
    }
    case Cmd::Deactivate: Need(c.object).SetActive(false); break;
    case Cmd::Destroy: engine_.Destroy(Need(c.object)); break;
    case Cmd::Spawn: {
      std::string err;
      GameObject* o = engine_.Spawn(TemplateRef{c.name}, nullptr, &err);
      if (!o) Fail("cannot spawn " + c.name + ": " + err);
      // The name and position are applied after the spawn; when the command leaves them out,
      // whatever Spawn set stays.
      if (!c.newName.empty()) o->SetName(c.newName);
      if (c.hasPosition)
        o->transform().SetPosition({static_cast<float>(c.xyz[0]), static_cast<float>(c.xyz[1]), static_cast<float>(c.xyz[2])});
      break;
    }
    case Cmd::Create: {
      // A parent that is named but not found fails the command; only an empty name means no
      // parent.
      GameObject* parent = c.object2.empty() ? nullptr : &Need(c.object2);
      engine_.CreateObject(c.newName, parent);
      break;
    }
    case Cmd::Add: {
      const ClassInfo* cls = s_.registry.Find(c.name);
      // A class can be registered without a create function: expect count can look for it, but it
      // cannot be added.
      if (!cls || !cls->create) Fail("no component class named '" + c.name + "' that can be added");
      Need(c.object).AddComponent(*cls);
      break;
    }
    case Cmd::Teleport:
    case Cmd::TeleportBy: {
      GameObject& o = Need(c.object);
      Vector3 v(static_cast<float>(c.xyz[0]), static_cast<float>(c.xyz[1]), static_cast<float>(c.xyz[2]));
      // The offset is added to the current position: (1, 0, 2) moved by (0, 3, 0) gives (1, 3, 2).
      if (c.cmd == Cmd::TeleportBy) v = o.transform().position() + v;
      o.transform().SetPosition(v);
      // The yaw replaces the whole rotation, for the relative form too: it is not added to the
      // current heading. Without one the rotation is left alone.
      if (c.yaw) o.transform().SetRotation(Quaternion::Euler(0, static_cast<float>(*c.yaw), 0));
      // Called after both position and rotation are set, so the engine hears of the final pose
      // once.
      engine_.Teleported(o);
      break;
    }
    case Cmd::Place: {
      GameObject& o = Need(c.object);
      const Transform& ref = Need(c.object2).transform();
      Vector3 fwd = ref.forward();
      // Flattened so that a reference looking up or down does not shorten the distance on the
      // ground. Looking straight up or down leaves almost nothing to normalize, and the world's
      // forward is used instead.
      fwd.y = 0;
      fwd = fwd.sqrMagnitude() > 1e-12f ? fwd.normalized() : Vector3::forward();
      // The angle is counted from where the reference faces: 0 is straight ahead, and 180 with a
      // distance of 2 is two units behind it.
      Vector3 dir = Quaternion::Euler(0, static_cast<float>(c.angle), 0) * fwd;
      Vector3 at = ref.position() + dir * static_cast<float>(c.number);
      at.y = ref.position().y;
      o.transform().SetPosition(at);
      Vector3 back = ref.position() - at;
      back.y = 0;
      // Turns the object to face the reference. At distance zero there is no direction to look in,
      // so it keeps its rotation.
      if (back.sqrMagnitude() > 1e-12f) o.transform().SetRotation(Quaternion::LookRotation(back));
      engine_.Teleported(o);
      break;
    }
    case Cmd::Press: engine_.input().PressButton(c.name); break;
    case Cmd::Hold: engine_.input().SetButton(c.name, true); break;
    case Cmd::Release: engine_.input().SetButton(c.name, false); break;
    case Cmd::Axis: engine_.input().SetAxis(c.name, static_cast<float>(c.number)); break;
    case Cmd::KeyDown: engine_.input().SetKey(c.name, true); break;
    case Cmd::KeyUp: engine_.input().SetKey(c.name, false); break;
    case Cmd::Tap: engine_.input().TapKey(c.name); break;
    case Cmd::DeviceDown:
    case Cmd::DeviceUp:
    case Cmd::DeviceTap: {
      // As the window would feed them: a tap is a press and a release before the next frame.
      InputDevices* devices = engine_.services().devices;
      if (!devices) Fail("device input needs the game's input devices");
      // Any word other than key and mouse is taken as a gamepad button.
      const DeviceKind kind = c.text == "key"     ? DeviceKind::Key
                              : c.text == "mouse" ? DeviceKind::MouseButton
                                                  : DeviceKind::GamepadButton;
      // Down feeds the 1, up feeds the 0, and a tap passes both tests, the press going in first.
      if (c.cmd != Cmd::DeviceUp) devices->Feed(DeviceEvent::Make(kind, c.name, 1));
      if (c.cmd != Cmd::DeviceDown) devices->Feed(DeviceEvent::Make(kind, c.name, 0));
      break;
    }
    case Cmd::ExpectLog:
    case Cmd::ExpectLogContains: {
      const bool contains = c.cmd == Cmd::ExpectLogContains;
      // A match uses up the lines before it as well, so a later expect no log looks only at what
      // came after it.
      if (!s_.log.Consume(c.text, contains))
        Fail(std::string("expected log ") + (contains ? "containing " : "") + "\"" + c.text + "\", got " +
             s_.log.DescribeNew());
      break;
    }
    case Cmd::ExpectNoLog:
      if (s_.log.Unconsumed(c.text)) Fail("expected no log \"" + c.text + "\", got it");
      break;
    case Cmd::ExpectValue: ExpectCompare(c, c.object + " " + c.path, Read(Need(c.object), c.path)); break;
    case Cmd::ExpectExists:
      if (!Find(c.object)) Fail("expected " + c.object + " to exist, got none");
      break;
    case Cmd::ExpectMissing:
      // Uses Find without the path fallback of expect active, so by a plain name an inactive
      // object counts as missing.
      if (Find(c.object)) Fail("expected " + c.object + " to be missing, got one");
      break;
    case Cmd::ExpectActive:
    case Cmd::ExpectInactive: {
      GameObject* o = Find(c.object);
      if (!o && c.object.find('/') == std::string::npos) o = engine_.FindPath(c.object);
      if (!o) Fail("no object found at '" + c.object + "'");
      bool want = c.cmd == Cmd::ExpectActive;
      // Tests the object's own activeSelf flag, so a wrong state and an object that cannot be
      // found give different messages.
      if (o->activeSelf() != want)
        Fail(std::string("expected ") + c.object + (want ? " active" : " inactive") + ", got " +
             (want ? "inactive" : "active"));
      break;
    }
    case Cmd::ExpectCount: {
      const ClassInfo* cls = s_.registry.Find(c.name);
      // An unknown class fails instead of counting as 0, so a misspelt name cannot satisfy an
      // expected count of zero.
      if (!cls) Fail("no component class named '" + c.name + "'");
      std::vector<Component*> found;
      engine_.FindComponents(*cls, found);
      ExpectCompare(c, "count " + c.name, gh::Value(static_cast<std::int64_t>(found.size())));
      break;
    }
    case Cmd::ExpectScene:
      if (engine_.activeScene() != c.name) Fail("expected scene " + c.name + ", got " + engine_.activeScene());
      break;
    case Cmd::ExpectTimescale: ExpectCompare(c, "timescale", gh::Value(engine_.time().timeScale)); break;
    case Cmd::ExpectPrefs: {
      gh::Value v = StoredValue(c.name);
      // Checked before comparing, because a null would satisfy "not equal" and an absent key would
      // pass.
      if (v.isNull()) Fail("expected prefs " + c.name + " " + std::string(FormatOp(c.op)) + " " +
                           FormatValue(c.values.at(0)) + ", got absent");
      ExpectCompare(c, "prefs " + c.name, v);
      break;
    }
    case Cmd::ExpectPrefsAbsent:
      if (s_.store->HasKey(c.name)) Fail("expected prefs " + c.name + " absent, got " + Describe(StoredValue(c.name)));
      break;
    case Cmd::Screenshot: {
      Renderer* r = engine_.services().renderer;
      if (!r) Fail("screenshot needs a window: run without --headless");
      // Joining paths with / keeps an absolute name as it is, so the folder applies to relative
      // names only.
      const std::filesystem::path file = s_.screenshotDir.empty() ? std::filesystem::path(c.text) : s_.screenshotDir / c.text;
      if (std::string err = r->CaptureScreenshot(file.string(), 1); !err.empty()) Fail("screenshot: " + err);
      break;
    }
    case Cmd::Click:
      if (std::string err = Ui().Click(Need(c.object)); !err.empty()) Fail("cannot click " + c.object + ": " + err);
      break;
    case Cmd::Choose:
      if (std::string err = Ui().Choose(Need(c.object), static_cast<int>(c.integer)); !err.empty())
        Fail("cannot choose in " + c.object + ": " + err);
      break;
    case Cmd::Slide:
      if (std::string err = Ui().Slide(Need(c.object), static_cast<float>(c.number)); !err.empty())
        Fail("cannot slide " + c.object + ": " + err);
      break;
    case Cmd::ExpectAlpha: {
      auto* group = Need(c.object).GetComponent<CanvasGroup>();
      if (!group) Fail(c.object + " has no CanvasGroup");
      ExpectCompare(c, "alpha " + c.object, gh::Value(group->alpha()));
      break;
    }
    case Cmd::ExpectText: {
      GameObject& o = Need(c.object);
      const Text* label = o.GetComponent<Text>();
      // The input field is looked at only when the object has no Text of its own. The comparison
      // is exact, case and spaces included.
      const InputField* field = label ? nullptr : o.GetComponent<InputField>();
      if (!label && !field) Fail(c.object + " has no Text");
      const std::string& shown = label ? label->text : field->text();
      if (shown != c.text) Fail("expected text " + c.object + " \"" + c.text + "\", got \"" + shown + "\"");
      break;
    }
  }
}

}  // namespace

std::vector<std::pair<Cmd, std::string>> DefaultUnsupported() {
  return {{Cmd::Screenshot, "needs the renderer, which this build does not have yet"}};
}

// Returns 2 when the script is refused before it starts, otherwise what Runner::Run returns.
int RunScript(const Script& script, const RunnerConfig& config) {
  // Refuse up front what this build cannot do, so a script never half-runs.
  for (const Command& c : script.commands)
    for (const auto& [cmd, why] : config.unsupported)
      if (c.cmd == cmd) {
        *config.err << script.file << ":" << c.line << ": '" << Usage(cmd) << "' " << why << '\n';
        // No engine has been made yet, so a refused script has no effects at all, even if the
        // unsupported command comes last.
        return 2;
      }
  // A local, so detach has run and the engine is gone by the time the result is returned.
  Runner runner(script, config);
  return runner.Run();
}

std::string_view Session::Refusal(Cmd cmd) {
  // These are the commands that step frames, for which a Session has no step function, and the one
  // that sets their length. A new command that calls Step belongs in this list. An empty result
  // means the command may run.
  switch (cmd) {
    case Cmd::Frames:
    case Cmd::Seconds:
    case Cmd::Until:
    case Cmd::FrameTime:
      return "is for scripts: the console leaves the frames to the game, which goes on in real time";
    default: return {};
  }
}

struct Session::Parts {
  // The interface is taken from the engine's services here and not looked up again, so it must be
  // in place before the Session is made for click, choose and slide to work.
  Parts(Engine& engine, const Config& config)
      : exec({engine, *config.registry, config.store, engine.services().ui, record, {}, config.screenshotDir, nullptr}) {
    // A console session has no end of its own, so its record is trimmed.
    record.Bound();
  }
  // Declared before exec, which keeps a reference to it, so it is built first and destroyed last.
  LogRecord record;
  Executor exec;
};

Session::Session(Engine& engine, const Config& config) : parts_(std::make_unique<Parts>(engine, config)) {}

// Defined here because destroying the unique_ptr needs the complete Parts.
Session::~Session() = default;

// The Session does not listen to the engine's log itself. Its owner must pass each line on here,
// or the log expectations find nothing.
void Session::Record(std::string_view line) { parts_->record.Add(line); }

bool Session::Execute(const Command& command, std::string_view where, std::ostream& report) {
  const auto fail = [&](std::string_view message) {
    report << where << ":" << command.line << ": " << message << '\n';
    return false;
  };
  // Tested before the executor sees the command, since its step function is empty.
  if (std::string_view why = Refusal(command.cmd); !why.empty()) return fail("'" + std::string(Usage(command.cmd)) + "' " + std::string(why));
  try {
    parts_->exec.Execute(command, report);
  } catch (const Failure& f) {
    // Only a Failure becomes a reply; any other exception goes on to the caller. The variables and
    // the log record stay as they are, so the next entry can carry on.
    return fail(f.message);
  }
  return true;
}

}  // namespace gh::scenario
