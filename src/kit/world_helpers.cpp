/*
 * Gives a component an audio source that stays silent until played, and sends one message to each
 * object of a list, skipping those already gone.
 */
#include "src/kit/world_helpers.h"

namespace gh {

AudioSource& AddOwnSource(GameObject& object, bool spatial) {
  AudioSource& s = object.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.spatialBlend = spatial ? 1.0f : 0.0f;
  s.minDistance = 2;
  return s;
}

void SendToEach(Engine& engine, const std::vector<Ref<GameObject>>& objects, MessageId message) {
  for (const Ref<GameObject>& ref : objects)
    if (GameObject* o = ref.get()) engine.SendMessage(*o, message, nullptr, MessageScope::Object, false);
}

}  // namespace gh
