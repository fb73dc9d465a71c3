#pragma once
// Sounds as they start, for whatever shows them to the player (captions): the audio service
// fills a fixed ring and one reader drains it each frame. Only clips the reader asked for are
// reported, so any other clip costs one search when it starts and nothing is queued while no
// one watches. When the ring is full the oldest report gives way: the newest sounds are the
// ones worth showing.

#include <array>
#include <cstddef>
#include <vector>

#include "src/common/math.h"
#include "src/platform/ref.h"

namespace gh {

struct AudioClip;
class AudioSource;

struct SoundStart {
  const AudioClip* clip = nullptr;
  // Source minus listener, in the listener's frame (+X right, +Y up, +Z ahead).
  Vector3 fromListener;
  bool spatial = false;  // false: a 2D sound, heard from nowhere in particular
  // A looping clip: the source that plays it, so a reader can tell how long it goes on.
  Ref<AudioSource> loopingOn;
};

class SoundStartQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  void Push(const SoundStart& start);
  bool Pop(SoundStart& out);  // oldest first; false when empty
  void Clear();
  std::size_t size() const { return size_; }
  std::size_t dropped() const { return dropped_; }  // reports pushed out by newer ones

 private:
  std::array<SoundStart, kCapacity> ring_{};
  std::size_t head_ = 0;  // the oldest
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
};

// The clips whose starts are reported, sorted for the search at each start.
class SoundWatchList {
 public:
  void Watch(const AudioClip* clip);
  void Clear() { clips_.clear(); }
  bool Watches(const AudioClip* clip) const;
  bool empty() const { return clips_.empty(); }

 private:
  std::vector<const AudioClip*> clips_;
};

}  // namespace gh
