/*
 * Records a run's input frame by frame and plays it back while checking that the game reaches the
 * same state. ReplayRecorder installs itself as the InputRig's source, collects what changed in a
 * block in memory and writes each block with a checksum; at intervals it adds state hashes from
 * StateHasher. ParseReplay turns the file into a ReplayTape, which ReplayPlayer feeds through the
 * rig and compares with hashes of its own. The player's BeforeFrame and Sample must run before
 * EndFrame, which moves on to the next frame. Writer and parser depend on the same record order,
 * so they must change together.
 */
#include "src/platform/replay.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "src/platform/engine.h"
#include "src/platform/ui.h"

namespace gh {

namespace {

constexpr unsigned char kMagic[4] = {'G', 'H', 'R', 'P'};
constexpr std::size_t kBlockHead = 12;           // size, CRC, first frame
constexpr std::size_t kBlockBytes = 32 * 1024;   // a block is written out once this full
constexpr std::int64_t kBlockFrames = 60;        // or after this many frames (a crash loses at most a second)
constexpr std::uint32_t kMaxBlock = 64u << 20;   // a larger block size is corruption

// Records inside a block.
enum Tag : std::uint8_t {
  // These numbers are stored in files, so giving one a new meaning calls for a new kReplayFormat;
  // the parser refuses files of any other format.
  kFrame = 1,       // a frame with the previous time step
  kFrameDt = 2,     // a frame with a new time step: f32
  kName = 3,        // a control first used: kind u8, name
  kDigital = 4,     // control id, held u8
  kAxis = 5,        // control id, value f32
  kPointer = 6,     // kind u8, x f32, y f32
  kScreen = 7,      // width, height
  kHash = 8,        // combined u64, layout u64, full u8, count, then (index, u32 hash) pairs
  kAppEvent = 9,    // u8: bit 1 focus (else pause), bit 0 on
  kEnd = 0xFF,      // frame count u64: the last record of a whole file
};

// --- Checksums and hashes ---------------------------------------------------------------------

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  // Entry i is what the byte i becomes after eight shift steps with the reflected CRC-32
  // polynomial. Built at compile time, it lets Crc32 do one lookup per byte.
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Standard CRC-32: the register starts inverted and is inverted again at the end. The nine
// characters 123456789 give CBF43926, and empty data gives 0.
std::uint32_t Crc32(const unsigned char* data, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;
// FNV-1a taken a word at a time: the hash runs over every covered field, so it must be quick.
struct Fnv {
  std::uint64_t h = kFnvBasis;
  void Word(std::uint64_t w) {
    h = (h ^ w) * 0x100000001b3ull;
    // Multiplication carries only upwards, so without this fold the high bits of a word would
    // never reach the low bits of the hash.
    h ^= h >> 29;
  }
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    std::uint64_t w;
    for (; n >= 8; n -= 8, b += 8) {
      std::memcpy(&w, b, 8);
      Word(w);
    }
    // The last 1 to 7 bytes are padded with zeros, and their count goes into the top byte. Without
    // the count, one zero byte and two zero bytes would hash alike.
    if (n) {
      w = 0;
      std::memcpy(&w, b, n);
      Word(w ^ (static_cast<std::uint64_t>(n) << 56));
    }
  }
  // Hashes the bytes in memory, so T must have no padding, and floats must match bit for bit: 0.0
  // and -0.0 count as different.
  template <class T>
  void Plain(const T& v) { Bytes(&v, sizeof v); }
  // The length goes in first because Bytes adds nothing for an empty string; this way an empty
  // text still leaves its mark on the hash.
  void Text(std::string_view s) {
    Plain(s.size());
    Bytes(s.data(), s.size());
  }
};

// --- Writing ----------------------------------------------------------------------------------

void PutBytes(std::vector<unsigned char>& out, const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  out.insert(out.end(), b, b + n);
}
void PutU8(std::vector<unsigned char>& out, std::uint8_t v) { out.push_back(v); }
// Writes the lowest byte first whatever the host's byte order, which Reader::LE undoes. T must be
// an unsigned integer type; callers cast signed values.
template <class T>
void PutLE(std::vector<unsigned char>& out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutF32(std::vector<unsigned char>& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutLE(out, bits);
}
// Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes AC 02:
// the low seven bits 2C with the top bit set, then 300 >> 7 = 2. Values below 128 take one byte.
void PutVar(std::vector<unsigned char>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<unsigned char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<unsigned char>(v));
}
void PutText(std::vector<unsigned char>& out, std::string_view s) {
  PutVar(out, s.size());
  PutBytes(out, s.data(), s.size());
}

// --- Reading ----------------------------------------------------------------------------------

// Bounds-checked reads; the first failure sticks and names its byte offset.
struct Reader {
  std::span<const unsigned char> bytes;
  std::size_t at = 0;
  std::size_t end = 0;  // reads stop here (the end of the block being read)
  bool failed = false;
  std::size_t failedAt = 0;

  // Subtracts instead of adding so that a huge n, such as a corrupt text length, cannot overflow;
  // this relies on at never passing end. After a failure every read returns zero or empty and
  // leaves the position alone, so callers may read several values and test failed once.
  bool Need(std::size_t n) {
    if (failed) return false;
    if (end - at < n) {
      failed = true;
      failedAt = end;
      return false;
    }
    return true;
  }
  std::uint8_t U8() { return Need(1) ? bytes[at++] : 0; }
  template <class T>
  T LE() {
    if (!Need(sizeof(T))) return 0;
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(bytes[at + i]) << (8 * i));
    at += sizeof(T);
    return v;
  }
  float F32() {
    std::uint32_t bits = LE<std::uint32_t>();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // At most ten bytes are taken, the last at shift 63. A tenth byte that still asks for more is
    // a failure, since no 64-bit value needs it.
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = U8();
      if (failed) return 0;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    failed = true;
    failedAt = at;
    return 0;
  }
  std::string Text() {
    std::uint64_t n = Var();
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
    at += n;
    return s;
  }
};

// --- State hash -------------------------------------------------------------------------------

void HashValue(Fnv& h, const TypeDesc& type, const void* p) {
  switch (type.kind) {
    case TypeKind::Bool: h.Plain(*static_cast<const bool*>(p)); break;
    case TypeKind::Int: h.Plain(*static_cast<const int*>(p)); break;
    case TypeKind::Float: h.Plain(*static_cast<const float*>(p)); break;
    case TypeKind::String: h.Text(*static_cast<const std::string*>(p)); break;
    case TypeKind::Vector2: {
      const auto& v = *static_cast<const Vector2*>(p);
      h.Plain(v.x), h.Plain(v.y);
      break;
    }
    case TypeKind::Vector3: {
      const auto& v = *static_cast<const Vector3*>(p);
      h.Plain(v.x), h.Plain(v.y), h.Plain(v.z);
      break;
    }
    case TypeKind::Quaternion: {
      const auto& q = *static_cast<const Quaternion*>(p);
      h.Plain(q.x), h.Plain(q.y), h.Plain(q.z), h.Plain(q.w);
      break;
    }
    case TypeKind::Color: {
      const auto& c = *static_cast<const Color*>(p);
      h.Plain(c.r), h.Plain(c.g), h.Plain(c.b), h.Plain(c.a);
      break;
    }
    case TypeKind::Enum:
    case TypeKind::Object:
    case TypeKind::Transform:
    case TypeKind::Component: {
      // References hash the object they reach (ids are handed out in creation order, alike
      // in two runs that went alike); enums their value.
      Value v = type.get(p);
      if (const auto* e = v.as<EnumValue>()) {
        h.Plain(e->value);
      } else {
        const GameObject* o = v.object();
        // A null reference hashes as 0.
        h.Plain(o ? o->id() : std::uint64_t{0});
      }
      break;
    }
    case TypeKind::Template: h.Text(static_cast<const TemplateRef*>(p)->name); break;
    case TypeKind::Resource: h.Text(static_cast<const ResourceRef*>(p)->name); break;
    case TypeKind::List: {
      std::size_t n = type.size(p);
      // The element count goes in ahead of the elements, so an empty list still contributes. A
      // list is a single entry however long it grows, so its length does not alter the layout.
      h.Plain(n);
      for (std::size_t i = 0; i < n; ++i) HashValue(h, *type.element, type.at(const_cast<void*>(p), i));
      break;
    }
    case TypeKind::Struct:
      for (const FieldInfo& f : type.structInfo->fields)
        if (f.address) HashValue(h, *f.type, f.address(const_cast<void*>(p)));
      break;
  }
}

// Joins the names from the root down, such as Root/Child/Leaf. Names may repeat among siblings, so
// the result is for messages, not for lookups.
std::string PathOf(const GameObject& o) {
  if (!o.parent()) return o.name();
  return PathOf(*o.parent()) + "/" + o.name();
}

std::string Hex(std::uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  // Fills from the right and keeps leading zeros, so 255 gives fourteen zeros followed by ff.
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
  return s;
}

}  // namespace

// Folds the 64-bit hash to 32 bits by combining its halves, which keeps the entries and the
// recording small. While labelling, labels_ grows in step with entries_, so one index serves both.
void StateHasher::Add(std::uint64_t hash, const GameObject& o, const Component* c, const FieldInfo* f) {
  entries_.push_back(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
  if (labelling_) labels_.push_back({&o, c, f});
}

const StateHasher::ClassEntry& StateHasher::Class(const ClassInfo& cls) {
  // A small table indexed by address spares the map lookup for classes seen lately. Two classes
  // that share a slot merely replace each other, and the map then supplies the entry again.
  Cached& slot = cache_[(reinterpret_cast<std::uintptr_t>(&cls) >> 4) % cache_.size()];
  if (slot.cls == &cls) return *slot.entry;
  auto it = classes_.find(&cls);
  if (it == classes_.end()) {
    // Once per class: a class's name, not its address, goes into the layout (addresses differ
    // between two runs of the game).
    Fnv name;
    name.Text(cls.name);
    bool covered = std::find(scope_.classes.begin(), scope_.classes.end(), &cls) != scope_.classes.end();
    it = classes_.emplace(&cls, ClassEntry{name.h, covered}).first;
  }
  slot = {&cls, &it->second};  // map nodes stay where they are
  return it->second;
}

// Adds the entries for one object and then its children, always in the same order, because a
// recording refers to entries by position. With whole set, every live component below counts;
// otherwise only those of covered classes do, yet the children are still visited. Inactive objects
// are not skipped.
void StateHasher::HashObject(const GameObject& object, bool whole) {
  bool objectDone = false;
  // Adds the object's own entry at most once, just before its first covered component. An object
  // without one adds neither an entry nor a layout word unless whole is set.
  auto objectEntry = [&] {
    if (objectDone) return;
    objectDone = true;
    Fnv h;
    const Transform& t = object.transform();
    Vector3 p = t.localPosition();
    Quaternion q = t.localRotation();
    h.Plain(p.x), h.Plain(p.y), h.Plain(p.z), h.Plain(q.x), h.Plain(q.y), h.Plain(q.z), h.Plain(q.w);
    h.Plain(object.activeSelf());
    Add(h.h, object, nullptr, nullptr);
    layout_.Word(object.id());
  };
  if (whole) objectEntry();
  for (const auto& owned : object.components()) {
    const Component& c = *owned;
    if (c.destroyed()) continue;
    const ClassEntry& cls = Class(c.classInfo());
    if (!whole && !cls.covered) continue;
    objectEntry();
    // Object ids and class names make up the layout. When two layouts agree, the same index stands
    // for the same field in both, which is what allows hashes to be stored as differences.
    layout_.Word(cls.name);
    Fnv enabled;
    enabled.Plain(c.enabled());
    Add(enabled.h, object, &c, nullptr);
    // Walks from the component's own class up through its bases, so inherited fields are hashed
    // too. Each class gets its own instance pointer because its field addresses are taken relative
    // to that.
    for (const ClassInfo* info = &c.classInfo(); info; info = info->base) {
      void* instance = info->instance ? info->instance(const_cast<Component*>(&c)) : nullptr;
      if (!instance) continue;
      for (const FieldInfo& f : info->fields) {
        if (!f.address) continue;  // a property: computed from stored fields
        Fnv h;
        HashValue(h, *f.type, f.address(instance));
        Add(h.h, object, &c, &f);
      }
    }
  }
  for (const GameObject* child : object.children())
    if (!child->destroyed()) HashObject(*child, whole);
}

// Starts afresh on each call; entries() and layout() describe the latest call only. With labels
// set it also notes what each entry covers. Those labels are raw pointers into the scene, so
// Describe must be used before any of these objects is destroyed.
std::uint64_t StateHasher::Compute(const Engine& engine, bool labels) {
  labelling_ = labels;
  entries_.clear();
  labels_.clear();
  layout_ = {};
  for (const GameObject* root : engine.roots()) {
    if (root->destroyed()) continue;
    bool whole = std::find(scope_.objects.begin(), scope_.objects.end(), root->name()) != scope_.objects.end();
    HashObject(*root, whole);
  }
  Fnv combined;
  combined.Bytes(entries_.data(), entries_.size() * sizeof(std::uint32_t));
  // Time and the random generator: a run that drew differently shows at once.
  const Time& time = const_cast<Engine&>(engine).time();
  combined.Plain(time.frameCount);
  combined.Plain(const_cast<Engine&>(engine).random().Fingerprint());
  return combined.h;
}

std::string StateHasher::Describe(std::size_t entry) const {
  // Without labels, or past their end, only the number can be given.
  if (entry >= labels_.size()) return "entry " + std::to_string(entry);
  const Label& l = labels_[entry];
  std::string s = PathOf(*l.object);
  if (!l.component) return s + " (transform, active)";
  s += " " + l.component->classInfo().name;
  s += l.field ? "." + l.field->name : " (enabled)";
  return s;
}

std::vector<std::pair<std::string, StoredValue>> SnapshotStore(const KeyValueStore& store) {
  std::vector<std::pair<std::string, StoredValue>> out;
  store.Visit([&](std::string_view key, const StoredValue& v) { out.emplace_back(std::string(key), v); });
  return out;
}

// --- Recording --------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header, HashScope scope)
    : path_(file), hashEvery_(header.hashEvery), hasher_(std::move(scope)) {
  // The body is built in memory first because its size goes ahead of it and its checksum behind
  // it. On disk the order is magic, format, body size, body, CRC of the body.
  std::vector<unsigned char> body;
  PutLE(body, header.seed);
  PutLE(body, header.hashEvery);
  PutLE(body, static_cast<std::uint64_t>(header.clock));
  PutText(body, header.scene);
  PutText(body, header.scriptName);
  PutText(body, header.script);
  PutVar(body, header.store.size());
  for (const auto& [key, value] : header.store) {
    PutText(body, key);
    // The variant's index doubles as the type byte: 0 integer, 1 float, 2 text. Reordering the
    // alternatives of StoredValue would therefore change the file format.
    PutU8(body, static_cast<std::uint8_t>(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) PutLE(body, static_cast<std::uint32_t>(*i));
    else if (const auto* f = std::get_if<float>(&value)) PutF32(body, *f);
    else PutText(body, std::get<std::string>(value));
  }
  std::vector<unsigned char> head(std::begin(kMagic), std::end(kMagic));
  PutLE(head, kReplayFormat);
  PutLE(head, static_cast<std::uint32_t>(body.size()));
  head.insert(head.end(), body.begin(), body.end());
  PutLE(head, Crc32(body.data(), body.size()));

  file_ = std::fopen(file.string().c_str(), "wb");
  if (!file_ || std::fwrite(head.data(), 1, head.size(), file_) != head.size()) {
    error_ = "cannot write the recording " + file.string();
    if (file_) std::fclose(file_);
    // A null file_ turns recording off: Sample still passes input through, EndFrame and Flush do
    // nothing, and Finish returns the error kept here.
    file_ = nullptr;
    return;
  }
  block_.reserve(kBlockBytes + 4096);
  appEvents_.reserve(16);
  // Leaves room for the block head at the front, which Flush fills in once the payload's size and
  // checksum are known.
  block_.resize(kBlockHead);
}

ReplayRecorder::~ReplayRecorder() {
  Finish();
  // Puts the former source back only if this recorder is still the one installed, so a source set
  // later is not overwritten.
  if (rig_ && rig_->source() == this) rig_->SetSource(inner_);
}

void ReplayRecorder::Attach(InputRig& rig, Interface* ui) {
  rig_ = &rig;
  ui_ = ui;
  // The former source is kept and still does the real sampling; the recorder only looks at what it
  // leaves in the rig.
  inner_ = rig.source();
  rig.SetSource(this);
}

void ReplayRecorder::NoteAppEvent(bool focus, bool on) {
  // Gives 3 for focus gained, 2 for focus lost, 1 for pause and 0 for resume. The byte waits until
  // the next Sample, since an event can only be stored inside a frame.
  appEvents_.push_back(static_cast<std::uint8_t>((focus ? 2 : 0) | (on ? 1 : 0)));
}

void ReplayRecorder::NoteControl(int kind, int index, std::string_view name) {
  PutU8(block_, kName);
  PutU8(block_, static_cast<std::uint8_t>(kind));
  PutText(block_, name);
  // One counter serves buttons, keys and axes together. The id itself is not written: the parser
  // derives it from the order of the name records, so each name must be written exactly once and
  // before its first use.
  ids_[kind][static_cast<std::size_t>(index)] = nextId_++;
}

void ReplayRecorder::Sample(InputRig& rig) {
  // The inner source must run first, as the device states read below are the ones it sets. It runs
  // even when nothing is being recorded.
  if (inner_) inner_->Sample(rig);
  if (!file_) return;
  // The frame record has to come before all others of the frame, because the parser adds what
  // follows to the latest frame. A steady time step costs one byte per frame instead of five.
  if (dt_ == lastDt_) {
    PutU8(block_, kFrame);
  } else {
    PutU8(block_, kFrameDt);
    PutF32(block_, dt_);
    lastDt_ = dt_;
  }
  for (std::uint8_t e : appEvents_) {
    PutU8(block_, kAppEvent);
    PutU8(block_, e);
  }
  appEvents_.clear();
  if (ui_) {
    if (ui_->screenWidth() != screenW_ || ui_->screenHeight() != screenH_) {
      screenW_ = ui_->screenWidth();
      screenH_ = ui_->screenHeight();
      PutU8(block_, kScreen);
      PutVar(block_, static_cast<std::uint32_t>(screenW_));
      PutVar(block_, static_cast<std::uint32_t>(screenH_));
    }
    // The queued events are only read here and stay in the queue for the interface.
    for (const PointerEvent& e : ui_->queuedEvents()) {
      PutU8(block_, kPointer);
      PutU8(block_, static_cast<std::uint8_t>(e.kind));
      PutF32(block_, e.position.x);
      PutF32(block_, e.position.y);
    }
  }
  const int counts[3] = {rig.buttonCount(), rig.keyCount(), rig.axisCount()};
  // The kinds are 0 button, 1 key and 2 axis, the same numbers that the name records and the
  // player use. Only changes are written: a key held for 100 frames gives one record when it goes
  // down and one when it comes up.
  for (int kind = 0; kind < 3; ++kind) {
    auto& last = last_[kind];
    if (last.size() < static_cast<std::size_t>(counts[kind])) {
      // New controls were named since: they start released (grows only as names appear).
      last.resize(static_cast<std::size_t>(counts[kind]), 0.0f);
      ids_[kind].resize(static_cast<std::size_t>(counts[kind]), -1);
    }
    for (int i = 0; i < counts[kind]; ++i) {
      float now = kind == 0   ? (rig.deviceButton(i) ? 1.0f : 0.0f)
                  : kind == 1 ? (rig.deviceKey(i) ? 1.0f : 0.0f)
                              : rig.deviceAxis(i);
      auto& was = last[static_cast<std::size_t>(i)];
      if (now == was) continue;
      was = now;
      // A negative id means that the file does not name this control yet, so controls that are
      // never touched take no space.
      if (ids_[kind][static_cast<std::size_t>(i)] < 0)
        NoteControl(kind, i, kind == 0 ? rig.buttonName(i) : kind == 1 ? rig.keyName(i) : rig.axisName(i));
      const auto id = static_cast<std::uint32_t>(ids_[kind][static_cast<std::size_t>(i)]);
      if (kind == 2) {
        PutU8(block_, kAxis);
        PutVar(block_, id);
        PutF32(block_, now);
      } else {
        PutU8(block_, kDigital);
        PutVar(block_, id);
        PutU8(block_, now != 0 ? 1 : 0);
      }
    }
  }
}

void ReplayRecorder::EndFrame(const Engine& engine) {
  if (!file_) return;
  ++frames_;
  // An interval of 0 turns hashing off. The count has already gone up, so an interval of 60 hashes
  // after the 60th frame and the record belongs to frame 59, counting from 0.
  if (hashEvery_ && frames_ % hashEvery_ == 0) {
    std::uint64_t combined = hasher_.Compute(engine);
    std::span<const std::uint32_t> entries = hasher_.entries();
    // Only the entries that changed since the last hash, unless the layout changed.
    bool full = hasher_.layout() != lastLayout_ || entries.size() != lastEntries_.size();
    std::size_t changed = 0;
    if (!full)
      for (std::size_t i = 0; i < entries.size(); ++i) changed += entries[i] != lastEntries_[i];
    PutU8(block_, kHash);
    PutLE(block_, combined);
    PutLE(block_, hasher_.layout());
    PutU8(block_, full ? 1 : 0);
    PutVar(block_, full ? entries.size() : changed);
    // A full record lists every hash and leaves the indexes out, as they simply count up.
    // Otherwise each changed entry is an index and a hash: with 3 of 1000 entries changed, 3 pairs
    // are written.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!full && entries[i] == lastEntries_[i]) continue;
      if (!full) PutVar(block_, i);
      PutLE(block_, entries[i]);
    }
    lastEntries_.assign(entries.begin(), entries.end());
    lastLayout_ = hasher_.layout();
  }
  // Blocks are cut only here, between frames, so that a block's first frame number equals the
  // number of frames stored before it, which the parser checks.
  if (block_.size() >= kBlockBytes || frames_ - blockFirst_ >= kBlockFrames) Flush();
}

void ReplayRecorder::Flush() {
  if (!file_ || block_.size() == kBlockHead) return;
  const std::size_t payload = block_.size() - kBlockHead;
  std::uint32_t head[3] = {static_cast<std::uint32_t>(payload), Crc32(block_.data() + kBlockHead, payload),
                           static_cast<std::uint32_t>(blockFirst_)};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 4; ++i) block_[static_cast<std::size_t>(k * 4 + i)] = static_cast<unsigned char>(head[k] >> (8 * i));
  if (std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size() || std::fflush(file_) != 0)
    error_ = "cannot write the recording " + path_.string();
  block_.resize(kBlockHead);
  blockFirst_ = frames_;
}

// May be called again: once the file is closed it only returns the stored error. The destructor
// calls it as well, but a caller who wants to see the error must do so directly.
std::string ReplayRecorder::Finish() {
  if (!file_) return error_;
  Flush();  // the end gets a block of its own
  PutU8(block_, kEnd);
  PutLE(block_, static_cast<std::uint64_t>(frames_));
  Flush();
  if (std::fclose(file_) != 0 && error_.empty()) error_ = "cannot write the recording " + path_.string();
  file_ = nullptr;
  return error_;
}

// --- Reading a recording ----------------------------------------------------------------------

std::unique_ptr<ReplayTape> ParseReplay(std::span<const unsigned char> bytes, std::string_view name,
                                        std::string* error) {
  // Sets the message and yields null, so error must point to a string.
  auto fail = [&](std::string what) {
    *error = std::string(name) + ": " + what;
    return nullptr;
  };
  auto tape = std::make_unique<ReplayTape>();
  Reader r{bytes, 0, bytes.size()};
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a recording of this game");
  r.at = 4;
  std::uint16_t format = r.LE<std::uint16_t>();
  std::uint32_t headSize = r.LE<std::uint32_t>();
  if (r.failed) return fail("truncated at byte " + std::to_string(r.failedAt) + ", in the header (before frame 0)");
  if (format != kReplayFormat)
    return fail("recorded in format version " + std::to_string(format) + "; this build replays version " +
                std::to_string(kReplayFormat) + " only");
  // The four extra bytes are the checksum behind the body. With this length confirmed, the
  // checksum can be compared before any header field is believed.
  if (bytes.size() - r.at < static_cast<std::size_t>(headSize) + 4)
    return fail("truncated at byte " + std::to_string(bytes.size()) + ", in the header (before frame 0)");
  const std::size_t bodyAt = r.at;
  Reader crc{bytes, bodyAt + headSize, bytes.size()};
  if (crc.LE<std::uint32_t>() != Crc32(bytes.data() + bodyAt, headSize))
    return fail("corrupt header at byte " + std::to_string(bodyAt) + " (before frame 0): checksum mismatch");
  r.end = bodyAt + headSize;
  ReplayHeader& h = tape->header;
  h.seed = r.LE<std::uint64_t>();
  h.hashEvery = r.LE<std::uint32_t>();
  h.clock = static_cast<std::int64_t>(r.LE<std::uint64_t>());
  h.scene = r.Text();
  h.scriptName = r.Text();
  h.script = r.Text();
  // The key count may be nonsense, so the loop also stops at the first failed read. Such a read
  // yields type 0, which gets past the type test, and the failure is reported after the loop.
  std::uint64_t keys = r.Var();
  for (std::uint64_t k = 0; k < keys && !r.failed; ++k) {
    std::string key = r.Text();
    std::uint8_t type = r.U8();
    if (type == 0) h.store.emplace_back(std::move(key), static_cast<std::int32_t>(r.LE<std::uint32_t>()));
    else if (type == 1) h.store.emplace_back(std::move(key), r.F32());
    else if (type == 2) h.store.emplace_back(std::move(key), r.Text());
    else return fail("bad store entry at byte " + std::to_string(r.at - 1) + " (before frame 0)");
  }
  if (r.failed || r.at != r.end) return fail("bad header at byte " + std::to_string(r.failed ? r.failedAt : r.at));

  std::size_t at = r.end + 4;
  float dt = 0;
  bool ended = false;
  while (!ended) {
    const std::int64_t frame = static_cast<std::int64_t>(tape->frames.size());
    const std::string where = ", in frame " + std::to_string(frame);
    // Data that stops neatly between two blocks is still incomplete, because only an end record
    // finishes a recording.
    if (at == bytes.size()) return fail("truncated at byte " + std::to_string(at) + where + " (no end block)");
    Reader head{bytes, at, bytes.size()};
    std::uint32_t size = head.LE<std::uint32_t>();
    std::uint32_t sum = head.LE<std::uint32_t>();
    std::uint32_t first = head.LE<std::uint32_t>();
    if (head.failed) return fail("truncated at byte " + std::to_string(bytes.size()) + where + " (in a block's head)");
    // Comparing the first frame with the frames read so far reveals a lost, repeated or misplaced
    // block even when its own checksum is right.
    if (size > kMaxBlock || first != frame)
      return fail("corrupt block at byte " + std::to_string(at) + where + ": bad block head");
    if (bytes.size() - head.at < size)
      return fail("truncated at byte " + std::to_string(bytes.size()) + where + " (the block at byte " +
                  std::to_string(at) + " is cut short)");
    if (Crc32(bytes.data() + head.at, size) != sum)
      return fail("corrupt block at byte " + std::to_string(at) + where + ": checksum mismatch");
    Reader b{bytes, head.at, head.at + size};
    while (b.at < b.end && !b.failed) {
      const std::size_t recordAt = b.at;
      // The frame to name in messages is the last one begun, or 0 when none has.
      const std::int64_t in = std::max<std::int64_t>(0, static_cast<std::int64_t>(tape->frames.size()) - 1);
      auto bad = [&](std::string_view what) {
        return fail(std::string(what) + " at byte " + std::to_string(recordAt) + ", in frame " + std::to_string(in));
      };
      std::uint8_t tag = b.U8();
      if ((tag != kFrame && tag != kFrameDt && tag != kEnd && tag != kName) && tape->frames.empty())
        return bad("a record before the first frame");
      // Fetched anew for each record, since adding a frame may move the vector's contents.
      ReplayTape::Frame* f = tape->frames.empty() ? nullptr : &tape->frames.back();
      switch (tag) {
        // The time step carries over to later frames, across blocks too, until another such record
        // replaces it.
        case kFrameDt: dt = b.F32(); [[fallthrough]];
        case kFrame: {
          ReplayTape::Frame next;
          next.dt = dt;
          // All records up to the next frame belong to this one, so its changes and pointer events
          // lie side by side and a start index with a count is enough to find them.
          next.firstChange = static_cast<std::uint32_t>(tape->changes.size());
          next.firstPointer = static_cast<std::uint32_t>(tape->pointers.size());
          tape->frames.push_back(next);
          break;
        }
        case kName: {
          std::uint8_t kind = b.U8();
          std::string n = b.Text();
          if (kind > 2 || n.empty()) return bad("bad control name");
          tape->controls.push_back({kind, std::move(n)});
          break;
        }
        case kDigital:
        case kAxis: {
          std::uint64_t id = b.Var();
          float v = tag == kAxis ? b.F32() : static_cast<float>(b.U8());
          // The id must be named already, and the record must suit the control: axis records for
          // axes, digital records for buttons and keys.
          if (id >= tape->controls.size() || (tag == kAxis) != (tape->controls[id].kind == 2))
            return bad("an input of an unknown control");
          tape->changes.push_back({static_cast<std::uint32_t>(id), v});
          ++f->changes;
          break;
        }
        case kPointer: {
          std::uint8_t kind = b.U8();
          float x = b.F32(), y = b.F32();
          if (kind > 2) return bad("a bad pointer event");
          tape->pointers.push_back({kind, x, y});
          ++f->pointers;
          break;
        }
        case kAppEvent: {
          std::uint8_t e = b.U8();
          // Two bits are in use, so 3 is the largest value. A 256th event in one frame is refused.
          if (e > 3 || f->appEvents == 255) return bad("a bad window event");
          if (f->appEvents++ == 0) f->firstAppEvent = static_cast<std::uint32_t>(tape->appEvents.size());
          tape->appEvents.push_back(e);
          break;
        }
        case kScreen:
          // A new screen size, from this frame on.
          f->screenW = static_cast<int>(std::min<std::uint64_t>(b.Var(), 1u << 20));
          f->screenH = static_cast<int>(std::min<std::uint64_t>(b.Var(), 1u << 20));
          if (f->screenW >= (1 << 16) || f->screenH >= (1 << 16)) return bad("a bad screen size");
          break;
        case kHash: {
          ReplayTape::Hash hash;
          hash.combined = b.LE<std::uint64_t>();
          hash.layout = b.LE<std::uint64_t>();
          hash.full = b.U8() != 0;
          std::uint64_t n = b.Var();
          // Each entry takes at least four bytes, so a count above the block's size in bytes
          // cannot be genuine.
          if (n > size) return bad("a bad hash record");
          hash.first = static_cast<std::uint32_t>(tape->entries.size());
          hash.count = static_cast<std::uint32_t>(n);
          for (std::uint64_t i = 0; i < n && !b.failed; ++i) {
            std::uint32_t index = hash.full ? static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(b.Var());
            tape->entries.emplace_back(index, b.LE<std::uint32_t>());
          }
          if (f->hash >= 0) return bad("a second hash");
          f->hash = static_cast<std::int32_t>(tape->hashes.size());
          tape->hashes.push_back(hash);
          break;
        }
        case kEnd: {
          std::uint64_t count = b.LE<std::uint64_t>();
          if (!b.failed && count != tape->frames.size()) return bad("an end block with the wrong frame count");
          // The end record must also be the last thing in its block and in the file.
          if (!b.failed && (b.at != b.end || b.end != bytes.size())) return bad("bytes after the end");
          ended = true;
          break;
        }
        default: return bad("an unknown record");
      }
      if (b.failed) return bad("a record cut short");
    }
    at = b.end;
  }
  return tape;
}

std::unique_ptr<ReplayTape> LoadReplay(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole file is in memory, so the byte offsets in error messages are offsets in the file.
  return ParseReplay(bytes, file.string(), error);
}

// --- Playing back -----------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(const ReplayTape& tape, HashScope scope) : tape_(tape), hasher_(std::move(scope)) {}

ReplayPlayer::~ReplayPlayer() {
  if (rig_ && rig_->source() == this) rig_->SetSource(previous_);
}

void ReplayPlayer::Attach(InputRig& rig, Interface* ui) {
  rig_ = &rig;
  ui_ = ui;
  // Unlike the recorder, the player never samples the former source; it only keeps it to be put
  // back.
  previous_ = rig.source();
  rig.SetSource(this);
  controls_.clear();
  // Looks each recorded control up by name, in the order of the tape, so that a recorded id
  // indexes controls_ directly. The rig may number its controls differently than it did during
  // recording.
  for (const ReplayTape::Control& c : tape_.controls)
    controls_.push_back(c.kind == 0 ? rig.Button(c.name) : c.kind == 1 ? rig.Key(c.name) : rig.Axis(c.name));
}

void ReplayPlayer::BeforeFrame(Engine& engine) {
  if (done()) return;
  const ReplayTape::Frame& f = tape_.frames[static_cast<std::size_t>(frame_)];
  // Delivers focus and pause changes ahead of the frame whose Sample recorded them.
  for (std::uint32_t i = 0; i < f.appEvents; ++i) {
    std::uint8_t e = tape_.appEvents[f.firstAppEvent + i];
    if (e & 2) engine.ApplicationFocus(e & 1);
    else engine.ApplicationPause(e & 1);
  }
}

void ReplayPlayer::Sample(InputRig& rig) {
  if (done()) return;
  const ReplayTape::Frame& f = tape_.frames[static_cast<std::size_t>(frame_)];
  if (ui_) {
    // The live pointer plays no part: only the recorded one does.
    ui_->DropQueuedEvents();
    // A size is stored only when it changes; a negative one means no change. It is set before the
    // pointer events, the order in which the recorder wrote them.
    if (f.screenW >= 0) ui_->SetScreenSize(f.screenW, f.screenH);
    for (std::uint32_t i = 0; i < f.pointers; ++i) {
      const ReplayTape::Pointer& p = tape_.pointers[f.firstPointer + i];
      Vector2 at(p.x, p.y);
      if (p.kind == static_cast<std::uint8_t>(PointerEvent::Kind::Down)) ui_->PointerDown(at);
      else if (p.kind == static_cast<std::uint8_t>(PointerEvent::Kind::Move)) ui_->PointerMove(at);
      else ui_->PointerUp(at);
    }
  }
  // Controls missing here keep the state set in earlier frames, so each recorded frame must be
  // sampled once and in order.
  for (std::uint32_t i = 0; i < f.changes; ++i) {
    const ReplayTape::Change& c = tape_.changes[f.firstChange + i];
    InputRig::Control control = controls_[c.control];
    switch (tape_.controls[c.control].kind) {
      case 0: rig.SetDeviceButton(control, c.value != 0); break;
      case 1: rig.SetDeviceKey(control, c.value != 0); break;
      default: rig.SetDeviceAxis(control, c.value); break;
    }
  }
}

bool ReplayPlayer::EndFrame(const Engine& engine) {
  if (done()) return true;  // frames past the recording's end are not checked
  const ReplayTape::Frame& f = tape_.frames[static_cast<std::size_t>(frame_)];
  if (f.hash >= 0) {
    const ReplayTape::Hash& h = tape_.hashes[static_cast<std::size_t>(f.hash)];
    // A full record starts the expected entries afresh and a partial one corrects them: a, b, c
    // followed by the pair (1, d) gives a, d, c. This must happen for matching hashes too, since
    // later records build on it.
    if (h.full) expected_.assign(h.count, 0);
    for (std::uint32_t i = 0; i < h.count; ++i) {
      auto [index, value] = tape_.entries[h.first + i];
      if (index < expected_.size()) expected_[index] = value;
    }
    ++checked_;
    // Only the combined hash decides; the single entries serve the report. On a mismatch frame_
    // stays where it is, so the report names the frame that went wrong.
    if (std::uint64_t got = hasher_.Compute(engine); got != h.combined) {
      Report(engine, h, got);
      return false;
    }
  }
  ++frame_;
  return true;
}

void ReplayPlayer::Report(const Engine& engine, const ReplayTape::Hash& h, std::uint64_t got) {
  hasher_.Compute(engine, true);  // the same state again, with what each entry covers
  std::span<const std::uint32_t> now = hasher_.entries();
  mismatch_ = "Replay: the state differs at frame " + std::to_string(frame_) + " (recorded hash " +
              Hex(h.combined) + ", replayed " + Hex(got) + ")";
  // Entries can be compared one by one only if both sides cover the same things in the same order;
  // otherwise just the two counts are reported.
  if (hasher_.layout() != h.layout || now.size() != expected_.size()) {
    mismatch_ += "\n  the objects hashed differ: " + std::to_string(expected_.size()) + " entries recorded, " +
                 std::to_string(now.size()) + " replayed";
    return;
  }
  constexpr int kShown = 12;
  int shown = 0, differing = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == expected_[i]) continue;
    ++differing;
    // Counting goes on after the limit so that the total is right: 15 differences give 12 lines
    // and a note of 3 more.
    if (shown++ < kShown) mismatch_ += "\n  differs: " + hasher_.Describe(i);
  }
  if (differing > kShown) mismatch_ += "\n  ... and " + std::to_string(differing - kShown) + " more";
  if (differing == 0) mismatch_ += "\n  every object agrees: the frame count or the random generator differs";
}

}  // namespace gh
