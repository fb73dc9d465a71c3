/*
 * Puts a randomly picked clip on the source and keeps the playing flag in step with it.
 */
#include "src/kit/playable_audio.h"

namespace gh {

void ZUL_PlayableAudio::Reflect(ClassBuilder<ZUL_PlayableAudio>& c) {
  using T = ZUL_PlayableAudio;
  c.field<&T::isPlaying>("isPlaying").field<&T::AudioVolume>("AudioVolume").field<&T::SourceAudio>("SourceAudio")
      .field<&T::Sounds>("Sounds").method<&T::PlaySound>("PlaySound");
}

void ZUL_PlayableAudio::PlaySound() {
  AudioSource* source = SourceAudio.get();
  // Picking needs at least one clip, so an empty list ends here.
  if (!source || Sounds.empty()) return;
  source->clip = *engine().random().Pick(Sounds);
  source->volume = AudioVolume;
  source->Play();
  // Read back at once, so the flag is current before the next Update.
  isPlaying = source->isPlaying();
}

void ZUL_PlayableAudio::Update() {
  const AudioSource* source = SourceAudio.get();
  isPlaying = source && source->isPlaying();
}

}  // namespace gh
