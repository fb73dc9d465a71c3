/*
 * Passes key presses to a keypad that builds up an entry and compares it with a code. The manager
 * keeps no buffer of its own: the entry lives in the input field, and the field's character limit
 * doubles as the digit count, so text and limit have to change together. A failed check sets
 * stuck, which blocks TypeDigit until ClearCode resets it. The passcode display at the end writes
 * validCode from outside, each time it is enabled.
 */
#include "src/kit/keypad.h"

#include "src/platform/ui_components.h"

namespace gh {

namespace {
constexpr float kKeypadVolume = 0.2f;
// Lives as long as the program, so that typed() can return a reference even without a display.
const std::string kEmpty;
}  // namespace

const EnumInfo& EnumTraits<KeyPadButtonValue>::Info() {
  static const EnumInfo info{"KeyPadButtonValue", {{"number", 0}, {"clear_code", 1}, {"submit_code", 2}}};
  return info;
}

// --- A key -----------------------------------------------------------------------------------

void ZUL_KeypadButton::Reflect(ClassBuilder<ZUL_KeypadButton>& c) {
  c.field<&ZUL_KeypadButton::keypadController>("keypadController")
      .field<&ZUL_KeypadButton::buttonValue>("buttonValue")
      .field<&ZUL_KeypadButton::numberValue>("numberValue")
      .method<&ZUL_KeypadButton::Press>("Press");
}

void ZUL_KeypadButton::Start() {
  // A number key types one character: anything but a single digit would overrun the count
  // the display keeps.
  if (buttonValue == KeyPadButtonValue::number && (numberValue < 0 || numberValue > 9))
    engine().LogError("Keypad key '" + gameObject().name() + "': a number key needs a digit 0 to 9 (numberValue)");
}

void ZUL_KeypadButton::Press() {
  ZUL_KeypadManager* m = keypadController.get();
  if (!m) return;
  switch (buttonValue) {
    case KeyPadButtonValue::clear_code: m->ClearCode(); break;
    case KeyPadButtonValue::submit_code: m->SubmitCode(); break;
    case KeyPadButtonValue::number:
      // Start only logs a bad digit, so the range is checked again here before it reaches the
      // display.
      if (numberValue >= 0 && numberValue <= 9) m->TypeDigit(numberValue);
      break;
  }
}

// --- The keypad ------------------------------------------------------------------------------

void ZUL_KeypadManager::Reflect(ClassBuilder<ZUL_KeypadManager>& c) {
  using T = ZUL_KeypadManager;
  c.field<&T::buttonsInteractions>("buttonsInteractions").field<&T::validCode>("validCode")
      .field<&T::characterLim>("characterLim").field<&T::codeText>("codeText").field<&T::door>("door")
      .field<&T::beep>("beep").field<&T::denied>("denied").privateField<&T::mainAudio>("mainAudio")
      .field<&T::stuck>("stuck")
      .method<&T::SingleBeep>("SingleBeep").method<&T::CheckCode>("CheckCode")
      .method<&T::ClearCode>("ClearCode").method<&T::SubmitCode>("SubmitCode")
      .method<&T::TypeDigit>("TypeDigit");
}

void ZUL_KeypadManager::Awake() { unlockDoor_ = engine().registry().Intern("UnlockDoor"); }

void ZUL_KeypadManager::Start() {
  mainAudio = gameObject().GetComponent<AudioSource>();
  if (!door) engine().LogError("Keypad '" + gameObject().name() + "': no door to unlock (door)");
  if (InputField* field = codeText.get()) {
    // The field's limit is the count of typed digits: a limit left in the scene would refuse
    // every digit, so it starts at what the display holds.
    field->SetCharacterLimit(static_cast<int>(CharacterCount(field->text())));
  } else {
    engine().LogError("Keypad '" + gameObject().name() + "': no code display (codeText)");
  }
}

// The reference is to the field's own text, so it shows later edits; copy it if the entry must
// outlive a SetText.
const std::string& ZUL_KeypadManager::typed() const {
  const InputField* field = codeText.get();
  return field ? field->text() : kEmpty;
}

void ZUL_KeypadManager::SetTextColor(Color c) {
  if (InputField* field = codeText.get())
    if (Text* label = field->textComponent.get()) label->color = c;
}

void ZUL_KeypadManager::SingleBeep() {
  if (AudioSource* s = mainAudio.get(); s && beep) s->PlayOneShot(beep, kKeypadVolume);
}

void ZUL_KeypadManager::ClearCode() {
  SingleBeep();
  stuck = false;
  if (InputField* field = codeText.get()) {
    // The count goes back to zero with the text; left as it was, the next entry would start with
    // some of its digits used up.
    field->SetCharacterLimit(0);
    field->SetText({});
  }
  // Takes off the red that a refused code leaves behind.
  SetTextColor(Color::white());
}

void ZUL_KeypadManager::SubmitCode() {
  SingleBeep();
  // Submitting nothing only beeps: no denied sound and no lock.
  if (!typed().empty()) CheckCode();
}

void ZUL_KeypadManager::TypeDigit(int digit) {
  // Returns before the beep, so a locked keypad is silent to digits, while a full one still beeps.
  if (stuck) return;
  SingleBeep();
  InputField* field = codeText.get();
  // With characterLim 4, a count of 3 lets the fourth digit in and a count of 4 stops the fifth. A
  // characterLim of 0 takes no digits.
  if (!field || field->characterLimit() > characterLim - 1) return;
  // The limit is raised before the text is set, so that the field has room for the new digit.
  field->SetCharacterLimit(field->characterLimit() + 1);
  std::string text = field->text();
  text += static_cast<char>('0' + digit);
  field->SetText(std::move(text));
}

void ZUL_KeypadManager::CheckCode() {
  // An empty entry or a keypad without a code never opens the door.
  const std::string& entry = typed();
  // Compared as text, so leading zeros count: "0123" does not match "123". The empty check is
  // repeated because CheckCode can be called without SubmitCode.
  if (!entry.empty() && entry == validCode) {
    for (const Ref<GameObject>& key : buttonsInteractions)
      if (GameObject* o = key.get()) o->SetActive(false);
    if (GameObject* d = door.get()) engine().SendMessage(*d, unlockDoor_);
    SetTextColor(Color(0, 1, 0, 1));
    return;
  }
  if (AudioSource* s = mainAudio.get(); s && denied) s->PlayOneShot(denied, kKeypadVolume);
  SetTextColor(Color(1, 0, 0, 1));
  // Only the digits lock; another submit checks the same entry again and is denied again.
  stuck = true;
}

// --- The passcode display --------------------------------------------------------------------

void SetAndDisplayPasscodeOnEnable::Reflect(ClassBuilder<SetAndDisplayPasscodeOnEnable>& c) {
  c.field<&SetAndDisplayPasscodeOnEnable::CodeManager>("CodeManager")
      .privateField<&SetAndDisplayPasscodeOnEnable::Display>("Display");
}

void SetAndDisplayPasscodeOnEnable::Awake() {
  // Only a warning: OnEnable still draws and shows a code, though no keypad takes it.
  if (!CodeManager)
    engine().LogError("Passcode display '" + gameObject().name() + "': no keypad for its code (CodeManager)");
}

void SetAndDisplayPasscodeOnEnable::OnEnable() {
  Display = gameObject().GetComponent<Text>();
  // The upper end is excluded, which gives 10000 to 99999: five digits with no leading zero. The
  // keypad's characterLim must be at least 5 for such a code to be typed.
  const std::string code = std::to_string(engine().random().Range(10000, 100000));
  // Replaces the earlier code, so one noted before the display was switched off and on again no
  // longer matches.
  if (ZUL_KeypadManager* keypad = CodeManager.get()) keypad->validCode = code;
  if (Text* t = Display.get()) t->text = code;
  engine().Log("PrintOnEnable: script was enabled");
}

}  // namespace gh
