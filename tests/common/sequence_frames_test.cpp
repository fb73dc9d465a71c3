// Sequence frames are recycled by size, so starting the same sequence again reuses its frame.
#include <gtest/gtest.h>

#include "src/common/sequence.h"

namespace gh {
namespace {

Sequence Small(int* steps) {
  ++*steps;
  co_await NextFrame();
  ++*steps;
}

Sequence Large(int* steps) {
  char buffer[6000] = {};  // lives in the frame: past the recycled sizes
  buffer[*steps % 6000] = 1;
  co_await NextFrame();
  *steps += buffer[0];
}

// Counted through the pool itself: a destroyed frame's address says nothing once it is gone
// (and a compiler may keep a frame off the heap altogether).
TEST(SequenceFrames, AFinishedFrameIsReusedBySameSizedSequences) {
  int steps = 0;
  const SequenceFrameCounts before = CountSequenceFrames();
  Sequence::Handle a = Small(&steps).Release();
  a.resume();
  a.resume();
  EXPECT_TRUE(a.done());
  a.destroy();
  SequenceFrameCounts now = CountSequenceFrames();
  EXPECT_EQ(now.fromHeap, before.fromHeap + 1);
  EXPECT_EQ(now.waiting, before.waiting + 1) << "the finished frame waits in its free list";
  Sequence::Handle b = Small(&steps).Release();
  now = CountSequenceFrames();
  EXPECT_EQ(now.reused, before.reused + 1) << "the second start takes the first one's frame";
  EXPECT_EQ(now.fromHeap, before.fromHeap + 1);
  Sequence::Handle c = Small(&steps).Release();  // b still lives: c needs a frame of its own
  now = CountSequenceFrames();
  EXPECT_EQ(now.fromHeap, before.fromHeap + 2);
  EXPECT_EQ(now.waiting, before.waiting);
  b.resume();
  b.resume();
  EXPECT_EQ(steps, 4);
  b.destroy();
  c.destroy();
  EXPECT_EQ(CountSequenceFrames().waiting, before.waiting + 2);
}

TEST(SequenceFrames, LargeFramesStillWork) {
  int steps = 0;
  Sequence s = Large(&steps);
  Sequence::Handle h = s.Release();
  h.resume();
  h.resume();
  EXPECT_TRUE(h.done());
  EXPECT_EQ(steps, 1);
  h.destroy();
}

}  // namespace
}  // namespace gh
