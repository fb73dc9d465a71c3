#include "src/kit/open_link_on_click.h"

#include "src/platform/application.h"

namespace gh {

void ZUL_OpenLinkOnClick::Reflect(ClassBuilder<ZUL_OpenLinkOnClick>& c) {
  c.field<&ZUL_OpenLinkOnClick::URL>("URL").field<&ZUL_OpenLinkOnClick::Delay>("Delay")
      .method<&ZUL_OpenLinkOnClick::StartLink>("StartLink");
}

void ZUL_OpenLinkOnClick::StartLink() { StartSequence(OpenLink()); }

Sequence ZUL_OpenLinkOnClick::OpenLink() {
  // Real seconds: the buttons sit on screens that slow the game to 0.01, where a delay in
  // game time would last a hundredfold.
  if (Delay != 0) co_await RealSeconds(Delay);
  if (Application* app = engine().services().application) app->OpenURL(URL);
}

}  // namespace gh
