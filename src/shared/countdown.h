#pragma once
// A running countdown as other folders see it: the errands wait for the train's countdown
// without including the scene sequencers that own it.

namespace gh {

class Countdown {
 public:
  virtual ~Countdown() = default;
  // Whole seconds left; zero or less once the countdown is through.
  virtual int GetTimeRemaining() const = 0;
  // Whether its end switches anything on: a countdown that ends in nothing ends no errand.
  virtual bool SwitchesOnAtEnd() const = 0;
};

}  // namespace gh
