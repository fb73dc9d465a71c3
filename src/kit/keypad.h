#pragma once
// The keypad at a locked door: number keys type digits into its display, the clear key empties
// it, the submit key checks the code. A wrong code locks the digits until the display is
// cleared; the right code unlocks the door and takes the keys away. The passcode display
// draws a fresh five-digit code for the keypad each time it is switched on.

#include <string>
#include <string_view>
#include <vector>

#include "src/platform/audio.h"

namespace gh {

class InputField;
class Text;
class ZUL_KeypadManager;

enum class KeyPadButtonValue { number = 0, clear_code = 1, submit_code = 2 };
template <>
struct EnumTraits<KeyPadButtonValue> {
  static const EnumInfo& Info();
};

// One key of a keypad (interact kind KeypadButton).
class ZUL_KeypadButton : public Component {
 public:
  Ref<ZUL_KeypadManager> keypadController;
  KeyPadButtonValue buttonValue = KeyPadButtonValue::number;
  int numberValue = 0;  // the digit of a number key

  // The player pressed this key ("Interact" while aiming at it).
  void Press();

  void Start() override;
  static void Reflect(ClassBuilder<ZUL_KeypadButton>& c);
};

class ZUL_KeypadManager : public Component {
 public:
  std::vector<Ref<GameObject>> buttonsInteractions;  // deactivated once the code is right
  std::string validCode;
  int characterLim = 0;      // most digits that can be typed
  Ref<InputField> codeText;  // the typed digits; its character limit counts them
  Ref<GameObject> door;      // receives "UnlockDoor"
  ResourceRef beep, denied;
  bool stuck = false;        // a wrong code: digits refused until cleared

  void SingleBeep();
  void CheckCode();
  // The three kinds of key: what a press on each does.
  void ClearCode();
  void SubmitCode();
  void TypeDigit(int digit);
  const std::string& typed() const;

  void Awake() override;
  void Start() override;
  static void Reflect(ClassBuilder<ZUL_KeypadManager>& c);

 private:
  void SetTextColor(Color c);
  Ref<AudioSource> mainAudio;
  MessageId unlockDoor_ = -1;
};

// On the keypad's passcode display: each activation draws a new code for the keypad.
class SetAndDisplayPasscodeOnEnable : public Component {
 public:
  Ref<ZUL_KeypadManager> CodeManager;

  void Awake() override;
  void OnEnable() override;
  static void Reflect(ClassBuilder<SetAndDisplayPasscodeOnEnable>& c);

 private:
  Ref<Text> Display;
};

}  // namespace gh
