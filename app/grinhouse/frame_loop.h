#pragma once
// Runs `frame` until it returns false. On the desktop that is a plain loop. A browser page must
// get control back between frames, so there the browser's animation frames call it instead and
// RunFrames does not return: main's stack is left as it is, so what main holds stays alive.

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gh {

template <class Frame>
void RunFrames(Frame& frame) {
#ifdef __EMSCRIPTEN__
  auto step = [](void* f) {
    if (!(*static_cast<Frame*>(f))()) emscripten_cancel_main_loop();
  };
  emscripten_set_main_loop_arg(step, &frame, 0, true);
#else
  while (frame()) {
  }
#endif
}

}  // namespace gh
