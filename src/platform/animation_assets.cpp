/*
 * Turns the JSON text of animation clips and state machines into shared read-only assets, giving
 * up at the first entry that breaks a rule. ParseClip and ParseStateMachine drive small readers
 * that report success as a bool, and a Where value travels down with them so that an error can
 * name its spot. In a machine, parameters are read first, then state names, then state contents
 * and any-state transitions; targets wait as names on a pending list until the end, when they
 * become indexes. Behaviour fields are tried on a spare instance while parsing, and MakeBehaviour
 * later replays the same values on a real one. ClipCurve::Sample relies on the key order that
 * parsing enforced.
 */
#include "src/platform/animation_assets.h"

#include <algorithm>
#include <cmath>

#include "src/common/format.h"
#include "src/platform/json_file.h"

namespace gh {

using nlohmann::json;

namespace {

// Where in a file an error is: "file: state 'Idle', transition 2: what".
struct Where {
  std::string file;
  // Empty at the top level of a file; Say then leaves out the entry part and writes just "file:
  // what".
  std::string entry;
  std::string Say(std::string_view what) const {
    std::string s = file;
    if (!entry.empty()) s += ": " + entry;
    s += ": ";
    s += what;
    return s;
  }
  // Returns a longer copy and leaves this one unchanged, so a loop can derive a fresh place for
  // each item from the same parent. From entry "curve 2", In("key 1") gives "curve 2, key 1".
  Where In(std::string_view sub) const {
    Where w = *this;
    w.entry = entry.empty() ? std::string(sub) : entry + ", " + std::string(sub);
    return w;
  }
};

// The result is always false, so bool readers can report and leave in one statement; functions
// that return a pointer call it and then return nullptr. A caller that wants no message may pass a
// null error.
bool Fail(std::string* error, const Where& where, std::string_view what) {
  if (error) *error = where.Say(what);
  return false;
}

// Refuses keys the format does not know, so a misspelt key is an error and not silently lost.
bool OnlyKeys(const json& j, std::initializer_list<std::string_view> allowed, const Where& where, std::string* error) {
  // Needs a JSON object: key() throws on array iterators, which is why callers test is_object()
  // first. An iterator loop is used because a range-for would give the values without their keys.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      return Fail(error, where, "unknown key " + QuoteForLog(it.key()));
  return true;
}

// A missing key counts as success and leaves out untouched, so the caller's default stands. Where
// a number is required, as with a clip's "length" or a key's "time", the caller must test for the
// key itself.
bool ReadNumber(const json& j, const char* key, float& out, const Where& where, std::string* error) {
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (!v.is_number()) return Fail(error, where, std::string("\"") + key + "\" must be a number");
  double d = v.get<double>();
  // Checked while still a double, because converting a value beyond float's range is undefined.
  // The bound sits a little below the largest float, about 3.4e38, so the cast below cannot
  // overflow.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(error, where, std::string("\"") + key + "\" must be finite");
  out = static_cast<float>(d);
  return true;
}

// Same contract as ReadNumber: a missing key keeps the default and succeeds. The type test is
// strict, so 0 and 1 are refused in place of false and true.
bool ReadBool(const json& j, const char* key, bool& out, const Where& where, std::string* error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_boolean()) return Fail(error, where, std::string("\"") + key + "\" must be true or false");
  out = j[key].get<bool>();
  return true;
}

// Unlike ReadNumber and ReadBool, this one makes the key mandatory. A missing key, a value of
// another type and an empty string all give the same error, so a name that gets through has at
// least one character.
bool ReadName(const json& j, const char* key, std::string& out, const Where& where, std::string* error) {
  // The order of the tests matters: operator[] on a const object must not be given a missing key,
  // and get_ref throws when the value is not a string.
  if (!j.contains(key) || !j[key].is_string() || j[key].get_ref<const std::string&>().empty())
    return Fail(error, where, std::string("needs a \"") + key + "\" string");
  out = j[key].get<std::string>();
  return true;
}

bool ParseJson(std::string_view text, const Where& where, json& out, std::string* error) {
  std::string why;
  if (!ParseJsonFile(text, where.file, out, &why)) {
    // The message from ParseJsonFile is passed on as it is, without going through Where, since
    // that call was already given the file name.
    if (error) *error = why;
    return false;
  }
  // Both top-level parsers go on to OnlyKeys and key lookups, which need an object; valid JSON
  // such as [1, 2] stops here.
  if (!out.is_object()) return Fail(error, where, "the file must hold a JSON object");
  return true;
}

// Entries are counted from 1 in messages, so array index 0 is reported as "1".
std::string Ordinal(std::size_t i) { return std::to_string(i + 1); }

// length must be the clip's final, checked length, since key times are tested against it. On
// failure out may be partly filled, and the caller drops it.
bool ParseCurve(const json& j, const Where& where, float length, ClipCurve& out, std::string* error) {
  if (!j.is_object()) return Fail(error, where, "a curve must be a JSON object");
  if (!OnlyKeys(j, {"path", "property", "keys"}, where, error)) return false;
  if (!j.contains("path") || !j["path"].is_string()) return Fail(error, where, "needs a \"path\" string (\"\" for the object itself)");
  out.path = j["path"].get<std::string>();
  // An empty path is allowed and skips these tests, which also keeps front() and back() off an
  // empty string. "Arm/Hand" passes; "/Arm", "Arm/" and "Arm//Hand" are refused.
  if (!out.path.empty() && (out.path.front() == '/' || out.path.back() == '/' || out.path.find("//") != std::string::npos))
    return Fail(error, where, "the path " + QuoteForLog(out.path) + " has an empty part");
  if (!j.contains("property") || !j["property"].is_string())
    return Fail(error, where, "needs a \"property\": \"position\", \"rotation\" or \"scale\"");
  const std::string& property = j["property"].get_ref<const std::string&>();
  if (property == "position") out.property = ClipProperty::Position;
  else if (property == "rotation") out.property = ClipProperty::Rotation;
  else if (property == "scale") out.property = ClipProperty::Scale;
  else return Fail(error, where, "unknown property " + QuoteForLog(property) + " (position, rotation or scale)");
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return Fail(error, where, "needs a non-empty \"keys\" array");
  for (std::size_t i = 0; i < j["keys"].size(); ++i) {
    const json& k = j["keys"][i];
    Where at = where.In("key " + Ordinal(i));
    if (!k.is_object()) return Fail(error, at, "a key must be { \"time\": t, \"value\": [x, y, z] }");
    if (!OnlyKeys(k, {"time", "value"}, at, error)) return false;
    Keyframe key;
    // ReadNumber would accept a missing time and leave it at 0, so its presence is tested here.
    if (!k.contains("time")) return Fail(error, at, "needs a \"time\"");
    if (!ReadNumber(k, "time", key.time, at, error)) return false;
    // Both ends are allowed: in a clip of length 1.5, keys at 0 and at 1.5 are fine. Time and
    // length have both been narrowed to float by now, so equal numbers in the file compare equal
    // here.
    if (key.time < 0 || key.time > length) return Fail(error, at, "the time lies outside the clip's length");
    // Equal times are refused too, because Sample divides by the gap between neighbouring keys.
    // The comparison uses the stored floats, so two times that differ in the file but round to the
    // same float also fail.
    if (!out.keys.empty() && key.time <= out.keys.back().time)
      return Fail(error, at, "key times must increase");
    // A missing "value" becomes a JSON null, which the array test then refuses, so one message
    // covers both cases. The reference keeps the temporary alive to the end of the loop body.
    const json& v = k.contains("value") ? k["value"] : json();
    if (!v.is_array() || v.size() != 3) return Fail(error, at, "\"value\" must be [x, y, z]");
    float xyz[3];
    for (int c = 0; c < 3; ++c) {
      if (!v[c].is_number()) return Fail(error, at, "\"value\" must be [x, y, z]");
      double d = v[c].get<double>();
      // The same limit as in ReadNumber, repeated because that function looks values up by key and
      // these are array elements.
      if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(error, at, "\"value\" must be finite");
      xyz[c] = static_cast<float>(d);
    }
    key.value = {xyz[0], xyz[1], xyz[2]};
    out.keys.push_back(key);
  }
  return true;
}

// Gives the same words that ParseParameter accepts for "type", so an error message speaks the
// language of the file.
const char* TypeName(ParameterType t) {
  switch (t) {
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
  }
  return "?";
}

bool ParseParameter(const json& j, const Where& where, AnimatorParameter& out, std::string* error) {
  if (!j.is_object()) return Fail(error, where, "a parameter must be a JSON object");
  if (!OnlyKeys(j, {"name", "type", "default"}, where, error)) return false;
  if (!ReadName(j, "name", out.name, where, error)) return false;
  // A missing or non-string type is turned into text that matches none of the names below, so it
  // ends in the same error as a misspelt one.
  std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
  if (type == "float") out.type = ParameterType::Float;
  else if (type == "int") out.type = ParameterType::Int;
  else if (type == "bool") out.type = ParameterType::Bool;
  else if (type == "trigger") out.type = ParameterType::Trigger;
  else return Fail(error, where, "\"type\" must be \"float\", \"int\", \"bool\" or \"trigger\"");
  // Without a "default" the member initialisers of AnimatorParameter stand: 0 for numbers and
  // false for bools.
  if (!j.contains("default")) return true;
  const json& d = j["default"];
  switch (out.type) {
    case ParameterType::Float:
      return ReadNumber(j, "default", out.defaultFloat, where, error);
    case ParameterType::Int:
      if (!d.is_number_integer() || d.get<std::int64_t>() < INT32_MIN || d.get<std::int64_t>() > INT32_MAX)
        return Fail(error, where, "\"default\" of an int parameter must be a whole number");
      out.defaultInt = static_cast<int>(d.get<std::int64_t>());
      return true;
    case ParameterType::Bool:
      return ReadBool(j, "default", out.defaultBool, where, error);
    case ParameterType::Trigger:
      return Fail(error, where, "a trigger has no default");
  }
  return true;
}

struct ModeName {
  std::string_view name;
  ConditionMode mode;
};
// The spellings a file may use, matched exactly and with case, so "greater" is unknown. A new mode
// needs a row here, a case in ModeFits and its name in the error text of ParseTransition.
constexpr ModeName kModes[] = {{"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
                               {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
                               {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};

// Says which tests make sense for which parameter type. Equals and NotEqual take ints and not
// floats, and a trigger can be tested with If but not with IfNot.
bool ModeFits(ConditionMode mode, ParameterType type) {
  switch (mode) {
    case ConditionMode::If: return type == ParameterType::Bool || type == ParameterType::Trigger;
    case ConditionMode::IfNot: return type == ParameterType::Bool;
    case ConditionMode::Greater:
    case ConditionMode::Less: return type == ParameterType::Float || type == ParameterType::Int;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual: return type == ParameterType::Int;
  }
  return false;
}

// A transition whose target is still a name. The pointer leads into a transitions or anyState
// vector of the machine being built, so those vectors, and states itself, must not be resized once
// an entry is pending. The place is kept so that an unknown target is reported at its own
// transition.
struct PendingTarget {
  StateTransition* transition;
  std::string target;
  Where where;
};

// The machine's parameters must be complete before this runs, because conditions are resolved to
// parameter indexes at once. States need not be, since the target is only queued. out must stay at
// its address until the pending list has been worked off.
bool ParseTransition(const json& j, const Where& where, bool anyState, const StateMachineAsset& machine,
                     StateTransition& out, std::vector<PendingTarget>& pending, std::string* error) {
  if (!j.is_object()) return Fail(error, where, "a transition must be a JSON object");
  // The two kinds accept different keys: an any-state transition may not have "exitTime", and a
  // state's own transition may not have "canTransitionToSelf".
  if (anyState) {
    if (!OnlyKeys(j, {"to", "conditions", "duration", "canTransitionToSelf"}, where, error)) return false;
  } else if (!OnlyKeys(j, {"to", "conditions", "exitTime", "duration"}, where, error)) {
    return false;
  }
  std::string to;
  if (!ReadName(j, "to", to, where, error)) return false;
  if (j.contains("exitTime")) {
    // The flag is stored apart from the number because exitTime starts at 1, and that alone would
    // not tell an absent key from a written 1.
    out.hasExitTime = true;
    if (!ReadNumber(j, "exitTime", out.exitTime, where, error)) return false;
    if (out.exitTime < 0) return Fail(error, where, "\"exitTime\" must not be negative");
  }
  if (!ReadNumber(j, "duration", out.duration, where, error)) return false;
  if (out.duration < 0) return Fail(error, where, "\"duration\" must not be negative");
  if (!ReadBool(j, "canTransitionToSelf", out.canTransitionToSelf, where, error)) return false;
  if (j.contains("conditions")) {
    const json& cs = j["conditions"];
    if (!cs.is_array()) return Fail(error, where, "\"conditions\" must be an array");
    for (std::size_t i = 0; i < cs.size(); ++i) {
      const json& c = cs[i];
      Where at = where.In("condition " + Ordinal(i));
      if (!c.is_object()) return Fail(error, at, "a condition must be a JSON object");
      if (!OnlyKeys(c, {"parameter", "mode", "threshold"}, at, error)) return false;
      std::string param, mode;
      if (!ReadName(c, "parameter", param, at, error) || !ReadName(c, "mode", mode, at, error)) return false;
      TransitionCondition cond;
      cond.parameter = machine.FindParameter(param);
      if (cond.parameter < 0) return Fail(error, at, "unknown parameter " + QuoteForLog(param));
      ParameterType type = machine.parameters[static_cast<std::size_t>(cond.parameter)].type;
      const ModeName* found = nullptr;
      for (const ModeName& m : kModes)
        if (mode == m.name) found = &m;
      if (!found) return Fail(error, at, "unknown mode " + QuoteForLog(mode) + " (If, IfNot, Greater, Less, Equals, NotEqual)");
      cond.mode = found->mode;
      // Tested before the threshold rules below, which look only at the parameter type: past this
      // point a bool or trigger has If or IfNot, and a number has one of the comparing modes.
      if (!ModeFits(cond.mode, type))
        return Fail(error, at, "mode " + CutForLog(mode) + " does not apply to the " + TypeName(type) + " parameter " + QuoteForLog(param));
      // A threshold is required for numeric parameters and forbidden for the rest. Greater on a
      // float without one fails, and so does If on a bool with one.
      bool numeric = type == ParameterType::Float || type == ParameterType::Int;
      bool needsThreshold = numeric;
      if (needsThreshold && !c.contains("threshold")) return Fail(error, at, "needs a \"threshold\"");
      if (!needsThreshold && c.contains("threshold")) return Fail(error, at, "mode " + mode + " takes no threshold");
      if (!ReadNumber(c, "threshold", cond.threshold, at, error)) return false;
      // For an int parameter 3 and 3.0 pass, while 2.5 is refused.
      if (type == ParameterType::Int && std::floor(cond.threshold) != cond.threshold)
        return Fail(error, at, "the threshold of an int parameter must be a whole number");
      out.conditions.push_back(cond);
    }
  }
  if (anyState && out.conditions.empty())
    return Fail(error, where, "an any-state transition needs a condition, or it would fire on every frame");
  // Reached only when everything else in the transition was good. The name is kept as text because
  // the state lookup happens after all transitions are read.
  pending.push_back({&out, to, where});
  return true;
}

// The integer test must come before is_number(), which is true for integers as well: 5 becomes an
// integer Value and 5.0 a double. Null, arrays and objects have no matching Value and return
// false.
bool ToValue(const json& j, Value& out) {
  if (j.is_boolean()) out = Value(j.get<bool>());
  else if (j.is_number_integer()) out = Value(j.get<std::int64_t>());
  else if (j.is_number()) out = Value(j.get<double>());
  else if (j.is_string()) out = Value(j.get<std::string>());
  else return false;
  return true;
}

// The setup keeps raw pointers to the registry entry and to its field descriptions, so the
// registry must outlive any machine parsed with it.
bool ParseBehaviour(const json& j, const Where& where, const StateBehaviourRegistry& registry, BehaviourSetup& out,
                    std::string* error) {
  if (!j.is_object()) return Fail(error, where, "a behaviour must be { \"type\": \"Name\", \"fields\": { ... } }");
  if (!OnlyKeys(j, {"type", "fields"}, where, error)) return false;
  std::string type;
  if (!ReadName(j, "type", type, where, error)) return false;
  out.type = registry.Find(type);
  if (!out.type) return Fail(error, where, "no state behaviour class named " + QuoteForLog(type) + " is registered");
  if (!j.contains("fields")) return true;
  const json& fields = j["fields"];
  if (!fields.is_object()) return Fail(error, where, "\"fields\" must be a JSON object");
  // A throw-away instance proves every value fits its field before any animator uses it.
  std::unique_ptr<StateBehaviour> probe = out.type->create();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    Where at = where.In("field " + QuoteForLog(it.key()));
    // A class registered without Reflect has a null fields pointer, so any field named for it ends
    // in the error below.
    const FieldInfo* f = out.type->fields ? out.type->fields->FindField(it.key()) : nullptr;
    if (!f || !f->address) return Fail(error, at, type + " has no such field");
    Value v;
    if (!ToValue(it.value(), v)) return Fail(error, at, "a behaviour field takes a number, true/false or a string");
    // set returns an error text, and an empty one means the value was accepted. A field type
    // without a set function gets a text of its own, so both kinds of refusal leave through the
    // same branch.
    if (std::string err = f->type->set ? f->type->set(f->address(out.type->instance(probe.get())), v)
                                       : std::string("this field cannot be set from a file");
        !err.empty())
      return Fail(error, at, err);
    // Moved only after the probe has taken the value; MakeBehaviour applies the pairs in this same
    // order.
    out.fields.emplace_back(f, std::move(v));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Vector3 ClipCurve::Sample(float time) const {
  if (keys.empty()) return {};
  // Outside the keys the nearest one holds, and a curve with a single key is constant. For finite
  // times these two tests also ensure that the search below finds a key with another before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key later than `time`; the one before it is at or before.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  // The gap cannot be 0, as parsing demands strictly increasing times. With keys at 0 and 1.5 and
  // time 0.5, u is 0.5 / 1.5, about 0.33, so a rotation from 0 to 90 degrees gives 30.
  float u = (time - a.time) / (b.time - a.time);
  // u already lies between 0 and 1, so no clamp is needed. Rotations are blended as plain numbers
  // and do not take the shorter way round: halfway from 350 to 10 degrees is 180.
  return Vector3::LerpUnclamped(a.value, b.value, u);
}

// The clip takes its name from the argument; a "name" in the text is optional and serves only as a
// check against it.
std::shared_ptr<const AnimationClip> ParseClip(std::string_view text, std::string_view file, std::string_view name,
                                               std::string* error) {
  Where where{std::string(file), {}};
  json j;
  if (!ParseJson(text, where, j, error)) return nullptr;
  if (!OnlyKeys(j, {"name", "length", "loop", "curves"}, where, error)) return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::string(name);
  if (j.contains("name") && (!j["name"].is_string() || j["name"].get<std::string>() != name)) {
    Fail(error, where, "\"name\" must match the file name " + QuoteForLog(std::string(name)));
    return nullptr;
  }
  // Asked for explicitly, since ReadNumber would otherwise accept the gap and leave the struct's
  // default of 1 second.
  if (!j.contains("length")) {
    Fail(error, where, "needs a \"length\" in seconds");
    return nullptr;
  }
  if (!ReadNumber(j, "length", clip->length, where, error) || !ReadBool(j, "loop", clip->loop, where, error))
    return nullptr;
  // Tested after narrowing to float, so a positive number too small for a float, which becomes 0,
  // is refused as well.
  if (!(clip->length > 0)) {
    Fail(error, where, "\"length\" must be above 0 seconds");
    return nullptr;
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) {
      Fail(error, where, "\"curves\" must be an array");
      return nullptr;
    }
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
      ClipCurve curve;
      Where at = where.In("curve " + Ordinal(i));
      if (!ParseCurve(j["curves"][i], at, clip->length, curve, error)) return nullptr;
      // One part may have a position, a rotation and a scale curve, but not two of the same kind,
      // which would compete for one value.
      for (const ClipCurve& c : clip->curves)
        if (c.path == curve.path && c.property == curve.property) {
          Fail(error, at, "a second curve for the same part and property");
          return nullptr;
        }
      clip->curves.push_back(std::move(curve));
    }
  }
  return clip;
}

// ---------------------------------------------------------------------------------------------

StateBehaviourRegistry::Entry& StateBehaviourRegistry::Slot(std::string_view name) {
  // Reuses the entry of a known name, so registering it again overwrites that entry in place. The
  // returned reference survives later growth of entries_, because the vector moves the unique_ptrs
  // and not the entries they own.
  for (auto& e : entries_)
    if (e->name == name) return *e;
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->name = std::string(name);
  return *entries_.back();
}

// Names must match exactly. The registry keeps ownership of the result, and null means that
// nothing is registered under the name.
const StateBehaviourRegistry::Entry* StateBehaviourRegistry::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e->name == name) return e.get();
  return nullptr;
}

// Needs a setup that ParseBehaviour filled successfully, so that type and the set functions are
// not null. Each call creates a separate instance. The entry's instance function turns the base
// pointer into one to the registered class, which is what the field addresses are worked out from.
std::unique_ptr<StateBehaviour> MakeBehaviour(const BehaviourSetup& setup) {
  std::unique_ptr<StateBehaviour> b = setup.type->create();
  // The values were checked against these fields when the machine was read.
  for (const auto& [field, value] : setup.fields) field->type->set(field->address(setup.type->instance(b.get())), value);
  return b;
}

// The index found here is what a condition stores, so the order of parameters must not change once
// conditions have been read.
int StateMachineAsset::FindParameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int StateMachineAsset::FindState(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// The result shares ownership of its clips but only points into the behaviour registry. The JSON
// tree and the pending list are local; what the machine needs from them is copied out before they
// go.
std::shared_ptr<const StateMachineAsset> ParseStateMachine(std::string_view text, std::string_view file,
                                                           std::string_view name, const ClipLookup& clips,
                                                           const StateBehaviourRegistry& behaviours,
                                                           std::string* error) {
  Where where{std::string(file), {}};
  json j;
  if (!ParseJson(text, where, j, error)) return nullptr;
  if (!OnlyKeys(j, {"name", "parameters", "defaultState", "states", "anyState"}, where, error)) return nullptr;
  if (j.contains("name") && (!j["name"].is_string() || j["name"].get<std::string>() != name)) {
    Fail(error, where, "\"name\" must match the file name " + QuoteForLog(std::string(name)));
    return nullptr;
  }
  auto m = std::make_shared<StateMachineAsset>();
  m->name = std::string(name);

  if (j.contains("parameters")) {
    if (!j["parameters"].is_array()) {
      Fail(error, where, "\"parameters\" must be an array");
      return nullptr;
    }
    for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
      AnimatorParameter p;
      Where at = where.In("parameter " + Ordinal(i));
      if (!ParseParameter(j["parameters"][i], at, p, error)) return nullptr;
      // Looked up before p is added, so a parameter cannot clash with itself.
      if (m->FindParameter(p.name) >= 0) {
        Fail(error, at, "the parameter name " + QuoteForLog(p.name) + " is used twice");
        return nullptr;
      }
      m->parameters.push_back(std::move(p));
    }
  }

  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
    Fail(error, where, "needs a non-empty \"states\" array");
    return nullptr;
  }
  const json& states = j["states"];
  // Names first, so transitions may point at states listed later.
  m->states.resize(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    Where at = where.In("state " + Ordinal(i));
    if (!states[i].is_object()) {
      Fail(error, at, "a state must be a JSON object");
      return nullptr;
    }
    std::string stateName;
    if (!ReadName(states[i], "name", stateName, at, error)) return nullptr;
    // states already has its full size here, with the later names still empty. They cannot match
    // by accident, because ReadName refuses an empty name.
    if (m->FindState(stateName) >= 0) {
      Fail(error, at, "the state name " + QuoteForLog(stateName) + " is used twice");
      return nullptr;
    }
    m->states[i].name = stateName;
  }

  std::vector<PendingTarget> pending;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const json& s = states[i];
    MachineState& state = m->states[i];
    // Now that the names are known and unique, errors refer to a state by name and no longer by
    // its number.
    Where at = where.In("state " + QuoteForLog(state.name));
    if (!OnlyKeys(s, {"name", "clip", "speed", "behaviours", "transitions"}, at, error)) return nullptr;
    if (s.contains("clip")) {
      std::string clipName;
      if (!ReadName(s, "clip", clipName, at, error)) return nullptr;
      std::string clipError;
      // The lookup's own reason goes into a separate string, so that it can be wrapped in a
      // message that also names this state and the clip.
      state.clip = clips(clipName, &clipError);
      if (!state.clip) {
        Fail(error, at, "clip " + QuoteForLog(clipName) + " cannot be used: " + clipError);
        return nullptr;
      }
    }
    // Any number within ReadNumber's limits is accepted, 0 and negative ones included; without the
    // key the speed is 1.
    if (!ReadNumber(s, "speed", state.speed, at, error)) return nullptr;
    if (s.contains("behaviours")) {
      if (!s["behaviours"].is_array()) {
        Fail(error, at, "\"behaviours\" must be an array");
        return nullptr;
      }
      for (std::size_t b = 0; b < s["behaviours"].size(); ++b) {
        BehaviourSetup setup;
        if (!ParseBehaviour(s["behaviours"][b], at.In("behaviour " + Ordinal(b)), behaviours, setup, error))
          return nullptr;
        state.behaviours.push_back(std::move(setup));
      }
    }
    if (s.contains("transitions")) {
      if (!s["transitions"].is_array()) {
        Fail(error, at, "\"transitions\" must be an array");
        return nullptr;
      }
      state.transitions.resize(s["transitions"].size());  // sized once: pending keeps pointers
      for (std::size_t t = 0; t < s["transitions"].size(); ++t)
        if (!ParseTransition(s["transitions"][t], at.In("transition " + Ordinal(t)), false, *m, state.transitions[t],
                             pending, error))
          return nullptr;
    }
  }

  if (j.contains("anyState")) {
    if (!j["anyState"].is_array()) {
      Fail(error, where, "\"anyState\" must be an array");
      return nullptr;
    }
    // Sized once before parsing, for the same reason as a state's transitions: pending holds
    // pointers to the elements.
    m->anyState.resize(j["anyState"].size());
    for (std::size_t t = 0; t < j["anyState"].size(); ++t)
      if (!ParseTransition(j["anyState"][t], where.In("any-state transition " + Ordinal(t)), true, *m, m->anyState[t],
                           pending, error))
        return nullptr;
  }

  // Every state name is in place by now, so a transition may point forward, backward or to its own
  // state. This must run before the machine is returned, or targets would still be -1.
  for (PendingTarget& p : pending) {
    p.transition->target = m->FindState(p.target);
    if (p.transition->target < 0) {
      Fail(error, p.where, "unknown state " + QuoteForLog(p.target));
      return nullptr;
    }
  }

  // Without the key defaultState stays 0, the first state listed, which exists because an empty
  // "states" array was refused above.
  if (j.contains("defaultState")) {
    std::string def;
    if (!ReadName(j, "defaultState", def, where, error)) return nullptr;
    m->defaultState = m->FindState(def);
    if (m->defaultState < 0) {
      Fail(error, where, "\"defaultState\" names no state: " + QuoteForLog(def));
      return nullptr;
    }
  }
  return m;
}

}  // namespace gh
