/*
 * Sorts a sound's offset from the listener into one distance and at most one direction. PlaceOf
 * returns at the first test that settles the matter: no usable position, on the listener, mostly
 * vertical, and last the horizontal quarter. TermOf then gives the term for each part.
 */
#include "src/frontend/caption_words.h"

#include <cmath>

namespace gh {

CaptionPlace PlaceOf(Vector3 v, bool spatial) {
  CaptionPlace place;
  // Without the finite checks a NaN would fail both distance comparisons below and be captioned as
  // Far.
  if (!spatial || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return place;
  const float distance = v.magnitude();
  place.distance = distance < kCloseWithin ? CaptionDistance::Close
                   : distance < kNearWithin ? CaptionDistance::Near
                                            : CaptionDistance::Far;
  if (distance < kOnListener) return place;
  const float beside = std::sqrt(v.x * v.x + v.z * v.z);
  // With y = 3, x = 2 and z = 1 the sideways part is about 2.24, so the sound is Above; with x = 4
  // it is about 4.12 and the quarters decide.
  if (std::fabs(v.y) > kVerticalFrom && std::fabs(v.y) > beside) {
    place.direction = v.y > 0 ? CaptionDirection::Above : CaptionDirection::Below;
    return place;
  }
  // Quarters around the listener: ahead and behind take the 90 degrees about their axis.
  if (std::fabs(v.z) >= std::fabs(v.x)) place.direction = v.z >= 0 ? CaptionDirection::Ahead : CaptionDirection::Behind;
  else place.direction = v.x > 0 ? CaptionDirection::Right : CaptionDirection::Left;
  return place;
}

std::string_view TermOf(CaptionDirection direction) {
  switch (direction) {
    case CaptionDirection::Left: return "left";
    case CaptionDirection::Right: return "right";
    case CaptionDirection::Ahead: return "ahead";
    case CaptionDirection::Behind: return "behind";
    case CaptionDirection::Above: return "above";
    case CaptionDirection::Below: return "below";
    case CaptionDirection::None: break;
  }
  return "";
}

std::string_view TermOf(CaptionDistance distance) {
  switch (distance) {
    case CaptionDistance::Close: return "close";
    case CaptionDistance::Near: return "near";
    case CaptionDistance::Far: return "far";
    case CaptionDistance::None: break;
  }
  return "";
}

}  // namespace gh
