#pragma once
// Scenes and templates are JSON files under content/scenes/ and content/templates/, read
// through the reflection tables into SceneData: a checked description that the engine builds
// objects from. Parsing checks everything a build needs (classes, fields, value types,
// references, templates), so a bad file fails before any object exists, with an error that
// names the file, the object and the field.
//
// File shape:
//   { "objects": [ OBJECT, ... ] }            a scene; a template file has one "root": OBJECT
//   OBJECT = { "name": "Lamp", "id": "lamp", "tag": "Untagged", "layer": 0, "active": true,
//              "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//              "persistent": false,
//              "components": [ { "type": "Class", "fields": { "name": VALUE } } ],
//              "children": [ OBJECT, ... ] }
//   or an instance of a template: { "template": "Door", "id": "door1", "name": ..., "position": ...,
//              "active": ..., "fields": { "Class": { "name": VALUE } } }   (fields of the root's components)
//   VALUE: JSON scalars, [x,y,z] vectors, [r,g,b,a] colours, enum names as strings, lists as
//          arrays, records as objects, { "ref": "id" } for an object or transform,
//          { "ref": "id", "component": "Class" } for a component, template and resource names
//          as strings. Ids are local to their file; "door1/inner" reaches an id inside an instance.
// A key appears once in an object, and trees nest at most kMaxObjectDepth objects deep.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/math.h"
#include "src/platform/reflection.h"

namespace gh {

class Engine;

// The deepest object tree a scene or template builds: a root is at depth 1, and a template
// instance adds its template's depth below where it is placed.
inline constexpr std::size_t kMaxObjectDepth = 64;

// A field's value in scene data.
struct FieldData {
  enum class Kind { Scalar, ObjectRef, ComponentRef, List, Record };
  Kind kind = Kind::Scalar;
  Value scalar;                        // Scalar (also null references)
  std::string ref;                     // ObjectRef, ComponentRef: the id, qualified
  const ClassInfo* refClass = nullptr; // ComponentRef
  std::vector<FieldData> items;        // List
  std::vector<struct FieldMember> members;  // Record
};

struct FieldMember {
  const FieldInfo* field = nullptr;
  FieldData value;
};

struct FieldAssignment {
  const FieldInfo* field = nullptr;
  const ClassInfo* owner = nullptr;  // the class that declares the field
  FieldData value;
};

struct ComponentData {
  const ClassInfo* cls = nullptr;
  std::vector<FieldAssignment> fields;
};

struct ObjectData {
  std::string id;  // qualified within the built tree
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool persistent = false;
  Vector3 position;
  Vector3 rotation;  // Euler degrees
  Vector3 scale = Vector3::one();
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
};

struct SceneData {
  std::string name;
  std::filesystem::path file;
  std::vector<ObjectData> roots;
};

// Finds, parses and caches scenes and templates by name.
class SceneLibrary {
 public:
  explicit SceneLibrary(Engine& engine) : engine_(engine) {}

  // Null with *error set when the file is missing or bad.
  std::shared_ptr<const SceneData> Scene(std::string_view name, std::string* error);
  std::shared_ptr<const SceneData> Template(std::string_view name, std::string* error);
  // Parses a file's text; `kind` is "scene" or "template".
  std::shared_ptr<const SceneData> Parse(std::string_view text, const std::filesystem::path& file,
                                         std::string_view kind, std::string* error);
  bool ResourceExists(std::string_view name) const;
  // True while the template is being read (its own file, or one it contains, is parsing).
  bool LoadingTemplate(std::string_view name) const;

 private:
  std::shared_ptr<const SceneData> Load(const std::filesystem::path& dir, std::string_view name,
                                        std::string_view kind, std::string* error);
  // The regular files of a content folder, by name and by name without the extension.
  struct Listing {
    std::set<std::string, std::less<>> names, stems;
  };
  const Listing& FilesIn(const std::filesystem::path& folder) const;

  Engine& engine_;
  std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> templates_;
  std::vector<std::string> loadingTemplates_;  // to refuse a template that contains itself
  // Content does not change while the game runs: each folder is listed once.
  mutable std::map<std::string, Listing, std::less<>> listings_;
};

// Settings assets: JSON files in content/resources/ that fill a reflected record. A missing
// file leaves the defaults and returns true with *found false. A bad file leaves the record as
// it was (its defaults) and returns false with *error one line for the log: the file, the field,
// what was wrong, and "; the defaults are used". The game starts on the defaults either way.
bool LoadSettingsAsset(const std::filesystem::path& contentDir, std::string_view name, const TypeDesc& type,
                       void* out, bool* found, std::string* error);

// The log line for a value of a settings asset that was read but cannot be used, in the form
// of the loader's own: "FILE: field 'NAME': PROBLEM; USED is used" (USED: what stands in).
std::string SettingsFieldError(const std::filesystem::path& contentDir, std::string_view asset, std::string_view field,
                               std::string_view problem, std::string_view used);

template <class T>
bool LoadSettingsAsset(const std::filesystem::path& contentDir, std::string_view name, T& out, bool* found,
                       std::string* error) {
  return LoadSettingsAsset(contentDir, name, *TypeOf<T>(), &out, found, error);
}

// A settings asset read once per content folder, through `read` (which loads and checks it),
// and kept until the content folder changes or it is forgotten.
template <class T>
class CachedSettingsAsset {
 public:
  template <class Read>
  T& Get(const std::filesystem::path& contentDir, Read&& read) {
    if (!read_ || contentDir_ != contentDir) {
      value_ = read();
      contentDir_ = contentDir;
      read_ = true;
    }
    return value_;
  }
  void Forget() { read_ = false; }

 private:
  std::filesystem::path contentDir_;
  bool read_ = false;
  T value_;
};

// Turns a qualified id of the file being built into the object it names (null when none).
using ResolveId = GameObject* (*)(const void* ctx, const std::string& id);
// Writes a parsed field value into a field of a live instance.
std::string ApplyField(const FieldInfo& field, void* instance, const FieldData& data, ResolveId resolve,
                       const void* ctx);
// Copies every stored field of `from` into `to` (same type); references to objects inside the
// copied tree are remapped with `remap`, others kept.
void CopyFields(const TypeDesc& type, const void* from, void* to, GameObject* (*remap)(const void* ctx, GameObject* o),
                const void* ctx);

}  // namespace gh
