// Scenes and templates, in order: the JSON parser (objects, template instances, components,
// fields and scalars, then the references check); SceneLibrary (parsing a file, loading scenes and
// templates by name, resource lookup); applying and copying field values (ApplyField,
// CopyFields); settings assets.

#include "src/platform/scene.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "src/common/format.h"
#include "src/platform/engine.h"
#include "src/platform/json_file.h"

namespace gh {

using nlohmann::json;

namespace {

// Where an error happened: file, object path and field, in one sentence.
struct Where {
  std::string file;
  std::string object;
  std::string field;
  // Parts that are empty are left out together with their separators: with file, object and field
  // set it reads "file: object O, field F: what"; without an object the field follows the file as
  // "file: field F: what".
  std::string Say(std::string_view what) const {
    std::string s = file;
    if (!object.empty()) s += ": object " + QuoteForLog(object);
    if (!field.empty()) s += std::string(object.empty() ? ": " : ", ") + "field " + QuoteForLog(field);
    s += ": ";
    s += what;
    return s;
  }
};

// A template's error inside another's: with templates many levels inside each other, the
// middle of the chain is left out, keeping where it starts and the reason at its end.
std::string NestedError(const std::string& inner) {
  // Short reasons pass unchanged. Past this point the length exceeds four times kLongestQuote, so
  // the subtraction for the tail cannot wrap below zero.
  if (inner.size() <= 4 * kLongestQuote) return inner;
  // The tail is the last 2 * kLongestQuote bytes. Its start then moves forward over UTF-8
  // continuation bytes (those of the form 10xxxxxx), so the kept text does not begin in the middle
  // of a character.
  std::size_t tail = inner.size() - 2 * kLongestQuote;
  while (tail < inner.size() && (static_cast<unsigned char>(inner[tail]) & 0xC0) == 0x80) ++tail;  // a whole character
  return CutForLog(inner) + " " + inner.substr(tail);
}

// A reference met while reading. Its target may stand later in the file, so it is only recorded
// here, with the place to blame, and looked up by CheckRefs once the whole file has been read.
struct PendingRef {
  std::string id;
  const ClassInfo* cls;  // null: an object reference
  Where where;
};

// What is known of one id: the classes of the components on its object. An empty list still means
// that the object exists, which is enough for an object reference.
struct IdEntry {
  std::vector<const ClassInfo*> classes;
};

std::string JsonKind(const json& j) { return j.type_name(); }

// A JSON number as a float field holds it: false past the float range.
bool ReadFloat(const json& j, float* out) {
  // Strings and booleans are not converted. On any failure `out` is left as it was.
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The test is written as a negated "<=" so that NaN, which compares false with everything, is
  // refused too. It must come before the cast: 1e39 is a fine double but lies past the float
  // maximum of about 3.4e38, and converting it would be undefined.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  *out = static_cast<float>(d);
  return true;
}

// The length must match exactly, which lets Scalar tell vectors and colors apart by trying one
// size after another. A bad element in the middle leaves the earlier floats already written, so
// `out` means something only when true is returned.
bool ReadVector(const json& j, std::size_t n, float* out) {
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!ReadFloat(j[i], &out[i])) return false;
  return true;
}

// Reads one file. Object is called once per root and gathers ids and references as it goes;
// CheckRefs comes last, when both sets are complete. Use a fresh Parser for another file, since
// ids from the previous one would count as duplicates and as valid targets. Settings assets use
// Field alone.
class Parser {
 public:
  // Without a library and registry (settings assets), references and templates are refused.
  Parser(SceneLibrary* library, ClassRegistry* registry, std::filesystem::path file)
      : library_(library), registry_(registry), file_(std::move(file)) {}

  // `depth`: the object's level in the tree being built, 1 for a root.
  bool Object(const json& j, const std::string& path, std::size_t depth, ObjectData& out, std::string* error);
  // `where` is taken by value here and below: a call extends the field path as it goes deeper, and
  // the caller's own path must stay unchanged for its next item.
  bool Field(const json& j, const TypeDesc& type, Where where, FieldData& out, std::string* error);
  bool CheckRefs(std::string* error) const;
  // Does not look for duplicates: a second call with the same id would merge both objects' classes
  // into one entry. Callers compare the object's or instance's id with ids_ first.
  void Register(const ObjectData& o) {
    if (o.id.empty()) return;
    // operator[] creates the entry even when the object has no components, which is what makes a
    // plain object reachable by reference.
    IdEntry& e = ids_[o.id];
    for (const ComponentData& c : o.components) e.classes.push_back(c.cls);
  }

 private:
  bool Components(const json& j, Where where, ObjectData& out, std::string* error);
  bool Fields(const json& fields, const ClassInfo& cls, Where where, std::vector<FieldAssignment>& out,
              std::string* error);
  bool Scalar(const json& j, const TypeDesc& type, Where where, FieldData& out, std::string* error);
  bool Instance(const json& j, const std::string& path, std::size_t depth, ObjectData& out, std::string* error);

  SceneLibrary* library_;
  ClassRegistry* registry_;
  std::filesystem::path file_;
  // Keyed by the id as this file writes it; objects from a template instance appear under their
  // qualified ids, such as "lamp1/bulb".
  std::map<std::string, IdEntry> ids_;
  std::vector<PendingRef> refs_;
  // Counts the instances without an id, which become "#1", "#2" and so on within one file.
  int autoIds_ = 0;
};

bool Parser::Object(const json& j, const std::string& parentPath, std::size_t depth, ObjectData& out,
                    std::string* error) {
  // Until the object's name is known, errors point at the parent.
  Where where{file_.string(), parentPath, {}};
  if (!j.is_object()) {
    *error = where.Say("an object entry must be a JSON object, got " + JsonKind(j));
    return false;
  }
  // The name is read leniently here just to build the path for messages; a missing or wrong one is
  // reported further down. The contains test has to come first, because operator[] on a const json
  // must not be given an absent key.
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // The path is only for error lines, which cut it anyway: kept short, a deep tree of long names
  // costs no memory to speak of.
  std::string path = CutForLog(parentPath.empty() ? name : parentPath + "/" + CutForLog(name));
  where.object = path;  // before the key check, so its error names the object too
  // The union of the keys for plain objects and template instances. Keys that fit only one of the
  // two forms pass here and are refused later: "fields" below, "components" and "children" in
  // Instance.
  static const std::set<std::string> kKeys = {"name", "id", "tag", "layer", "active", "position", "rotation",
                                              "scale", "persistent", "components", "children", "template", "fields"};
  for (const auto& [key, value] : j.items())
    if (!kKeys.count(key)) {
      *error = where.Say("unknown key " + QuoteForLog(key));
      return false;
    }
  // Checked before going into children or a template. This bounds the recursion here and also in
  // the functions that later walk the finished tree, such as Requalify and TreeDepth.
  if (depth > kMaxObjectDepth) {
    *error = where.Say("objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep here");
    return false;
  }
  // An instance takes its own path from here on: it starts from a copy of the template, so its
  // "name" is optional, and Instance does its own id check and registration.
  if (j.contains("template")) return Instance(j, path, depth, out, error);
  if (!j.contains("name") || !j["name"].is_string()) {
    *error = where.Say("every object needs a \"name\" string");
    return false;
  }
  out.name = name;

  // These readers treat an absent key as success and leave the default already in `out`. Only a
  // key that is present with the wrong type is an error.
  auto readString = [&](const char* key, std::string& dst) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
      *error = where.Say(std::string("\"") + key + "\" must be a string");
      return false;
    }
    dst = j[key].get<std::string>();
    return true;
  };
  auto readBool = [&](const char* key, bool& dst) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
      *error = where.Say(std::string("\"") + key + "\" must be true or false");
      return false;
    }
    dst = j[key].get<bool>();
    return true;
  };
  auto readVec = [&](const char* key, Vector3& dst) {
    if (!j.contains(key)) return true;
    // Read into a local array first, so a half-valid vector does not reach the object.
    float v[3];
    if (!ReadVector(j[key], 3, v)) {
      *error = where.Say(std::string("\"") + key + "\" must be [x, y, z] of finite floats");
      return false;
    }
    dst = {v[0], v[1], v[2]};
    return true;
  };
  // The || chain stops at the first failure, so the message that reader wrote is not overwritten
  // by a later one.
  if (!readString("id", out.id) || !readString("tag", out.tag) || !readBool("active", out.active) ||
      !readBool("persistent", out.persistent) || !readVec("position", out.position) ||
      !readVec("rotation", out.rotation) || !readVec("scale", out.scale))
    return false;
  if (j.contains("layer")) {
    // The integer test comes first, so 3.0 is refused although it is whole. An unsigned number too
    // large for int64, such as 18446744073709551615, reads as a negative value (here -1) and falls
    // to the "< 0" test.
    if (!j["layer"].is_number_integer() || j["layer"].get<std::int64_t>() < 0 || j["layer"].get<std::int64_t>() > 31) {
      *error = where.Say("\"layer\" must be a whole number from 0 to 31");
      return false;
    }
    out.layer = j["layer"].get<int>();
  }
  if (j.contains("fields")) {
    *error = where.Say("\"fields\" overrides belong to template instances; put fields in \"components\"");
    return false;
  }
  if (j.contains("components") && !Components(j["components"], where, out, error)) return false;
  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      *error = where.Say("\"children\" must be an array");
      return false;
    }
    // Each child is built completely before it is moved into the list. One bad child fails the
    // whole object, and the caller discards the partly filled `out`.
    for (const json& c : j["children"]) {
      ObjectData child;
      if (!Object(c, path, depth + 1, child, error)) return false;
      out.children.push_back(std::move(child));
    }
  }
  // The id is compared after the children have been read and registered, so an object that repeats
  // the id of one of its own descendants is caught too. Registering must follow the test, or the
  // object would collide with itself.
  if (!out.id.empty() && ids_.count(out.id)) {
    *error = where.Say("the id " + QuoteForLog(out.id) + " is used twice");
    return false;
  }
  Register(out);
  return true;
}

// Qualifies the ids of a template's tree for one instance of it.
void Requalify(ObjectData& o, const std::string& templateRoot, const std::string& instanceId) {
  // With the template root "gate" and the instance "gate1", the id "gate" becomes "gate1" and
  // "handle" becomes "gate1/handle". Nested instances build up: "lamp/bulb", already qualified
  // inside the template, becomes "gate1/lamp/bulb". Objects without an id stay without one.
  auto qualify = [&](std::string& id) {
    if (id.empty()) return;
    id = id == templateRoot ? instanceId : instanceId + "/" + id;
  };
  // References have to be renamed together with the ids, or an instance's inner links would point
  // at names that no longer exist. They may sit inside lists and records, hence the recursion; a
  // lambda cannot name itself, so it is passed in as `self`.
  auto fixField = [&](auto& self, FieldData& f) -> void {
    if (f.kind == FieldData::Kind::ObjectRef || f.kind == FieldData::Kind::ComponentRef) qualify(f.ref);
    for (FieldData& item : f.items) self(self, item);
    for (FieldMember& m : f.members) self(self, m.value);
  };
  qualify(o.id);
  for (ComponentData& c : o.components)
    for (FieldAssignment& a : c.fields) fixField(fixField, a.value);
  // The root's id and the instance's id go down unchanged, so the prefix is added once per object,
  // whatever its level.
  for (ObjectData& child : o.children) Requalify(child, templateRoot, instanceId);
}

// Depth first, with the object itself tested before its children; the first match wins, and null
// means none. The pointer leads into the tree and is good only while no children vector on the way
// to it changes.
ObjectData* FindById(ObjectData& o, const std::string& id) {
  if (o.id == id) return &o;
  for (ObjectData& child : o.children)
    if (ObjectData* found = FindById(child, id)) return found;
  return nullptr;
}

// For trees copied from a template, whose inner objects did not pass through this parser's Object
// and so are not yet known to ids_.
void RegisterTree(Parser& p, const ObjectData& o) {
  p.Register(o);
  for (const ObjectData& c : o.children) RegisterTree(p, c);
}

// Levels of a parsed tree (1: a lone object). Parsed trees are at most kMaxObjectDepth deep.
std::size_t TreeDepth(const ObjectData& o) {
  // Stays 0 for an object without children, giving the 1 of a lone object.
  std::size_t below = 0;
  for (const ObjectData& c : o.children) below = std::max(below, TreeDepth(c));
  return below + 1;
}

// Starts from a copy of the template's root and lays the instance's own keys over it. The order
// matters: ids are qualified first, then overrides are added, and the finished tree is registered
// last.
bool Parser::Instance(const json& j, const std::string& path, std::size_t depth, ObjectData& out, std::string* error) {
  Where where{file_.string(), path, {}};
  if (!j["template"].is_string()) {
    *error = where.Say("\"template\" must be a template name");
    return false;
  }
  std::string name = j["template"].get<std::string>();
  std::string sub;
  // May read and parse another file, which in turn may hold instances, so this call can lead back
  // into Instance on a different Parser. The references inside that file are checked by its own
  // parse.
  auto tmpl = library_ ? library_->Template(name, &sub) : nullptr;
  if (!library_) sub = "templates are not allowed here";
  if (!tmpl) {
    *error = where.Say("template " + QuoteForLog(name) + " cannot be used: " + NestedError(sub));
    return false;
  }
  // The template's root takes this object's place, so one level is shared: at depth 3 a template
  // of 2 levels fills levels 3 and 4, and 3 - 1 + 2 = 4 is compared with the limit.
  if (std::size_t levels = TreeDepth(tmpl->roots.front()); depth - 1 + levels > kMaxObjectDepth) {
    *error = where.Say("template " + QuoteForLog(name) + " is " + std::to_string(levels) +
                       " levels deep: here its objects would nest more than " + std::to_string(kMaxObjectDepth) +
                       " levels deep");
    return false;
  }
  // A deep copy, since the template is shared and const: what one instance overrides must not show
  // up in another. A template holds exactly one root, so front() is valid.
  out = tmpl->roots.front();
  // Kept as a separate copy because Requalify changes out.id first and still needs the old root id
  // to recognise references to it.
  std::string templateRoot = out.id;
  // An instance without an id still needs a prefix, so that two instances of one template do not
  // end up with equal inner ids. It gets a generated one, "#1" for the first.
  std::string id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "#" + std::to_string(++autoIds_);
  if (ids_.count(id)) {
    *error = where.Say("the id " + QuoteForLog(id) + " is used twice");
    return false;
  }
  Requalify(out, templateRoot, id);
  out.id = id;
  // From here on an absent key means "as in the template", not the default of a plain object.
  if (j.contains("name")) {
    if (!j["name"].is_string()) {
      *error = where.Say("\"name\" must be a string");
      return false;
    }
    out.name = j["name"].get<std::string>();
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) {
      *error = where.Say("\"active\" must be true or false");
      return false;
    }
    out.active = j["active"].get<bool>();
  }
  // Wrong values are errors here as on a plain object, not silently skipped.
  if (j.contains("persistent")) {
    if (!j["persistent"].is_boolean()) {
      *error = where.Say("\"persistent\" must be true or false");
      return false;
    }
    out.persistent = j["persistent"].get<bool>();
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) {
      *error = where.Say("\"tag\" must be a string");
      return false;
    }
    out.tag = j["tag"].get<std::string>();
  }
  if (j.contains("layer")) {
    if (!j["layer"].is_number_integer() || j["layer"].get<std::int64_t>() < 0 || j["layer"].get<std::int64_t>() > 31) {
      *error = where.Say("\"layer\" must be a whole number from 0 to 31");
      return false;
    }
    out.layer = j["layer"].get<int>();
  }
  // An instance that gives just a position keeps the template's rotation and scale.
  for (auto [key, dst] : {std::pair{"position", &out.position}, {"rotation", &out.rotation}, {"scale", &out.scale}}) {
    if (!j.contains(key)) continue;
    float v[3];
    if (!ReadVector(j[key], 3, v)) {
      *error = where.Say(std::string("\"") + key + "\" must be [x, y, z] of finite floats");
      return false;
    }
    *dst = {v[0], v[1], v[2]};
  }
  // An instance cannot change the template's structure, only values in it.
  if (j.contains("components") || j.contains("children")) {
    *error = where.Say("a template instance takes \"fields\" overrides, not components or children");
    return false;
  }
  if (j.contains("fields")) {
    if (!j["fields"].is_object()) {
      *error = where.Say("\"fields\" must map a class name to its field values");
      return false;
    }
    for (const auto& [key, values] : j["fields"].items()) {
      // "Class" overrides a component of the template's root; "childId/Class" one of the
      // object inside the template with that id, so a scene can wire a template's inner parts.
      const std::size_t slash = key.rfind('/');
      // The split is at the last slash, because the id of an object in a nested instance has
      // slashes of its own: "lamp/bulb/Light" means the class "Light" on the object "lamp/bulb".
      const std::string className = slash == std::string::npos ? key : key.substr(slash + 1);
      ObjectData* owner = &out;
      if (slash != std::string::npos) {
        // The tree has been qualified by now, while the key uses the id as the template knows it.
        // For the instance "room1" the key part "lamp/bulb" is therefore looked up as
        // "room1/lamp/bulb".
        owner = FindById(out, id + "/" + key.substr(0, slash));
        if (!owner) {
          *error = where.Say("the template has no object with the id " + QuoteForLog(key.substr(0, slash)) + " to override");
          return false;
        }
      }
      ComponentData* target = nullptr;
      // The class name must match exactly; naming a base class finds nothing. If the object has
      // two components of the class, the first is the one overridden.
      for (ComponentData& c : owner->components)
        if (c.cls->name == className) {
          target = &c;
          break;
        }
      if (!target) {
        *error = where.Say(std::string(owner == &out ? "the template's root" : "the template's object " + QuoteForLog(key.substr(0, slash))) +
                           " has no " + CutForLog(className) + " component to override");
        return false;
      }
      // Read by the same rules as a component's own fields. References in these values come after
      // Requalify and so keep the ids of this file: to reach the instance's own parts they are
      // written in full, such as "room1/lamp".
      std::vector<FieldAssignment> overrides;
      if (!Fields(values, *target->cls, where, overrides, error)) return false;
      for (FieldAssignment& o : overrides) {
        auto it = std::find_if(target->fields.begin(), target->fields.end(),
                               [&](const FieldAssignment& a) { return a.field == o.field; });
        // An override replaces the field's whole value, at its place in the list. A list or record
        // is not merged with the template's, so a record given here with one member drops the
        // other members the template had set.
        if (it != target->fields.end()) *it = std::move(o);
        else target->fields.push_back(std::move(o));
      }
    }
  }
  // Last, when ids and components are final, so references elsewhere in the file can name the
  // instance or its qualified inner objects.
  RegisterTree(*this, out);
  return true;
}

bool Parser::Components(const json& j, Where where, ObjectData& out, std::string* error) {
  if (!j.is_array()) {
    *error = where.Say("\"components\" must be an array");
    return false;
  }
  for (const json& c : j) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      *error = where.Say("every component needs a \"type\" naming its class");
      return false;
    }
    for (const auto& [key, value] : c.items())
      if (key != "type" && key != "fields") {
        *error = where.Say("unknown component key " + QuoteForLog(key));
        return false;
      }
    std::string type = c["type"].get<std::string>();
    // Without a registry the class counts as unknown.
    const ClassInfo* cls = registry_ ? registry_->Find(type) : nullptr;
    // A class can be registered and still have no create function. Such a class may serve as the
    // type of a reference, but not as a component in a file.
    if (!cls || !cls->create) {
      *error = where.Say(cls ? "component class " + QuoteForLog(type) + " cannot be created" : "unknown component " + QuoteForLog(type));
      return false;
    }
    ComponentData data;
    data.cls = cls;
    // Without "fields" the component is kept with no assignments, so nothing is written over its
    // defaults.
    if (c.contains("fields") && !Fields(c["fields"], *cls, where, data.fields, error)) return false;
    out.components.push_back(std::move(data));
  }
  return true;
}

// nlohmann::json keeps object keys sorted, so the assignments come out in order of name and not in
// the order of the file. A setter should not count on another field having been listed before it.
bool Parser::Fields(const json& fields, const ClassInfo& cls, Where where, std::vector<FieldAssignment>& out,
                    std::string* error) {
  if (!fields.is_object()) {
    *error = where.Say(cls.name + " \"fields\" must be a JSON object");
    return false;
  }
  for (const auto& [name, value] : fields.items()) {
    where.field = cls.name + "." + name;
    const ClassInfo* owner = nullptr;
    const FieldInfo* f = cls.FindField(name, &owner);
    if (!f) {
      *error = where.Say("unknown field");
      return false;
    }
    if (!f->isPublic) {
      *error = where.Say("the field is not public");
      return false;
    }
    // A field can be written through its address or through a setter; with neither there is no way
    // to store a value.
    if (!f->address && !f->setter) {
      *error = where.Say("the field is read-only");
      return false;
    }
    FieldAssignment a;
    a.field = f;
    a.owner = owner;
    if (!Field(value, *f->type, where, a.value, error)) return false;
    // ApplyField passes a setter one plain value, so a list, record or reference for a field
    // without an address is refused here, where the file and field can still be named.
    if (!f->address && a.value.kind != FieldData::Kind::Scalar) {
      *error = where.Say("this field takes a plain value");
      return false;
    }
    // The rule returns its complaint, or an empty string when it accepts the value. It is asked
    // here and not in Field, so it applies to a component's direct fields and not to members of
    // records.
    if (f->rule && a.value.kind == FieldData::Kind::Scalar) {
      if (std::string why = f->rule(a.value.scalar); !why.empty()) {
        *error = where.Say(why);
        return false;
      }
    }
    out.push_back(std::move(a));
  }
  return true;
}

// Follows the shape of the declared type, not of the JSON: the type decides whether an array is a
// list or a vector. Lists and records recurse; references are recorded for later; the rest goes to
// Scalar.
bool Parser::Field(const json& j, const TypeDesc& type, Where where, FieldData& out, std::string* error) {
  switch (type.kind) {
    case TypeKind::List: {
      if (!j.is_array()) {
        *error = where.Say("expected a list, got " + JsonKind(j));
        return false;
      }
      out.kind = FieldData::Kind::List;
      // The path is rebuilt from this saved start for each item. Without it the indexes would pile
      // up as "points[0][1]" instead of "points[0]" and then "points[1]".
      std::string base = where.field;
      for (std::size_t i = 0; i < j.size(); ++i) {
        where.field = base + "[" + std::to_string(i) + "]";
        FieldData item;
        if (!Field(j[i], *type.element, where, item, error)) return false;
        out.items.push_back(std::move(item));
      }
      return true;
    }
    case TypeKind::Struct: {
      if (!j.is_object()) {
        *error = where.Say("expected a " + std::string(type.name) + " record, got " + JsonKind(j));
        return false;
      }
      // Only the members present in the file are stored. ApplyValue later writes just these, so
      // the others keep what the record already holds.
      out.kind = FieldData::Kind::Record;
      std::string base = where.field;
      for (const auto& [name, value] : j.items()) {
        where.field = base + "." + name;
        const FieldInfo* f = type.structInfo->FindField(name);
        if (!f) {
          *error = where.Say("unknown field");
          return false;
        }
        FieldData member;
        if (!Field(value, *f->type, where, member, error)) return false;
        out.members.push_back({f, std::move(member)});
      }
      return true;
    }
    case TypeKind::Object:
    case TypeKind::Transform:
    case TypeKind::Component: {
      // Nothing is recorded for CheckRefs, and `out` keeps its initial state.
      if (j.is_null()) return true;  // a null reference
      if (!registry_) {
        *error = where.Say("references are not allowed here");
        return false;
      }
      if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        *error = where.Say("expected a reference {\"ref\": \"id\"} or null, got " + JsonForLog(j));
        return false;
      }
      out.ref = j["ref"].get<std::string>();
      // Object and transform fields share this kind, as both are reached through the game object;
      // a component field changes it below.
      out.kind = FieldData::Kind::ObjectRef;
      if (type.kind == TypeKind::Component) {
        if (!j.contains("component") || !j["component"].is_string()) {
          *error = where.Say("a component reference names its class: {\"ref\": \"id\", \"component\": \"Class\"}");
          return false;
        }
        std::string cname = j["component"].get<std::string>();
        out.refClass = registry_->Find(cname);
        if (!out.refClass) {
          *error = where.Say("unknown component class " + QuoteForLog(cname));
          return false;
        }
        out.kind = FieldData::Kind::ComponentRef;
      }
      // `where` is stored along with the id because the error, if any, is raised long after this
      // field has been left.
      refs_.push_back({out.ref, out.refClass, where});
      return true;
    }
    default:
      return Scalar(j, type, where, out, error);
  }
}

// Works in two steps: the JSON value becomes a Value by its own type, then a trial write shows
// whether the field's type accepts it. Nothing outside `out` and `error` is written.
bool Parser::Scalar(const json& j, const TypeDesc& type, Where where, FieldData& out, std::string* error) {
  Value v;
  float vec[4];
  switch (j.type()) {
    case json::value_t::null: v = nullptr; break;
    case json::value_t::boolean: v = j.get<bool>(); break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      // Integers are carried as int64. The library keeps non-negative ones as unsigned, so
      // 9223372036854775808, one past INT64_MAX, would turn negative without this test.
      if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        *error = where.Say("number out of range");
        return false;
      }
      v = j.get<std::int64_t>();
      break;
    case json::value_t::number_float: v = j.get<double>(); break;
    case json::value_t::string: v = j.get<std::string>(); break;
    case json::value_t::array:
      // The field's type is asked first because three numbers are ambiguous: [1, 0.5, 0] is a
      // color with alpha 1 for a color field and a Vector3 for others. For those, the length alone
      // decides between Vector3 and Vector2, and the trial write below settles whether the field
      // takes it.
      if (type.kind == TypeKind::Color && (ReadVector(j, 4, vec) || ReadVector(j, 3, vec))) {
        v = Color(vec[0], vec[1], vec[2], j.size() == 4 ? vec[3] : 1.0f);
      } else if (ReadVector(j, 3, vec)) {
        v = Vector3(vec[0], vec[1], vec[2]);
      } else if (ReadVector(j, 2, vec)) {
        v = Vector2(vec[0], vec[1]);
      } else {
        *error = where.Say("expected " + std::string(type.name) + ", got " + JsonForLog(j));
        return false;
      }
      break;
    default:
      *error = where.Say("expected " + std::string(type.name) + ", got " + JsonKind(j));
      return false;
  }
  // Check the value against the field's type by writing it into a scratch value.
  std::string err;
  // `set` receives an untyped pointer, so each scratch variable must have exactly the type that
  // the field's kind stores; a mismatch would write over other memory. A new kind needs a case
  // here, or it ends in the default and is refused.
  switch (type.kind) {
    case TypeKind::Bool: { bool x; err = type.set(&x, v); break; }
    case TypeKind::Int: { int x; err = type.set(&x, v); break; }
    case TypeKind::Float: { float x; err = type.set(&x, v); break; }
    case TypeKind::String: { std::string x; err = type.set(&x, v); break; }
    case TypeKind::Vector2: { Vector2 x; err = type.set(&x, v); break; }
    case TypeKind::Vector3: { Vector3 x; err = type.set(&x, v); break; }
    case TypeKind::Quaternion: { Quaternion x; err = type.set(&x, v); break; }
    case TypeKind::Color: { Color x; err = type.set(&x, v); break; }
    case TypeKind::Enum: { int x; err = detail::EnumSet(x, v, *type.enumInfo); break; }
    case TypeKind::Template: {
      TemplateRef x;
      err = type.set(&x, v);
      // Loading the named template now reports a missing or broken one at the field that names it.
      // The tests are ordered so that library_ is used only after the first branch has ruled out
      // null.
      std::string sub;
      if (err.empty() && x && !library_) err = "templates are not allowed here";
      // A template may name itself (a spawner of more of its kind): that is no containment,
      // and the file being read is checked by the read in progress.
      else if (err.empty() && x && !library_->LoadingTemplate(x.name) && !library_->Template(x.name, &sub))
        err = "template " + QuoteForLog(x.name) + " cannot be used: " + NestedError(sub);
      break;
    }
    case TypeKind::Resource: {
      ResourceRef x;
      err = type.set(&x, v);
      // An empty reference is accepted as it is. A named one needs a library to look it up, so
      // without a library it is refused.
      if (err.empty() && x && (!library_ || !library_->ResourceExists(x.name))) err = "no resource named " + QuoteForLog(x.name);
      break;
    }
    default: err = "this field cannot be set from a file"; break;
  }
  if (!err.empty()) {
    *error = where.Say(err);
    return false;
  }
  // The value as read is kept, not the scratch copy; the same conversion runs again when it is
  // applied.
  out.kind = FieldData::Kind::Scalar;
  out.scalar = std::move(v);
  return true;
}

// Call it after the last root. Earlier, a reference to an object further down the file would look
// like a missing one. It stops at the first bad reference.
bool Parser::CheckRefs(std::string* error) const {
  for (const PendingRef& r : refs_) {
    auto it = ids_.find(r.id);
    if (it == ids_.end()) {
      *error = r.where.Say("the reference " + QuoteForLog(r.id) + " names no object in this file");
      return false;
    }
    if (r.cls) {
      // A component of a derived class satisfies a reference to its base, so IsA is asked rather
      // than comparing the classes for equality.
      bool has = std::any_of(it->second.classes.begin(), it->second.classes.end(),
                             [&](const ClassInfo* c) { return c->IsA(*r.cls); });
      if (!has) {
        *error = r.where.Say("the object " + QuoteForLog(r.id) + " has no " + r.cls->name + " component");
        return false;
      }
    }
  }
  return true;
}

// `ok` tells whether the file could be opened, so an empty file gives true and an empty text,
// which is then left to the JSON parser.
std::string ReadFile(const std::filesystem::path& file, bool* ok) {
  std::ifstream in(file, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::shared_ptr<const SceneData> SceneLibrary::Parse(std::string_view text, const std::filesystem::path& file,
                                                     std::string_view kind, std::string* error) {
  json j;
  if (!ParseJsonFile(text, file.string(), j, error)) return nullptr;
  auto data = std::make_shared<SceneData>();
  // The name comes from the file's stem, not from a "name" key in its text.
  data->name = file.stem().string();
  data->file = file;
  // One parser serves all roots of the file, so ids must be unique across them and an object under
  // one root can refer to an object under another.
  Parser parser(this, &engine_.registry(), file);
  if (!j.is_object()) {
    *error = file.string() + ": a " + std::string(kind) + " file holds a JSON object";
    return nullptr;
  }
  for (const auto& [key, value] : j.items())
    if (key != "objects" && key != "root" && key != "name") {
      *error = file.string() + ": unknown key " + QuoteForLog(key);
      return nullptr;
    }
  if (kind == "template") {
    if (!j.contains("root")) {
      *error = file.string() + ": a template file has one \"root\" object";
      return nullptr;
    }
    ObjectData root;
    if (!parser.Object(j["root"], "", 1, root, error)) return nullptr;
    if (root.id.empty()) root.id = "#root";  // lets references inside reach the root
    data->roots.push_back(std::move(root));
  } else {
    if (!j.contains("objects") || !j["objects"].is_array()) {
      *error = file.string() + ": a scene file has an \"objects\" array";
      return nullptr;
    }
    // Roots start at depth 1 with an empty parent path, which makes their path in messages just
    // their name.
    for (const json& o : j["objects"]) {
      ObjectData root;
      if (!parser.Object(o, "", 1, root, error)) return nullptr;
      data->roots.push_back(std::move(root));
    }
  }
  // Until this passes the data is not handed out, so a scene with one dangling reference is not
  // returned at all.
  if (!parser.CheckRefs(error)) return nullptr;
  return data;
}

std::shared_ptr<const SceneData> SceneLibrary::Load(const std::filesystem::path& dir, std::string_view name,
                                                    std::string_view kind, std::string* error) {
  // Names are plain file stems: no separators, no parent steps, nothing outside the folder.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == ".." ||
      name.find('\0') != std::string_view::npos) {
    *error = QuoteForLog(name) + " is not a valid " + std::string(kind) + " name";
    return nullptr;
  }
  std::filesystem::path file = dir / (std::string(name) + ".json");
  bool ok = false;
  std::string text = ReadFile(file, &ok);
  if (!ok) {
    *error = file.string() + ": no such " + std::string(kind);
    return nullptr;
  }
  return Parse(text, file, kind, error);
}

std::shared_ptr<const SceneData> SceneLibrary::Scene(std::string_view name, std::string* error) {
  auto data = Load(engine_.contentDir() / "scenes", name, "scene", error);
  // Adds the consequence to whatever reason Load gave; `error` must therefore not be null.
  if (!data) *error += "; the scene is not loaded";
  return data;
}

std::shared_ptr<const SceneData> SceneLibrary::Template(std::string_view name, std::string* error) {
  // A template is read from disk once and then shared. Failures are not stored, so a broken file
  // is read again at the next request.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  // loadingTemplates_ is the chain of templates being read right now. If A holds an instance of B
  // and B one of A, the second request for A finds it here and stops instead of recursing without
  // end.
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end()) {
    *error = "template " + QuoteForLog(name) + " contains itself";
    return nullptr;
  }
  // Each template inside another adds a level to the tree, so a chain this long is refused
  // anyway; stopping here keeps the reading itself from going as deep as the files do.
  if (loadingTemplates_.size() >= kMaxObjectDepth) {
    *error = "template " + QuoteForLog(name) + ": templates inside templates nest more than " + std::to_string(kMaxObjectDepth) +
             " levels deep";
    return nullptr;
  }
  // The name must be on the chain before Load, since parsing can come back here through
  // Parser::Instance, and must leave it on success and failure alike, or later requests would be
  // told that the template contains itself.
  loadingTemplates_.emplace_back(name);
  auto data = Load(engine_.contentDir() / "templates", name, "template", error);
  loadingTemplates_.pop_back();
  if (data) templates_.emplace(std::string(name), data);
  return data;
}

// Lets Scalar accept a field naming a template whose read is still in progress, which Template
// itself would refuse.
bool SceneLibrary::LoadingTemplate(std::string_view name) const {
  return std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end();
}

bool SceneLibrary::ResourceExists(std::string_view name) const {
  // Unlike template and scene names, resource names may contain slashes for subfolders. The ".."
  // test looks at the whole text, so a name like "a..b" is refused as well.
  if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/' || name.front() == '\\')
    return false;
  // Images and settings live in resources/, sounds in audio/ (clips or recipes); a name may
  // leave out the file's extension.
  for (const char* folder : {"resources", "audio"}) {
    // A name such as "ui/button" is split by the path: the folder to list is resources/ui and the
    // file to find is "button". It matches button.png by its stem, while "button.png" matches by
    // the full name.
    std::filesystem::path base = engine_.contentDir() / folder / std::string(name);
    const Listing& files = FilesIn(base.parent_path());
    std::string file = base.filename().string();
    if (files.names.count(file) || files.stems.count(file)) return true;
  }
  return false;
}

const SceneLibrary::Listing& SceneLibrary::FilesIn(const std::filesystem::path& folder) const {
  // Normalised, so that different spellings of one folder, such as "a/./b" and "a/b", share one
  // listing.
  const std::string key = folder.lexically_normal().generic_string();
  if (auto it = listings_.find(key); it != listings_.end()) return it->second;
  // The entry is made before the folder is opened, so a missing folder is remembered as an empty
  // listing and not tried again. Files added after the first look do not show in a stored listing.
  Listing& files = listings_[key];
  // With an error code the iterator does not throw when the folder cannot be opened; it is simply
  // at its end.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    files.names.insert(entry.path().filename().string());
    files.stems.insert(entry.path().stem().string());
  }
  return files;
}

// ---------------------------------------------------------------------------------------------
// Applying and copying field values

namespace {

// Writes a parsed value into live memory at `p`, which must point to an object of exactly `type`.
// Returns an empty string on success. On failure, what was written before the bad item stays, and
// each level adds its part in front, as in "[2]: target: the reference ...".
std::string ApplyValue(const TypeDesc& type, void* p, const FieldData& data, ResolveId resolve, const void* ctx) {
  switch (data.kind) {
    case FieldData::Kind::Scalar:
      return type.set(p, data.scalar);
    case FieldData::Kind::ObjectRef: {
      // Ids become objects through the caller's function, with `ctx` handed through untouched. The
      // objects that are referred to must exist by now.
      GameObject* o = resolve(ctx, data.ref);
      if (!o) return "the reference " + QuoteForLog(data.ref) + " names no object";
      return type.set(p, Value(Ref<GameObject>(o)));
    }
    case FieldData::Kind::ComponentRef: {
      GameObject* o = resolve(ctx, data.ref);
      // A missing object and an object without such a component both end as null and give the same
      // message.
      Component* c = o ? o->GetComponent(*data.refClass) : nullptr;
      if (!c) return "the reference " + QuoteForLog(data.ref) + " names no " + data.refClass->name;
      return type.set(p, Value(Ref<Component>(c)));
    }
    case FieldData::Kind::List: {
      // The list takes exactly the parsed length, replacing what it had. This has to come before
      // at(), whose addresses refer to the resized list.
      type.resize(p, data.items.size());
      for (std::size_t i = 0; i < data.items.size(); ++i) {
        std::string err = ApplyValue(*type.element, type.at(p, i), data.items[i], resolve, ctx);
        if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
      }
      return {};
    }
    case FieldData::Kind::Record:
      for (const FieldMember& m : data.members) {
        // Members not named in the data are not touched.
        std::string err = ApplyValue(*m.field->type, m.field->address(p), m.value, resolve, ctx);
        if (!err.empty()) return m.field->name + ": " + err;
      }
      return {};
  }
  return "unsupported value";
}

}  // namespace

std::string ApplyField(const FieldInfo& field, void* instance, const FieldData& data, ResolveId resolve,
                       const void* ctx) {
  // The address is preferred when both exist, so a setter runs only for fields without one.
  if (field.address) return ApplyValue(*field.type, field.address(instance), data, resolve, ctx);
  if (field.setter && data.kind == FieldData::Kind::Scalar) return field.setter(instance, data.scalar);
  return "the field cannot be written";
}

// Copies a value from one live instance to another, guided by its type. `remap` translates a
// referenced object into its counterpart in the copy, and returns the object itself when it has
// none, so links inside the copied tree stay inside the copy.
void CopyFields(const TypeDesc& type, const void* from, void* to, GameObject* (*remap)(const void*, GameObject*),
                const void* ctx) {
  switch (type.kind) {
    case TypeKind::List: {
      // The target is resized first so that each at(to, i) has an element to refer to. The
      // const_cast serves only because at() takes a non-const pointer; the source is read, not
      // changed.
      std::size_t n = type.size(from);
      type.resize(to, n);
      for (std::size_t i = 0; i < n; ++i)
        CopyFields(*type.element, type.at(const_cast<void*>(from), i), type.at(to, i), remap, ctx);
      return;
    }
    case TypeKind::Struct:
      // Static fields are shared by the instances, and fields without an address have no storage
      // to copy, so both are passed over.
      for (const FieldInfo& f : type.structInfo->fields)
        if (f.address && !f.isStatic)
          CopyFields(*f.type, f.address(const_cast<void*>(from)), f.address(to), remap, ctx);
      return;
    case TypeKind::Object:
    case TypeKind::Transform: {
      Value v = type.get(from);
      GameObject* o = v.object();
      // A null reference is written as null without asking `remap`, which therefore need not
      // handle null.
      type.set(to, o ? Value(Ref<GameObject>(remap(ctx, o))) : Value());
      return;
    }
    case TypeKind::Component: {
      Value v = type.get(from);
      Component* c = v.as<Ref<Component>>()->get();
      if (c) {
        GameObject* o = remap(ctx, &c->gameObject());
        // The same object back means that the target lies outside what is being copied, and the
        // reference stays as it is.
        if (o != &c->gameObject()) {
          // The same component, by position, on the copy. The copy leaves out the components
          // being removed (see Engine::Instantiate), so they do not count.
          const auto& src = c->gameObject().components();
          const auto& dst = o->components();
          // Counts only the components that the copy also has. With the source A, B (destroyed), C
          // and the copy A, C, the component C is found at 1, not 2, and dst[1] is its
          // counterpart. This filter must match the one used when the copy is built, or references
          // shift to a neighbour.
          std::size_t at = 0;
          for (const auto& s : src) {
            if (s->destroyed() || !s->classInfo().create) continue;
            if (s.get() == c) {
              // If the copy has no component at that position, the reference keeps its original
              // target.
              if (at < dst.size()) c = dst[at].get();
              break;
            }
            ++at;
          }
        }
      }
      type.set(to, Value(Ref<Component>(c)));
      return;
    }
    // Copied as they are: what code stored (an infinite distance ...) is not checked like
    // content, and a copy must not drop it.
    case TypeKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); return;
    case TypeKind::Vector2: *static_cast<Vector2*>(to) = *static_cast<const Vector2*>(from); return;
    case TypeKind::Vector3: *static_cast<Vector3*>(to) = *static_cast<const Vector3*>(from); return;
    case TypeKind::Quaternion: *static_cast<Quaternion*>(to) = *static_cast<const Quaternion*>(from); return;
    case TypeKind::Color: *static_cast<Color*>(to) = *static_cast<const Color*>(from); return;
    // The remaining kinds go through get and set, with the checks that set makes.
    default:
      type.set(to, type.get(from));
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Settings assets

namespace {

// A missing file is not an error: it returns true with `found` left false and `out` untouched.
// `found` turns true as soon as the file opens, before its text is checked.
bool ReadSettingsAsset(const std::filesystem::path& contentDir, std::string_view name, const TypeDesc& type,
                       void* out, bool* found, std::string* error) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "..") {
    *error = QuoteForLog(name) + " is not a valid settings asset name";
    return false;
  }
  std::filesystem::path file = contentDir / "resources" / (std::string(name) + ".json");
  bool ok = false;
  std::string text = ReadFile(file, &ok);
  if (!ok) return true;  // defaults
  *found = true;
  json j;
  if (!ParseJsonFile(text, file.string(), j, error)) return false;
  if (type.kind != TypeKind::Struct) {
    *error = file.string() + ": settings assets are records";
    return false;
  }
  if (!j.is_object()) {
    *error = file.string() + ": a settings asset holds a JSON object";
    return false;
  }
  // The scene parser's value rules, without a library: settings hold no references. Every
  // value is checked before any is written, so a bad file leaves the record as it was.
  Parser parser(nullptr, nullptr, file);
  // Collected first and written in a second loop, so an unknown field or wrong type late in the
  // file stops everything before the first write.
  std::vector<std::pair<const FieldInfo*, FieldData>> values;
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = type.structInfo->FindField(key);
    Where where{file.string(), "", key};
    if (!f) {
      *error = where.Say("unknown field");
      return false;
    }
    FieldData data;
    if (!parser.Field(value, *f->type, where, data, error)) return false;
    values.emplace_back(f, std::move(data));
  }
  for (const auto& [f, data] : values) {
    // The resolver can return null for everything because the parser, having no registry, has
    // already refused any reference that is not null.
    std::string err = ApplyValue(*f->type, f->address(out), data, [](const void*, const std::string&) -> GameObject* { return nullptr; }, nullptr);
    if (!err.empty()) {
      *error = Where{file.string(), "", f->name}.Say(err);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SettingsFieldError(const std::filesystem::path& contentDir, std::string_view asset, std::string_view field,
                               std::string_view problem, std::string_view used) {
  const std::filesystem::path file = contentDir / "resources" / (std::string(asset) + ".json");
  // Built with the same Where as the load errors, so a value that loads but is rejected later by
  // its user reads alike: "file: field F: problem; X is used".
  return Where{file.string(), "", std::string(field)}.Say(std::string(problem) + "; " + std::string(used) + " is used");
}

bool LoadSettingsAsset(const std::filesystem::path& contentDir, std::string_view name, const TypeDesc& type,
                       void* out, bool* found, std::string* error) {
  *found = false;
  // The caller puts the defaults into `out` beforehand. On a false return `found` may still be
  // true, which tells a file with errors from an absent one.
  if (ReadSettingsAsset(contentDir, name, type, out, found, error)) return true;
  *error += "; the defaults are used";
  return false;
}

}  // namespace gh
