// Captions: the direction and distance words from the listener, and the display that drains
// the audio service's started sounds (off by default, merged repeats, fading lines, the size
// option, and no allocation in a steady frame).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "src/frontend/captions.h"
#include "src/platform/audio.h"
#include "src/platform/ui_components.h"
#include "src/shared/prefs.h"
#include "tests/game_fixture.h"

namespace {
std::atomic<long> allocations{0};

void* CountedAllocation(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Counts every allocation of this test binary, so a test can say a stretch of frames made none.
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace gh::test {
namespace {

TEST(CaptionWords, DirectionAndDistanceFromTheListener) {
  struct Case {
    Vector3 from;
    bool spatial;
    CaptionDirection direction;
    CaptionDistance distance;
  };
  const Case cases[] = {
      {{0, 0, 5}, true, CaptionDirection::Ahead, CaptionDistance::Near},
      {{0, 0, -2}, true, CaptionDirection::Behind, CaptionDistance::Close},
      {{-4, 0, 1}, true, CaptionDirection::Left, CaptionDistance::Near},
      {{20, 0, -3}, true, CaptionDirection::Right, CaptionDistance::Far},
      {{1, 2.5f, 1}, true, CaptionDirection::Above, CaptionDistance::Close},
      {{0, -6, 2}, true, CaptionDirection::Below, CaptionDistance::Near},
      // Lower than beside but only down at the feet (a vase fallen in front): still ahead.
      {{0, -1.6f, 1.1f}, true, CaptionDirection::Ahead, CaptionDistance::Close},
      // Far above yet further beside: beside wins.
      {{0, 4, 11}, true, CaptionDirection::Ahead, CaptionDistance::Far},
      // The boundaries: 3 m is near, 10 m far; a diagonal counts as ahead or behind.
      {{0, 0, 3}, true, CaptionDirection::Ahead, CaptionDistance::Near},
      {{0, 0, -10}, true, CaptionDirection::Behind, CaptionDistance::Far},
      {{2, 0, 2}, true, CaptionDirection::Ahead, CaptionDistance::Close},
      // On the listener: close, from nowhere in particular.
      {{0.1f, 0, 0.1f}, true, CaptionDirection::None, CaptionDistance::Close},
      // A 2D sound, or a broken position, has no place at all.
      {{-4, 0, 0}, false, CaptionDirection::None, CaptionDistance::None},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 1}, true, CaptionDirection::None, CaptionDistance::None},
  };
  for (const Case& c : cases) {
    const CaptionPlace p = PlaceOf(c.from, c.spatial);
    EXPECT_EQ(p.direction, c.direction) << c.from.x << "," << c.from.y << "," << c.from.z;
    EXPECT_EQ(p.distance, c.distance) << c.from.x << "," << c.from.y << "," << c.from.z;
  }
}

class Captions : public GameTest {
 protected:
  // A listener at the origin facing +Z, four caption lines and a display over them; the
  // display starts on the next frame.
  CaptionDisplay& Display() {
    Make("Ear").AddComponent<AudioListener>();
    GameObject& hud = Make("Captions");
    CaptionDisplay& d = hud.AddComponent<CaptionDisplay>();
    for (int i = 0; i < CaptionDisplay::kMaxLines; ++i) {
      GameObject& line = Make("Line" + std::to_string(i), &hud);
      line.AddComponent<CanvasGroup>().SetAlpha(0);
      labels.push_back(&Make("Text", &line).AddComponent<Text>());
      groups.push_back(line.GetComponent<CanvasGroup>());
      d.Lines.push_back(&line);
    }
    return d;
  }
  AudioSource& Speaker(const char* clip, Vector3 at) {
    GameObject& o = Make(clip);
    o.transform().SetPosition(at);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.spatialBlend = 1;
    s.clip.name = clip;
    return s;
  }
  void CaptionsOn(int size = 1) {
    prefs::Captions.Write(*store, 1);
    prefs::CaptionSize.Write(*store, size);
  }
  std::vector<Text*> labels;
  std::vector<CanvasGroup*> groups;
};

TEST_F(Captions, OffByDefaultShowsNothingAndQueuesNothing) {
  Display();
  AudioSource& vase = Speaker("vase_crash", {-4, 0, 0});
  Frames(1);
  vase.PlayOneShot(vase.clip);
  EXPECT_EQ(engine->services().audio->startedSounds().size(), 0u);
  Frames(2);
  EXPECT_EQ(labels[0]->text, "");
  EXPECT_EQ(groups[0]->alpha(), 0);
}

TEST_F(Captions, ASoundGivesItsCaptionWithDirectionAndDistance) {
  CaptionsOn();
  Display();
  AudioSource& vase = Speaker("vase_crash", {-4, 0, 1});
  AudioSource& saw = Speaker("chainsaw_start", {0, 0, -2});
  AudioSource& unlisted = Speaker("click", {0, 0, 1});
  Frames(1);
  vase.Play();
  unlisted.Play();
  Frames(1);
  EXPECT_EQ(labels[0]->text, "[vase shatters, left, near]");
  EXPECT_EQ(groups[0]->alpha(), 1);
  EXPECT_EQ(labels[1]->text, "");
  saw.Play();
  Frames(1);
  // Newest first: the chainsaw on top, the vase moved down a line.
  EXPECT_EQ(labels[0]->text, "[chainsaw revving, behind, close]");
  EXPECT_EQ(labels[1]->text, "[vase shatters, left, near]");
  EXPECT_EQ(labels[0]->fontSize, CaptionDisplay::kFontSizes[1]);
}

TEST_F(Captions, RepeatsMergeAndLinesFadeThenGo) {
  CaptionsOn(2);
  CaptionDisplay& d = Display();
  AudioSource& vase = Speaker("vase_crash", {0, 5, 0});
  Frames(1);
  vase.PlayOneShot(vase.clip);
  Frames(1);
  vase.PlayOneShot(vase.clip);
  Frames(1);
  EXPECT_EQ(labels[0]->text, "[vase shatters, above, near] x2");
  EXPECT_EQ(labels[1]->text, "");
  EXPECT_EQ(labels[0]->fontSize, CaptionDisplay::kFontSizes[2]);
  // Heard from elsewhere it is another line.
  vase.transform().SetPosition({30, 0, 0});
  vase.PlayOneShot(vase.clip);
  Frames(1);
  EXPECT_EQ(labels[0]->text, "[vase shatters, right, far]");
  EXPECT_EQ(labels[1]->text, "[vase shatters, above, near] x2");
  Run(d.ShowSeconds - d.FadeSeconds / 2);
  EXPECT_GT(groups[0]->alpha(), 0);
  EXPECT_LT(groups[0]->alpha(), 1);
  Run(d.FadeSeconds);
  EXPECT_EQ(groups[0]->alpha(), 0);
  EXPECT_EQ(labels[0]->text, "");
}

// A looping sound keeps its line for as long as it plays; stopped, the line fades as any.
TEST_F(Captions, ALoopHoldsItsLineWhileItPlays) {
  CaptionsOn();
  CaptionDisplay& d = Display();
  AudioSource& saw = Speaker("chainsaw", {0, 0, 12});
  saw.loop = true;
  Frames(1);
  saw.Play();
  Run(2 * d.ShowSeconds);
  EXPECT_EQ(labels[0]->text, "[chainsaw running, ahead, far]");
  EXPECT_EQ(groups[0]->alpha(), 1);
  saw.Stop();
  Run(d.ShowSeconds + 0.1f);
  EXPECT_EQ(groups[0]->alpha(), 0);
  EXPECT_EQ(labels[0]->text, "");
}

TEST_F(Captions, TurningThemOffStopsTheReportsAndClearsTheLines) {
  CaptionsOn();
  CaptionDisplay& d = Display();
  AudioSource& vase = Speaker("vase_crash", {0, 0, 4});
  Frames(1);
  vase.Play();
  Frames(1);
  EXPECT_EQ(labels[0]->text, "[vase shatters, ahead, near]");
  prefs::Captions.Write(*store, 0);
  d.ApplyDisplayOptions();
  EXPECT_EQ(labels[0]->text, "");
  vase.Play();
  EXPECT_EQ(engine->services().audio->startedSounds().size(), 0u);
}

TEST_F(Captions, SteadyFramesAllocateNothing) {
  CaptionsOn();
  Display();
  AudioSource& vase = Speaker("vase_crash", {-4, 0, 0});
  AudioSource& door = Speaker("door_open", {0, 0, 6});
  Frames(3);
  // Warm up: every line has held a caption and each label its longest text.
  for (int i = 0; i < 40; ++i) {
    vase.PlayOneShot(vase.clip);
    door.PlayOneShot(door.clip);
    Frames(1);
  }
  const long before = allocations.load();
  for (int i = 0; i < 60; ++i) {
    vase.PlayOneShot(vase.clip);
    door.PlayOneShot(door.clip);
    Frames(1);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(labels[0]->text.rfind("[door creaks open, ahead, near] x", 0), 0u) << labels[0]->text;
}

}  // namespace
}  // namespace gh::test
