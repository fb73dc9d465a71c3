#pragma once
// Where a captioned sound comes from, in the words a caption shows: one direction from the
// listener and one distance. The words are terms (content/localization/Captions.json).

#include <string_view>

#include "src/common/math.h"

namespace gh {

enum class CaptionDirection { None, Left, Right, Ahead, Behind, Above, Below };
enum class CaptionDistance { None, Close, Near, Far };

struct CaptionPlace {
  CaptionDirection direction = CaptionDirection::None;
  CaptionDistance distance = CaptionDistance::None;
  bool operator==(const CaptionPlace&) const = default;
};

// Metres: closer than kCloseWithin is close, closer than kNearWithin near, else far.
inline constexpr float kCloseWithin = 3;
inline constexpr float kNearWithin = 10;
// A sound more than this far above or below, and more above or below than beside, is heard
// as above or below: the floor at the player's feet is not "below", the storey under it is.
inline constexpr float kVerticalFrom = 2.2f;
// Within this the sound is on the listener: no direction, only close.
inline constexpr float kOnListener = 0.5f;

// `fromListener` in the listener's frame (+X right, +Y up, +Z ahead); a 2D sound has no place.
CaptionPlace PlaceOf(Vector3 fromListener, bool spatial);

std::string_view TermOf(CaptionDirection direction);  // "" for None
std::string_view TermOf(CaptionDistance distance);

}  // namespace gh
