#pragma once
// Blends the samples of several clips into the local transforms of an object's parts. The parts
// are found by path once (Bind); every frame the players clear the blend (Begin), add each
// playing clip at its time and weight (Add), and write the result (Apply). A part's property
// takes the weighted average of the clips that animate it and is left alone when none does.
// Nothing is allocated after Bind.

#include <span>
#include <string>
#include <vector>

#include "src/platform/animation_assets.h"
#include "src/platform/object.h"

namespace gh {

class PoseBlender {
 public:
  // Resolves every curve's part below `root`. The paths that name no part are added to
  // *missing (as "clip: path"); their curves are ignored.
  void Bind(Transform& root, std::span<const AnimationClip* const> clips, std::vector<std::string>* missing);
  bool bound() const { return bound_; }
  std::size_t channelCount() const { return channels_.size(); }

  void Begin();
  // `clip` indexes the span given to Bind; `time` is in the clip's seconds, already wrapped.
  void Add(std::size_t clip, float time, float weight);
  void Apply();

 private:
  struct Channel {
    Ref<Transform> part;
    ClipProperty property = ClipProperty::Position;
    Vector3 sum;
    Quaternion rotation{0, 0, 0, 0};
    float weight = 0;
  };
  std::vector<const AnimationClip*> clips_;
  std::vector<std::vector<int>> curveChannel_;  // per clip, per curve: a channel, or -1
  std::vector<Channel> channels_;
  bool bound_ = false;
};

}  // namespace gh
