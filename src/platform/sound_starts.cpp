/*
 * When a clip starts, the service looks it up in the watch list and, if a reader asked for it,
 * pushes a report with the sound's direction onto a ring that Pop drains from the oldest end.
 */
#include "src/platform/sound_starts.h"

#include <algorithm>
#include <cmath>

#include "src/platform/audio.h"

namespace gh {

void SoundStartQueue::Push(const SoundStart& start) {
  if (size_ == kCapacity) {
    // Moving head_ on gives up the oldest report, and its slot takes the new one: with head_ at 3,
    // head_ becomes 4, size_ 15, and the write lands at (4 + 15) % 16 = 3.
    head_ = (head_ + 1) % kCapacity;
    --size_;
    ++dropped_;
  }
  ring_[(head_ + size_) % kCapacity] = start;
  ++size_;
}

bool SoundStartQueue::Pop(SoundStart& out) {
  if (size_ == 0) return false;
  out = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return true;
}

void SoundStartQueue::Clear() {
  head_ = 0;
  size_ = 0;
}

void SoundWatchList::Watch(const AudioClip* clip) {
  if (!clip) return;
  auto at = std::lower_bound(clips_.begin(), clips_.end(), clip);
  if (at == clips_.end() || *at != clip) clips_.insert(at, clip);
}

bool SoundWatchList::Watches(const AudioClip* clip) const {
  return std::binary_search(clips_.begin(), clips_.end(), clip);
}

// --- The audio service's side -----------------------------------------------------------------

void Audio::ReportStartsOf(const AudioClip* clip) { watched_.Watch(clip); }

void Audio::StopReportingStarts() {
  watched_.Clear();
  starts_.Clear();
}

void Audio::NoteStart(AudioSource& source, const AudioClip& clip, bool loop) {
  if (watched_.empty() || !watched_.Watches(&clip)) return;
  SoundStart s;
  s.clip = &clip;
  if (loop) s.loopingOn = &source;
  // A NaN or infinite blend counts as 2D.
  s.spatial = std::isfinite(source.spatialBlend) && source.spatialBlend >= 0.5f;
  if (s.spatial) {
    const Ear ear = CurrentEar();
    s.fromListener = ear.inverseRotation * (source.transform().position() - ear.position);
  }
  starts_.Push(s);
}

}  // namespace gh
