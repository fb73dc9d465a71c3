#pragma once
// The settings screens' options: each sits on one control (a drop-down, a slider, a text
// label) and reads and writes the stored keys of src/shared/prefs.h. A change applies at once
// and is stored; the controls' change events are bound to their SetValue in the scenes.
//
// Stored values are read through src/shared/stored_settings.h: a value no settings screen
// stores is shown as the setting's default, with one log line.

#include <string>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/input.h"
#include "src/shared/stored_settings.h"

namespace gh {

template <>
struct EnumTraits<settings::DisplayOption> {
  static const EnumInfo& Info();
};

class Camera;
class Dropdown;
class Slider;
class Text;

// The first-run values: written for the keys a store does not hold yet, never over a value.
class DefaultSettings {
 public:
  // "DifficultyLevel" 2, "QualityLevel" 1 (and the renderer switched to level 1),
  // "MouseSensitivity" 0.25. "FarSettings" is left absent (read as 2).
  static void SetInitialSettings(Engine& engine);
  // At the application's start, before the first scene loads: the first-run values, then the
  // renderer at the stored quality level (the engine starts at level 0).
  static void ApplyAtStartUp(Engine& engine);
};

// The graphics quality drop-down: its items are the renderer's quality levels in index order.
class QualitySettingsDropDown : public Component {
 public:
  void Start() override;
  void SetInitialValue();
  void SetValue();
  static void Reflect(ClassBuilder<QualitySettingsDropDown>& c);

 private:
  Ref<Dropdown> Quality;
};

// The difficulty drop-down, items Ghost, Easy, Medium, Hard.
class DifficultySettings : public Component {
 public:
  void Start() override;
  void SetInitialValue();
  void SetValue();
  static void Reflect(ClassBuilder<DifficultySettings>& c);

 private:
  Ref<Dropdown> Difficulty;
};

// The look sensitivity slider. A change reaches the look components of the loaded scenes at
// once (the named message "ApplyLookSensitivity").
class MouseSensitivity : public Component {
 public:
  void Start() override;
  void SetInitialValue();
  void SetValue();
  static void Reflect(ClassBuilder<MouseSensitivity>& c);

 private:
  Ref<Slider> MouseSensitivySlider;
};

// The view distance slider, whole numbers 0..3.
class CameraFarSettings : public Component {
 public:
  Ref<Slider> Slide;
  void Start() override;
  void SetValue();
  static void Reflect(ClassBuilder<CameraFarSettings>& c);
};

// A drop-down of one display option (captions, their size, journal hints, the awareness
// indicator): its items are the option's values in order. A change is stored and reaches the
// loaded scenes at once (the named message "ApplyDisplayOptions").
class DisplayOptionDropDown : public Component {
 public:
  settings::DisplayOption Option = settings::DisplayOption::Captions;
  void Start() override;
  void SetValue();
  static void Reflect(ClassBuilder<DisplayOptionDropDown>& c);

 private:
  Ref<Dropdown> Choice;
};

// On a camera: the stored view distance sets its far plane and the scene's fog.
class SetCameraFarSettings : public Component {
 public:
  struct Row {
    float farClipPlane, fogStart, fogEnd;
  };
  static constexpr Row kRows[4] = {{15, 10, 15}, {20, 12.25f, 20}, {25, 13.75f, 25}, {30, 20, 30}};

  void Start() override { SetFarSettings(); }
  void SetFarSettings();
  static void Reflect(ClassBuilder<SetCameraFarSettings>& c);
};

// Removes its object on start when the stored quality level is below QualityIndex.
class RemoveWhenQualityLessThan : public Component {
 public:
  int QualityIndex = 0;
  void Start() override;
  static void Reflect(ClassBuilder<RemoveWhenQualityLessThan>& c);
};

// Copies its own drop-down's value into Other every frame (one way).
class SyncDropDown : public Component {
 public:
  Ref<Dropdown> Other;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<SyncDropDown>& c);

 private:
  Ref<Dropdown> Me;
};

// Read-outs: the target frame rate and the vertical sync count, as whole numbers. The label
// is rewritten only when the value changes.
class TargetFrameRate : public Component {
 public:
  int vSyn = 0;
  Ref<Text> T;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<TargetFrameRate>& c);

 private:
  bool shown_ = false;
};

class vSync : public Component {
 public:
  int vSyn = 0;
  Ref<Text> T;
  void Start() override;
  void Update() override;
  static void Reflect(ClassBuilder<vSync>& c);

 private:
  bool shown_ = false;
};

// A slider's value on a label beside it: the entry of Labels at a whole value (terms, which a
// term label on the same object translates), else the value times Scale rounded, then Suffix.
// The label is rewritten only when the value changes.
class SliderValueText : public Component {
 public:
  Ref<Slider> Source;
  std::vector<std::string> Labels;
  float Scale = 1;
  std::string Suffix;

  void Start() override;
  void LateUpdate() override;
  static void Reflect(ClassBuilder<SliderValueText>& c);

 private:
  Ref<Text> T;
  float shown_ = 0;
  bool any_ = false;
};

// A latching on-screen button: the first tap holds the named virtual button down, the second
// releases it. Pressed shows while released, UnPressed while held.
class TogglePressState : public Component {
 public:
  std::string ButtonName;  // the virtual button held
  Ref<GameObject> Pressed;
  Ref<GameObject> UnPressed;

  void Start() override;
  void DidPressed();
  static void Reflect(ClassBuilder<TogglePressState>& c);

 private:
  void ShowState();
  VirtualButton Handler;
  bool press = false;
};

}  // namespace gh
