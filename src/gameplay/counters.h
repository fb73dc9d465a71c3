#pragma once
// The countdown of the scenes (the toy train's, among others): counts whole seconds from its
// activation, shows the count (or what is left, when Reverse) between two translated texts,
// and switches its objects on once Time_S is reached. The counting is never stopped: without
// SelfDestruct the count goes on past Time_S and completion repeats every second.

#include <string>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/ui_components.h"
#include "src/shared/countdown.h"

namespace gh {

class EnableOnCounterOnEnable : public Component, public Countdown {
 public:
  Ref<gh::Text> Display;
  std::string SupportingTextPre;
  std::string SupportingTextPost;
  int CurrentCounter = 0;
  int Time_S = 10;
  bool Reverse = false;
  bool SelfDestruct = false;
  std::vector<Ref<GameObject>> ToEnable;

  void CounterIncrement();
  void Completed();
  void ForceComplete();
  int GetTimeRemaining() const override { return Time_S - CurrentCounter; }
  bool SwitchesOnAtEnd() const override {
    for (const Ref<GameObject>& o : ToEnable)
      if (o) return true;
    return false;
  }
  void SetText();

  void OnEnable() override;

  static void Reflect(ClassBuilder<EnableOnCounterOnEnable>& c);

 private:
  std::string shown_;  // the label's text, built in place so a tick allocates nothing
  bool checked_ = false;
};

}  // namespace gh
