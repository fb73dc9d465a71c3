#pragma once
// Plain types shared by the retained interface (ui.h) and the immediate-mode pass
// (immediate.h): rectangles and text alignment.

#include "src/common/math.h"
#include "src/platform/reflection.h"

namespace gh {

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates. The retained
// interface measures in pixels from the screen's bottom-left corner, y up; the immediate-mode
// pass from the top-left corner, y down (see each header).
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Edges included: a point on a shared edge goes to whichever is on top.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
template <>
struct EnumTraits<TextAnchor> {
  static const EnumInfo& Info();
};

}  // namespace gh
