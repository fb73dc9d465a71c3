/*
 * Mixes samples from several clips into one pose. Bind gives each distinct pair of part and
 * property one channel and notes which channel each curve feeds. Per frame, Begin zeroes the
 * channels, Add accumulates weighted samples in them and Apply writes the averages to the
 * transforms, so the calls must come in that order, after Bind.
 */
#include "src/platform/animation_pose.h"

#include <cmath>

namespace gh {

void PoseBlender::Bind(Transform& root, std::span<const AnimationClip* const> clips, std::vector<std::string>* missing) {
  // Raw pointers are kept, so the clips must outlive the binding. Null entries stay in place so
  // that the indexes given to Add still match.
  clips_.assign(clips.begin(), clips.end());
  curveChannel_.assign(clips.size(), {});
  channels_.clear();
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (!clips[c]) continue;
    for (const ClipCurve& curve : clips[c]->curves) {
      Transform* part = root.Find(curve.path);
      int index = -1;
      if (!part) {
        if (missing) missing->push_back(clips[c]->name + ": " + curve.path);
      } else {
        for (std::size_t i = 0; i < channels_.size(); ++i)
          if (channels_[i].part.get() == part && channels_[i].property == curve.property) index = static_cast<int>(i);
        if (index < 0) {
          Channel ch;
          ch.part = Ref<Transform>(part);
          ch.property = curve.property;
          channels_.push_back(ch);
          index = static_cast<int>(channels_.size() - 1);
        }
      }
      // Pushed even when it is -1: Add walks the curves and this map with one index, and a gap
      // would shift later curves onto wrong channels.
      curveChannel_[c].push_back(index);
    }
  }
  bound_ = true;
}

void PoseBlender::Begin() {
  for (Channel& ch : channels_) {
    ch.sum = {};
    // All zeros, not identity, which would count as an extra sample.
    ch.rotation = {0, 0, 0, 0};
    ch.weight = 0;
  }
}

void PoseBlender::Add(std::size_t clip, float time, float weight) {
  if (clip >= clips_.size() || !clips_[clip] || !(weight > 0)) return;
  const std::vector<ClipCurve>& curves = clips_[clip]->curves;
  const std::vector<int>& map = curveChannel_[clip];
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (map[i] < 0) continue;
    Channel& ch = channels_[static_cast<std::size_t>(map[i])];
    Vector3 v = curves[i].Sample(time);
    if (ch.property == ClipProperty::Rotation) {
      Quaternion q = Quaternion::Euler(v);
      // q and -q are the same turn; add along the same hemisphere so they do not cancel.
      if (ch.weight > 0 && Quaternion::Dot(ch.rotation, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
      ch.rotation = {ch.rotation.x + q.x * weight, ch.rotation.y + q.y * weight, ch.rotation.z + q.z * weight,
                     ch.rotation.w + q.w * weight};
    } else {
      ch.sum = ch.sum + v * weight;
    }
    // Weights need not add up to 1: positions 2 at weight 0.5 and 5 at 0.25 sum to 2.25, which
    // Apply divides by 0.75 to get 3.
    ch.weight += weight;
  }
}

void PoseBlender::Apply() {
  for (Channel& ch : channels_) {
    if (!(ch.weight > 0)) continue;
    Transform* part = ch.part.get();
    if (!part) continue;  // removed since binding
    switch (ch.property) {
      case ClipProperty::Position: part->SetLocalPosition(ch.sum / ch.weight); break;
      case ClipProperty::Scale: part->SetLocalScale(ch.sum / ch.weight); break;
      case ClipProperty::Rotation: {
        const Quaternion& q = ch.rotation;
        float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Normalizing replaces the division by weight. A sum near zero has no usable direction, so
        // the part keeps its rotation.
        if (n > 1e-6f) part->SetLocalRotation({q.x / n, q.y / n, q.z / n, q.w / n});
        break;
      }
    }
  }
}

}  // namespace gh
