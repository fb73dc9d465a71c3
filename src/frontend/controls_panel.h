#pragma once
// The controls screen of the settings: one row per action of the bindings table with its
// keyboard-and-mouse and gamepad inputs (see controls_table.h for what an action is).
//
// A click on a row's cell listens for the new input: the prompt shows, the devices capture the
// next key, mouse button or gamepad button (the game hears none of it), and that input replaces
// the cell's. An input of another action, or a key the game reads by itself, is refused with a
// line naming whose it is; Escape (or the gamepad's Back) cancels. A change applies at once to
// the devices the game reads and is stored as the user's bindings file in the data folder; Reset
// brings back the shipped table and removes that file. A user's file that was refused at start
// is told on the status line.
//
// Rows are copies of rowTemplate under `rows`, named after their first action ("Interact",
// "Vertical+"), each sharing `rows` evenly among at least visibleRows rows.

#include <string>
#include <vector>

#include "src/frontend/controls_table.h"
#include "src/platform/engine.h"

namespace gh {

class Button;
class Image;
class Text;
class ControlsPanel;

// One row of the controls screen: the action's name and its two cells.
class ControlsRow : public Component {
 public:
  Ref<Text> label;  // carries UpdateTranslationText: it shows the term in the current language
  Ref<Button> keyboard;
  Ref<Text> keyboardText;
  Ref<Button> gamepad;
  Ref<Text> gamepadText;
  Color evenColor = Color(1, 1, 1, 0.04f);  // the row's stripe
  Color oddColor = Color(0, 0, 0, 0);
  Color cellColor = Color(0.12f, 0.12f, 0.14f, 1);
  Color listeningColor = Color(0.55f, 0.06f, 0.06f, 1);
  Color fixedColor = Color(0.08f, 0.08f, 0.09f, 1);
  Color textColor = Color(0.92f, 0.92f, 0.92f, 1);
  Color dimTextColor = Color(0.5f, 0.5f, 0.52f, 1);     // nothing bound
  Color fixedTextColor = Color(0.68f, 0.68f, 0.7f, 1);  // bound, and not to be rebound here

  // Called by the cells' buttons.
  void ListenKeyboard();
  void ListenGamepad();

  struct Shown {
    const std::string* term;
    const std::string* keyboard;
    const std::string* gamepad;
    bool rebindable;
    bool keyboardBound, gamepadBound;
    int listening;  // -1 none, else the ControlDevice listened for
  };
  void Show(ControlsPanel& panel, int index, const Shown& shown);

  static void Reflect(ClassBuilder<ControlsRow>& c);

 private:
  void Cell(Button* button, Text* text, const std::string& shown, bool bound, bool listening, bool rebindable);

  Ref<ControlsPanel> panel_;
  int index_ = -1;
  std::string term_;  // the term last put in the label
};

class ControlsPanel : public Component {
 public:
  TemplateRef rowTemplate;
  Ref<GameObject> rows;        // where the rows go
  Ref<Text> status;            // the line that says what happened
  Ref<GameObject> prompt;      // shown while listening; it covers the screen's controls
  Ref<Text> promptText;
  std::vector<ControlsLabel> labels;
  std::vector<ReservedKey> reservedKeys;
  int visibleRows = 20;
  Color noticeColor = Color(0.75f, 0.75f, 0.75f, 1);
  Color warningColor = Color(0.95f, 0.3f, 0.25f, 1);

  // Listens for the new input of row `row` on `device` (a cell's click).
  void Listen(int row, ControlDevice device);
  void Cancel();
  void ResetToDefaults();
  // Leaves the screen: cancels a listen and hides the panel.
  void Close();

  const ControlsTable& table() const { return table_; }
  bool listening() const { return listeningRow >= 0; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(ClassBuilder<ControlsPanel>& c);

 private:
  // Takes the devices' table and shows it.
  void Refresh();
  void ShowRows();
  void StopListening();
  void Say(const std::string& line, bool warning);
  std::string TermText(std::string_view term);
  void Captured(const BindingSource& source);

  int listeningRow = -1;
  int listeningDevice = 0;
  ControlsTable table_;
  std::vector<Ref<ControlsRow>> rowObjects_;
  std::vector<BindingSource> inputs_;  // scratch for one cell
  std::string keyboardShown_, gamepadShown_;
  BindingSource escape_, padBack_;
  int listener_ = -1;
  bool languageChanged_ = false;
  bool started_ = false;
};

}  // namespace gh
