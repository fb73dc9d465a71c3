#pragma once
// A screen button's link: StartLink opens URL in the browser, after Delay seconds when Delay
// is not 0. Only http and https links open (the application service refuses the rest).

#include <string>

#include "src/platform/engine.h"

namespace gh {

class ZUL_OpenLinkOnClick : public Component {
 public:
  std::string URL;
  float Delay = 0;  // seconds

  void StartLink();
  static void Reflect(ClassBuilder<ZUL_OpenLinkOnClick>& c);

 private:
  Sequence OpenLink();
};

}  // namespace gh
