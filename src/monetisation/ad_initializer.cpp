#include "src/monetisation/ad_initializer.h"

#include "src/platform/analytics.h"
#include "src/platform/application.h"
#include "src/shared/prefs.h"

namespace gh {

Ref<AdInitializer> AdInitializer::intance;

void AdInitializer::Reflect(ClassBuilder<AdInitializer>& c) {
  c.field<&AdInitializer::intance>("intance")
      .method<static_cast<void (*)()>(&AdInitializer::ShowGameFaillScreenAdd)>("ShowGameFaillScreenAdd")
      .method<&AdInitializer::ShowGameFaillScreenAddNonStatic>("ShowGameFaillScreenAddNonStatic");
}

void AdInitializer::Start() { intance = this; }

void AdInitializer::OnDestroy() {
  if (intance.slot() == slot()) intance = {};
}

void AdInitializer::ShowGameFaillScreenAdd() {
  if (AdInitializer* facade = intance.get()) ShowGameFaillScreenAdd(facade->engine());
}

void AdInitializer::ShowGameFaillScreenAdd(Engine& engine) {
  CountRatingEvent(engine, prefs::rating::GameFail.key);
  LogFlurryEvent(engine, "GameFail");
}

void AdInitializer::LogFlurryEvent(Engine& engine, std::string_view e) {
  std::string line = "Trying to Log Flurry Event ";
  line += e;
  engine.Log(line);
  Analytics* analytics = engine.services().analytics;
  if (!analytics) {
    engine.Log("Loging Flurry");
    return;
  }
  // The version the game was published with.
  const Application* app = engine.services().application;
  std::string name(e);
  name += " v ";
  if (app) name += app->version();
  analytics->LogEvent(name);
}

void AdInitializer::CountRatingEvent(Engine& engine, std::string_view eventName) {
  if (!engine.hasStore()) return;
  const prefs::NamedIntKey key = prefs::RatingEvent(eventName);
  key.Write(engine.store(), key.Read(engine.store()) + 1);
}

}  // namespace gh
