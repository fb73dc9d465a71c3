#pragma once
// The advertising and analytics facade. For now it carries the day-failure moment: the
// analytics event "GameFail v <version>" and the rating event "GameFail" counted in the store.

#include <string>
#include <string_view>

#include "src/platform/engine.h"

namespace gh {

class AdInitializer : public Component {
 public:
  // The live facade, set when it starts.
  static Ref<AdInitializer> intance;

  // The failure moment of a day. The static form acts through the live facade; the engine
  // form serves scenes entered without one (the gameplay scene loaded directly).
  static void ShowGameFaillScreenAdd();
  static void ShowGameFaillScreenAdd(Engine& engine);
  void ShowGameFaillScreenAddNonStatic() { ShowGameFaillScreenAdd(engine()); }

  // Logs the attempt and sends the analytics event `e` followed by " v " and the version.
  static void LogFlurryEvent(Engine& engine, std::string_view e);
  // Counts one occurrence of a rating event under its own key.
  static void CountRatingEvent(Engine& engine, std::string_view eventName);

  void Start() override;
  void OnDestroy() override;

  static void Reflect(ClassBuilder<AdInitializer>& c);
};

}  // namespace gh
