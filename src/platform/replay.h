#pragma once
// Recording and replaying a run. A recording keeps what a run needs to be repeated (the seed,
// the starting scene or script, the store it started with) and, frame by frame, the frame's
// time step, the device share of the input rig (buttons, keys and axes as the bindings left
// them), the interface's pointer events and the screen size. Every N frames it also keeps a
// state hash, which a replay checks: the first frame whose state differs is reported with the
// objects, components and fields that differ.
//
// The file: a header (magic "GHRP", format version, seed, hash interval, scene, script name
// and text, the store's keys, a checksum), then blocks of frames, each with its byte count, a
// CRC-32 and its first frame number, then an end block with the frame count. A replay reads
// and checks the whole file before the first frame runs, so a truncated or corrupt file is
// refused with the frame and byte offset where it broke, never played in part.
//
// Recording allocates nothing per frame once its buffers have grown: records go into one
// reused block buffer, written out when it fills.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "src/platform/input.h"
#include "src/platform/store.h"

namespace gh {

class Engine;
class GameObject;
class Component;
class Interface;
struct ClassInfo;
struct FieldInfo;

inline constexpr std::uint16_t kReplayFormat = 1;

// What the state hash covers, in scene order: the objects named here whole (their tree's
// transforms, components and reflected fields), and wherever they are, the components of the
// classes listed.
struct HashScope {
  std::vector<std::string> objects;
  std::vector<const ClassInfo*> classes;
};

// Hashes the covered state into one entry per transform, per component's enabled flag and per
// stored reflected field, in a fixed order; the combined hash folds the entries, the layout
// hash says which entries there were.
class StateHasher {
 public:
  explicit StateHasher(HashScope scope) : scope_(std::move(scope)) {}

  // With labels, each entry also notes what it covers, for Describe (a mismatch asks for them;
  // the hashes every N frames go without).
  std::uint64_t Compute(const Engine& engine, bool labels = false);
  std::span<const std::uint32_t> entries() const { return entries_; }
  std::uint64_t layout() const { return layout_.h; }
  // "Player/Camera FirstPersonController.speed" for an entry of the last Compute with labels
  // (whose objects must still be there).
  std::string Describe(std::size_t entry) const;

 private:
  struct Label {
    const GameObject* object = nullptr;
    const Component* component = nullptr;  // null: the object's transform and active flag
    const FieldInfo* field = nullptr;      // null: the component's enabled flag
  };
  void HashObject(const GameObject& object, bool whole);
  struct ClassEntry {
    std::uint64_t name;  // hash of the class's name
    bool covered;        // its components are hashed wherever they are
  };
  struct Layout {
    std::uint64_t h = 0;
    void Word(std::uint64_t w) { h = (h ^ w) * 0x100000001b3ull + 0x9E3779B97F4A7C15ull; }
  };
  void Add(std::uint64_t hash, const GameObject& o, const Component* c, const FieldInfo* f);
  const ClassEntry& Class(const ClassInfo& cls);

  HashScope scope_;
  std::unordered_map<const ClassInfo*, ClassEntry> classes_;  // filled as classes are met
  // A direct-mapped cache in front of it: every component of the scene is looked up per hash.
  struct Cached {
    const ClassInfo* cls = nullptr;
    const ClassEntry* entry = nullptr;
  };
  std::array<Cached, 256> cache_{};
  std::vector<std::uint32_t> entries_;
  std::vector<Label> labels_;
  Layout layout_;
  bool labelling_ = false;
};

struct ReplayHeader {
  std::uint64_t seed = 1;
  std::uint32_t hashEvery = 60;      // 0: no hashes
  std::int64_t clock = 0;            // the local wall clock as the run began (Time::localClockAtStart)
  std::string scene;                 // the scene a game run starts in
  std::string scriptName, script;    // a script run: the script's name and text
  std::vector<std::pair<std::string, StoredValue>> store;  // the store as the run began
};

// The store's keys, for the header.
std::vector<std::pair<std::string, StoredValue>> SnapshotStore(const KeyValueStore& store);

// Records a run. It stands between the input rig and the devices: attach it after the devices
// and drop it before them. It notes each frame as the rig samples its input; EndFrame after the
// engine's frame keeps the state hash when one is due.
class ReplayRecorder final : public InputSource {
 public:
  ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header, HashScope scope);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Empty once the file is open and the header written; else why not.
  const std::string& error() const { return error_; }

  // With an interface, its pointer events and screen size are recorded too.
  void Attach(InputRig& rig, Interface* ui);
  // The time step of the frames from the next on (1/60 s until set).
  void SetFrameTime(float dt) { dt_ = dt; }
  // The window gained or lost focus (focus) or was minimised or restored before the next frame.
  void NoteAppEvent(bool focus, bool on);
  void Sample(InputRig& rig) override;
  void EndFrame(const Engine& engine);
  // Writes the end block and closes the file; also done when the recorder goes. Empty, or why
  // the file could not be written whole.
  std::string Finish();
  std::int64_t frames() const { return frames_; }

 private:
  void Flush();
  void NoteControl(int kind, int index, std::string_view name);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string error_;
  std::uint32_t hashEvery_;
  StateHasher hasher_;
  InputRig* rig_ = nullptr;
  Interface* ui_ = nullptr;
  InputSource* inner_ = nullptr;
  float dt_ = 1.0f / 60.0f;
  std::vector<std::uint8_t> appEvents_;  // noted since the last frame
  std::vector<unsigned char> block_;
  std::int64_t blockFirst_ = 0;
  std::int64_t frames_ = 0;
  float lastDt_ = -1;
  int screenW_ = -1, screenH_ = -1;
  // The device share as last written, and each control's id in the file (-1: not yet named),
  // per kind: buttons, keys, axes.
  std::vector<float> last_[3];
  std::vector<int> ids_[3];
  int nextId_ = 0;
  std::vector<std::uint32_t> lastEntries_;
  std::uint64_t lastLayout_ = 0;
};

// A recording read and checked whole.
struct ReplayTape {
  struct Control {
    int kind = 0;  // 0 button, 1 key, 2 axis
    std::string name;
  };
  struct Change {
    std::uint32_t control;
    float value;
  };
  struct Pointer {
    std::uint8_t kind;
    float x, y;
  };
  struct Hash {
    std::uint64_t combined = 0, layout = 0;
    bool full = false;              // every entry, not just the changed ones
    std::uint32_t first = 0, count = 0;  // into entries
  };
  struct Frame {
    float dt = 0;
    std::uint8_t appEvents = 0;  // how many, from firstAppEvent
    std::uint32_t firstAppEvent = 0;
    int screenW = -1, screenH = -1;  // a new screen size before this frame
    std::uint32_t firstChange = 0, changes = 0;
    std::uint32_t firstPointer = 0, pointers = 0;
    std::int32_t hash = -1;  // index into hashes
  };
  ReplayHeader header;
  std::vector<Control> controls;
  std::vector<Change> changes;
  std::vector<Pointer> pointers;
  std::vector<std::uint8_t> appEvents;  // bit 1: focus (else pause), bit 0: on
  std::vector<Hash> hashes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // (index, hash)
  std::vector<Frame> frames;
};

// Reads a recording; on failure *error says where it broke ("FILE: truncated at byte B, in
// frame F" ...).
std::unique_ptr<ReplayTape> LoadReplay(const std::filesystem::path& file, std::string* error);
std::unique_ptr<ReplayTape> ParseReplay(std::span<const unsigned char> bytes, std::string_view name,
                                        std::string* error);

// Plays a recording back: feeds its inputs into the rig in place of the devices (and into the
// interface in place of the live pointer) and checks its hashes. Per frame: run the engine's
// frame for frameTime(), then EndFrame, which returns false at the first frame whose state
// differs, with mismatch() saying what differs.
class ReplayPlayer final : public InputSource {
 public:
  ReplayPlayer(const ReplayTape& tape, HashScope scope);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  void Attach(InputRig& rig, Interface* ui);
  bool done() const { return frame_ >= static_cast<std::int64_t>(tape_.frames.size()); }
  // Before the frame: the window events recorded before it reach the engine.
  void BeforeFrame(Engine& engine);
  float frameTime() const { return done() ? 1.0f / 60.0f : tape_.frames[static_cast<std::size_t>(frame_)].dt; }
  void Sample(InputRig& rig) override;
  bool EndFrame(const Engine& engine);
  std::int64_t frame() const { return frame_; }
  std::int64_t hashesChecked() const { return checked_; }
  const std::string& mismatch() const { return mismatch_; }

 private:
  void Report(const Engine& engine, const ReplayTape::Hash& h, std::uint64_t got);

  const ReplayTape& tape_;
  StateHasher hasher_;
  InputRig* rig_ = nullptr;
  Interface* ui_ = nullptr;
  InputSource* previous_ = nullptr;
  std::vector<InputRig::Control> controls_;
  std::vector<std::uint32_t> expected_;
  std::int64_t frame_ = 0;
  std::int64_t checked_ = 0;
  std::string mismatch_;
};

}  // namespace gh
