/*
 * Registers the panel reference for reflection and logs an error at start when none is set.
 */
#include "src/kit/note.h"

namespace gh {

void ZUL_Note::Reflect(ClassBuilder<ZUL_Note>& c) { c.field<&ZUL_Note::UI_Note>("UI_Note"); }

void ZUL_Note::Start() {
  if (!UI_Note) engine().LogError("Note '" + gameObject().name() + "': no note panel (UI_Note)");
}

}  // namespace gh
