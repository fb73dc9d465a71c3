/*
 * Records a scripted run of 200 frames into a file, then plays it back on a fresh engine and
 * compares what the input did to the game state. The fixture's Record writes the recording,
 * Restart swaps in a new engine, and Build must then make the same objects again before a player
 * is attached. Both sides hash the state after each frame, so a playback that strays shows up in
 * the frame where it first differs. The last test works on the bytes instead: it finds the block
 * boundaries in a good recording, damages copies of it and checks which frame and byte the parser
 * reports.
 */
#include "src/platform/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "src/platform/ui.h"
#include "tests/platform/engine_fixture.h"

namespace gh::test {
namespace {

// Drives the device share as a keyboard and stick would: the stick swings, Jump is held every
// seventh frame.
class ScriptedDevices final : public InputSource {
 public:
  explicit ScriptedDevices(InputRig& rig) : jump_(rig.Button("Jump")), move_(rig.Axis("Horizontal")) {}
  void Sample(InputRig& rig) override {
    // Counted before use, so the first sample is frame 1 and Jump is held on samples 7, 14 and so
    // on up to 196: 28 presses in 200 frames, each one frame long.
    ++frame_;
    rig.SetDeviceButton(jump_, frame_ % 7 == 0);
    // The remainder is 0 to 10, so the stick stays within -0.5 to 0.5. Sample 1 gives 37 % 11 = 4
    // and so -0.1; sample 2 gives 74 % 11 = 8 and so 0.3.
    rig.SetDeviceAxis(move_, static_cast<float>((frame_ * 37) % 11) / 10.0f - 0.5f);
  }

 private:
  int frame_ = 0;
  InputRig::Control jump_, move_;
};

// Hears the window's focus: a recorded focus loss shows in the hashed state.
class FocusNote : public Component {
 public:
  bool focused = true;
  void OnApplicationFocus(bool on) override { focused = on; }
  static void Reflect(ClassBuilder<FocusNote>& c) { c.field<&FocusNote::focused>("focused"); }
};

class ReplayTest : public EngineTest {
 public:
  static constexpr int kFrames = 200;
  static constexpr int kFocusLost = 100;  // the window loses focus before this frame
  static constexpr int kClick = 50;       // a click at (300, 200) before this frame

  ReplayTest() { registry.Register<FocusNote>("FocusNote"); }

  // A hero that walks by the stick and counts its jumps in its label: what the input does
  // shows in the hashed state. Notes each frame's stick value.
  GameObject& Build() {
    ui = std::make_unique<Interface>(*engine);
    ui->SetScreenSize(800, 600);
    GameObject& hero = Make("Hero");
    Recorder& r = hero.AddComponent<Recorder>();
    hero.AddComponent<FocusNote>();
    Actor& a = hero.AddComponent<Actor>();
    // Captures `this` rather than the engine, because Restart replaces the engine. The Recorder is
    // held by reference and belongs to the hero built in the same call.
    a.onUpdate = [this, &r](Actor& self) {
      InputRig& rig = engine->input();
      float stick = rig.GetAxis("Horizontal");
      sticks.push_back(stick);
      Vector3 p = self.transform().localPosition();
      // The step is stick times delta time, so a wrong stick value or a wrong time step in
      // playback both move the hero off the recorded position.
      self.transform().SetLocalPosition(p + Vector3(stick * engine->time().deltaTime(), 0, 0));
      if (rig.GetButtonDown("Jump")) r.label += "j";
    };
    Make("Bystander").AddComponent<Recorder>();  // not covered: changing it changes no hash
    return hero;
  }
  // Recorder and player must be given the same scope, or their hashes would cover different state.
  HashScope Scope() { return {{"Hero"}, {}}; }

  // Records kFrames frames, the time step changing half way, a hash every frame.
  void Record() {
    Build();
    ScriptedDevices devices(engine->input());
    engine->input().SetSource(&devices);
    ReplayHeader header;
    header.seed = 7;
    header.hashEvery = 1;
    header.scene = "Test";
    header.store = {{"Level", std::int32_t{3}}, {"Volume", 0.5f}, {"Name", std::string("ann")}};
    {
      ReplayRecorder recorder(file, header, Scope());
      ASSERT_EQ(recorder.error(), "");
      recorder.Attach(engine->input(), ui.get());
      for (int i = 0; i < kFrames; ++i) {
        // Frames 0 to 99 use kFrame and frames 100 to 199 use 0.025, so a player that ignored the
        // recorded steps would be caught.
        float dt = i < kFrames / 2 ? kFrame : 0.025f;
        if (i == kClick) {
          ui->PointerDown(Vector2(300, 200));
          ui->PointerUp(Vector2(300, 200));
        }
        if (i == kFocusLost) {
          // The recorder is told of the focus loss separately from the engine; the playback test
          // never calls ApplicationFocus itself, so this note is its only source for the event.
          recorder.NoteAppEvent(true, false);
          engine->ApplicationFocus(false);
        }
        recorder.SetFrameTime(dt);
        engine->Frame(dt);
        recorder.EndFrame(*engine);
      }
      ASSERT_EQ(recorder.Finish(), "");
    }
    // `devices` is a local of this method, so the rig must let go of it before returning.
    engine->input().SetSource(nullptr);
    recordedEnd = engine->FindPath("Hero")->transform().localPosition();
    recordedSticks = std::move(sticks);
    // A moved-from vector has no guaranteed content; clearing it lets the playback collect its own
    // values from an empty list.
    sticks.clear();
  }

  // A fresh engine on the recording.
  void Restart() {
    // The interface was built on the old engine, so it goes first. Objects and interface are gone
    // afterwards, and Build has to follow.
    ui.reset();
    engine = std::make_unique<Engine>(registry, EngineConfig{1, dir.path(), store.get(), &log});
  }

  std::vector<unsigned char> Bytes() {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  ~ReplayTest() override { ui.reset(); }

  std::unique_ptr<Interface> ui;  // goes before the engine
  std::filesystem::path file = dir.path() / "run.ghr";
  std::vector<float> sticks, recordedSticks;
  Vector3 recordedEnd;
};

TEST_F(ReplayTest, ReplaysTheInputsAndMatchesTheStateOfEveryFrame) {
  Record();
  std::string error;
  auto tape = LoadReplay(file, &error);
  ASSERT_TRUE(tape) << error;
  EXPECT_EQ(tape->header.seed, 7u);
  EXPECT_EQ(tape->header.scene, "Test");
  ASSERT_EQ(tape->header.store.size(), 3u);
  EXPECT_EQ(tape->header.store[1].second, StoredValue(0.5f));
  ASSERT_EQ(tape->frames.size(), static_cast<std::size_t>(kFrames));

  Restart();
  Build();
  ui->SetScreenSize(1024, 768);  // the recorded size comes back
  ReplayPlayer player(*tape, Scope());
  player.Attach(engine->input(), ui.get());
  std::vector<float> steps;
  std::vector<std::int64_t> clicked;
  while (!player.done()) {
    // frame() is the index of the frame about to run and moves on only when EndFrame succeeds.
    // This press comes one frame after the recorded click, at another position, so the position
    // check below would catch it.
    if (player.frame() == kClick + 1) ui->PointerDown(Vector2(10, 10));  // live input: dropped
    player.BeforeFrame(*engine);
    steps.push_back(player.frameTime());
    engine->Frame(player.frameTime());
    for (const PointerEvent& e : ui->frameEvents()) {
      EXPECT_TRUE(e.position.x == 300 && e.position.y == 200) << "an event not recorded, in frame " << player.frame();
      // A press is noted as the frame number and a release as its negative, so the single list
      // {50, -50} proves kind, frame and order together.
      if (e.kind == PointerEvent::Kind::Down) clicked.push_back(player.frame());
      if (e.kind == PointerEvent::Kind::Up) clicked.push_back(-player.frame());
    }
    ASSERT_TRUE(player.EndFrame(*engine)) << player.mismatch();
  }
  EXPECT_EQ(clicked, (std::vector<std::int64_t>{kClick, -kClick}));
  EXPECT_EQ(ui->screenWidth(), 800);
  EXPECT_EQ(player.hashesChecked(), kFrames);
  // Compared exactly, without a tolerance: playback must return the very same floats.
  EXPECT_EQ(sticks, recordedSticks);
  EXPECT_EQ(steps.front(), kFrame);
  EXPECT_EQ(steps.back(), 0.025f);
  Vector3 end = engine->FindPath("Hero")->transform().localPosition();
  EXPECT_EQ(end.x, recordedEnd.x);
  EXPECT_EQ(engine->FindPath("Hero")->GetComponent<Recorder>()->label.size(), std::size_t{kFrames / 7});
  EXPECT_FALSE(engine->FindPath("Hero")->GetComponent<FocusNote>()->focused);
}

TEST_F(ReplayTest, AChangedRunReportsTheFirstFrameThatDiffersAndWhatDiffers) {
  Record();
  std::string error;
  auto tape = LoadReplay(file, &error);
  ASSERT_TRUE(tape) << error;
  struct Case {
    const char* what;
    std::function<void(GameObject& hero, GameObject& bystander)> change;
    const char* differs;  // empty: nothing covered changed, the replay matches
  };
  const Case cases[] = {
      {"a field", [](GameObject& h, GameObject&) { h.GetComponent<Recorder>()->label += "x"; }, "Hero Recorder.label"},
      {"a position", [](GameObject& h, GameObject&) { h.transform().SetLocalPosition(Vector3(0, 5, 0)); },
       "Hero (transform, active)"},
      {"an enabled flag", [](GameObject& h, GameObject&) { h.GetComponent<Recorder>()->SetEnabled(false); },
       "Hero Recorder (enabled)"},
      {"an object outside the hash", [](GameObject&, GameObject& b) { b.GetComponent<Recorder>()->label = "x"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Build();
    ReplayPlayer player(*tape, Scope());
    // No interface is attached, so the recorded click has nowhere to go. The hero does not react
    // to clicks, so the hashes still match until the change below.
    player.Attach(engine->input(), nullptr);
    bool matched = true;
    while (!player.done() && matched) {
      // Applied before frame 120 runs, so that frame's hash is the first that can see it.
      if (player.frame() == 120) c.change(*engine->FindPath("Hero"), *engine->FindPath("Bystander"));
      player.BeforeFrame(*engine);
      engine->Frame(player.frameTime());
      matched = player.EndFrame(*engine);
    }
    if (!*c.differs) {
      EXPECT_TRUE(matched) << player.mismatch();
      continue;
    }
    ASSERT_FALSE(matched);
    EXPECT_EQ(player.frame(), 120);
    // The space after 120 keeps a longer number such as 1200 from matching.
    EXPECT_NE(player.mismatch().find("differs at frame 120 "), std::string::npos) << player.mismatch();
    EXPECT_NE(player.mismatch().find("differs: " + std::string(c.differs)), std::string::npos) << player.mismatch();
    EXPECT_EQ(player.mismatch().find("Bystander"), std::string::npos) << player.mismatch();
  }
}

// The file as the format lays it out: the header's end and each block's start and first frame.
struct Layout {
  std::size_t headerEnd = 0;
  std::vector<std::pair<std::size_t, std::uint32_t>> blocks;
};
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
  // Little-endian: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The top byte is cast before its shift
  // because a promoted int would overflow into the sign bit from 128 up.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
Layout LayoutOf(const std::vector<unsigned char>& b) {
  Layout l;
  // Ten fixed bytes, the last four of them the header's length, then the header itself and four
  // more bytes.
  l.headerEnd = 10 + U32(b, 6) + 4;
  // A block's length leaves out its own 12-byte head: a block at byte 100 with length 50 is
  // followed by one at 162. The block's first frame number is at offset 8. The walk trusts these
  // lengths, so it is meant for an undamaged file only.
  for (std::size_t at = l.headerEnd; at < b.size(); at += 12 + U32(b, at)) l.blocks.emplace_back(at, U32(b, at + 8));
  return l;
}

TEST_F(ReplayTest, ABrokenFileIsRefusedWithTheFrameAndByteWhereItBroke) {
  Record();
  const std::vector<unsigned char> good = Bytes();
  const Layout l = LayoutOf(good);
  ASSERT_GE(l.blocks.size(), 4u);  // three blocks of frames (60 each at most) and the end block
  const auto [second, secondFrame] = l.blocks[1];
  const auto [third, thirdFrame] = l.blocks[2];
  const std::size_t endBlock = l.blocks.back().first;
  ASSERT_EQ(secondFrame, 60u);

  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    std::string expected;
  };
  // The offsets pick the part that is hit. Byte 4 holds the version and byte 14 lies inside the
  // header, which starts at 10. Within a block, offset 5 is still in the 12-byte head, while 20
  // and 30 are in the body. Offset 8 is the low byte of the first frame number, so writing 9 turns
  // the expected 60 into 9.
  const Case cases[] = {
      {"a newer format", [](auto& b) { b[4] = 2; }, "recorded in format version 2; this build replays version 1 only"},
      {"another file", [](auto& b) { b[0] = 'P'; }, "not a recording of this game"},
      {"cut in the header", [](auto& b) { b.resize(12); }, "truncated at byte 12, in the header (before frame 0)"},
      {"a changed header", [](auto& b) { b[14] ^= 1; }, "corrupt header at byte 10 (before frame 0): checksum mismatch"},
      {"cut in a block", [&](auto& b) { b.resize(third + 20); },
       "truncated at byte " + std::to_string(third + 20) + ", in frame " + std::to_string(thirdFrame) +
           " (the block at byte " + std::to_string(third) + " is cut short)"},
      {"cut in a block's head", [&](auto& b) { b.resize(second + 5); },
       "truncated at byte " + std::to_string(second + 5) + ", in frame 60 (in a block's head)"},
      {"no end block", [&](auto& b) { b.resize(endBlock); },
       "truncated at byte " + std::to_string(endBlock) + ", in frame " + std::to_string(kFrames) + " (no end block)"},
      {"a flipped byte", [&](auto& b) { b[second + 30] ^= 0x10; },
       "corrupt block at byte " + std::to_string(second) + ", in frame 60: checksum mismatch"},
      {"a wrong block head", [&](auto& b) { b[second + 8] = 9; },
       "corrupt block at byte " + std::to_string(second) + ", in frame 60: bad block head"},
      {"bytes after the end", [](auto& b) { b.push_back(0); }, "bytes after the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_FALSE(ParseReplay(bytes, "run.ghr", &error));
    EXPECT_NE(error.find("run.ghr: " + c.expected), std::string::npos) << error;
  }
  std::string error;
  // The undamaged bytes must parse, which shows that the refusals above come from the damage.
  EXPECT_TRUE(ParseReplay(good, "run.ghr", &error)) << error;
}

}  // namespace
}  // namespace gh::test
