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

TEST(SequenceFrames, AFinishedFrameIsReusedBySameSizedSequences) {
  int steps = 0;
  Sequence::Handle a = Small(&steps).Release();
  void* first = a.address();
  a.resume();
  a.resume();
  EXPECT_TRUE(a.done());
  a.destroy();
  Sequence::Handle b = Small(&steps).Release();
  EXPECT_EQ(b.address(), first);
  Sequence::Handle c = Small(&steps).Release();  // b still lives: c needs a frame of its own
  EXPECT_NE(c.address(), first);
  b.resume();
  b.resume();
  EXPECT_EQ(steps, 4);
  b.destroy();
  c.destroy();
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
