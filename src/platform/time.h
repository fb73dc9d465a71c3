#pragma once
// Frame time. Game time advances by the unscaled frame time times the time scale; physics
// steps at a fixed step of game time. Every game-time delay scales with the time scale, so
// a scale of 0.01 slows everything a hundredfold.

#include <cstdint>

namespace gh {

struct Time {
  float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
  float unscaledDeltaTime = 0;
  float frameDeltaTime = 0;       // scaled time of the current frame
  float fixedDeltaTime = 0.02f;   // game seconds per physics step
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall advances game time by at most this
  double time = 0;                // game time since start (during a physics step: that step's time)
  double frameTime = 0;           // game time at the start of this frame's updates
  double fixedTime = 0;           // game time of the last physics step
  double unscaledTime = 0;        // real time since start
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  // The local wall clock when the run began, in seconds since 1970 with the zone's offset
  // added (0: not set, the clock is read). A recording keeps it, so a replay reads the dates
  // the recorded run read, wherever and whenever it plays.
  std::int64_t localClockAtStart = 0;
};

}  // namespace gh
