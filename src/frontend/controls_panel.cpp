/*
 * Shows the input bindings as rows and rebinds one cell at a time. Refresh builds table_ from the
 * devices' bindings and fits the number of row objects to it; ShowRows fills them in. A cell's
 * button calls Listen, which starts a capture; Update polls it and hands the input to Captured,
 * which asks the table to rebind and, on success, gives the new bindings to the devices and saves
 * them. listeningRow and listeningDevice say which cell is waiting, and StopListening ends that
 * state together with the devices' capture.
 */
#include "src/frontend/controls_panel.h"

#include <algorithm>

#include "src/platform/application.h"
#include "src/platform/localization.h"
#include "src/platform/ui_components.h"

namespace gh {

namespace {

// `text` with "{name}" replaced by `value`.
std::string Fill(std::string text, std::string_view name, std::string_view value) {
  // Replaces the first occurrence only; a text without the placeholder comes back unchanged, so a
  // translation may leave it out.
  if (auto at = text.find(name); at != std::string::npos) text.replace(at, name.size(), value);
  return text;
}

}  // namespace

// --- ControlsRow -------------------------------------------------------------------------------

void ControlsRow::Reflect(ClassBuilder<ControlsRow>& c) {
  using T = ControlsRow;
  c.field<&T::label>("label").field<&T::keyboard>("keyboard").field<&T::keyboardText>("keyboardText")
      .field<&T::gamepad>("gamepad").field<&T::gamepadText>("gamepadText")
      .field<&T::evenColor>("evenColor").field<&T::oddColor>("oddColor").field<&T::cellColor>("cellColor")
      .field<&T::listeningColor>("listeningColor").field<&T::fixedColor>("fixedColor")
      .field<&T::textColor>("textColor").field<&T::dimTextColor>("dimTextColor")
      .field<&T::fixedTextColor>("fixedTextColor")
      .privateField<&T::panel_>("panel").privateField<&T::index_>("index")
      .method<&T::ListenKeyboard>("ListenKeyboard").method<&T::ListenGamepad>("ListenGamepad");
}

// The panel is known only after the first Show, so a press before that does nothing.
void ControlsRow::ListenKeyboard() {
  if (ControlsPanel* p = panel_.get()) p->Listen(index_, ControlDevice::KeyboardMouse);
}

void ControlsRow::ListenGamepad() {
  if (ControlsPanel* p = panel_.get()) p->Listen(index_, ControlDevice::Gamepad);
}

// Listening outranks the other states in both colours. After that the fill tells rebindable from
// fixed, while the text first dims an unbound cell, so an empty cell in a fixed row is dim rather
// than in the fixed colour.
void ControlsRow::Cell(Button* button, Text* text, const std::string& shown, bool bound, bool listening,
                       bool rebindable) {
  if (button) {
    button->interactable = rebindable;
    if (Image* fill = button->gameObject().GetComponent<Image>())
      fill->color = listening ? listeningColor : rebindable ? cellColor : fixedColor;
  }
  if (text) {
    text->text = shown;
    text->color = listening ? textColor : !bound ? dimTextColor : rebindable ? textColor : fixedTextColor;
  }
}

void ControlsRow::Show(ControlsPanel& panel, int index, const Shown& shown) {
  panel_ = &panel;
  // Sent back to the panel by the Listen methods, so it must stay the row's position in the
  // panel's table.
  index_ = index;
  if (Image* stripe = gameObject().GetComponent<Image>()) stripe->color = index % 2 == 0 ? evenColor : oddColor;
  // The label translates its term itself; it is written only when the term changes.
  if (Text* l = label.get(); l && term_ != *shown.term) {
    term_ = *shown.term;
    l->text = term_;
  }
  // shown.listening is a device number or -1, so at most one of the two cells is drawn as waiting.
  const auto device = [&](ControlDevice d) { return shown.listening == static_cast<int>(d); };
  Cell(keyboard.get(), keyboardText.get(), *shown.keyboard, shown.keyboardBound, device(ControlDevice::KeyboardMouse),
       shown.rebindable);
  Cell(gamepad.get(), gamepadText.get(), *shown.gamepad, shown.gamepadBound, device(ControlDevice::Gamepad),
       shown.rebindable);
}

// --- ControlsPanel -----------------------------------------------------------------------------

void ControlsPanel::Reflect(ClassBuilder<ControlsPanel>& c) {
  using T = ControlsPanel;
  c.field<&T::rowTemplate>("rowTemplate").field<&T::rows>("rows").field<&T::status>("status")
      .field<&T::prompt>("prompt").field<&T::promptText>("promptText").field<&T::labels>("labels")
      .field<&T::reservedKeys>("reservedKeys").field<&T::visibleRows>("visibleRows")
      .field<&T::noticeColor>("noticeColor").field<&T::warningColor>("warningColor")
      .privateField<&T::listeningRow>("listeningRow").privateField<&T::listeningDevice>("listeningDevice")
      .method<&T::Cancel>("Cancel").method<&T::ResetToDefaults>("ResetToDefaults").method<&T::Close>("Close");
}

void ControlsPanel::Awake() {
  // These two inputs cancel a capture instead of being bound; Captured compares against them.
  escape_ = BindingSource::Key(InputRig::kBackKey);
  padBack_ = BindingSource::PadButton("back");
  // The callback only raises a flag and Update redraws later, so rows are not rewritten in the
  // middle of a language change. It captures this, which is why OnDestroy has to remove it.
  if (Localization* loc = engine().services().localization)
    listener_ = loc->AddLanguageListener([this] { languageChanged_ = true; });
}

void ControlsPanel::Start() {
  if (prompt) prompt->SetActive(false);
  // Until this is set OnEnable does nothing, which leaves the first building of the rows to Start.
  started_ = true;
  Refresh();
  // The devices fell back to the shipped table when the user's file was refused at start.
  if (Application* app = engine().services().application) {
    std::vector<InputBinding> table;
    std::vector<std::string> errors;
    // The file is read here for its verdict alone; the table and the errors are dropped. It comes
    // after Refresh, so the rows already show the bindings in force when the warning appears.
    if (ReadUserBindings(app->persistentDataPath(), table, errors) == UserBindings::Refused)
      Say(TermText("CONTROLS_FILE_REFUSED"), true);
  }
}

void ControlsPanel::OnEnable() {
  // The table may have changed while the screen was hidden.
  if (started_) Refresh();
}

void ControlsPanel::OnDisable() {
  // Otherwise the devices would stay in capture with the screen hidden.
  if (listening()) Cancel();
}

void ControlsPanel::OnDestroy() {
  // Not Cancel: the capture has to end, but redrawing the rows of a panel being destroyed has no
  // use.
  if (listening()) StopListening();
  if (Localization* loc = engine().services().localization; loc && listener_ >= 0) loc->RemoveLanguageListener(listener_);
  listener_ = -1;
}

std::string ControlsPanel::TermText(std::string_view term) {
  // A row named after an action without a label, or a key reserved under its own name, shows as is.
  Localization* loc = engine().services().localization;
  return loc && loc->HasTerm(term) ? loc->Term(term) : std::string(term);
}

void ControlsPanel::Say(const std::string& line, bool warning) {
  if (Text* s = status.get()) {
    s->text = line;
    s->color = warning ? warningColor : noticeColor;
  }
}

void ControlsPanel::Refresh() {
  InputDevices* devices = engine().services().devices;
  // Without devices there are no bindings to list, and the rows stay as they are.
  if (!devices) return;
  table_.Build(devices->bindings(), labels);
  // One row object per row; more are made as a table needs them, and the unused ones go.
  const std::size_t count = table_.rows().size();
  // Rows destroyed elsewhere leave empty refs. They go first, so that the count is right and the
  // loops below can dereference each entry.
  std::erase_if(rowObjects_, [](const Ref<ControlsRow>& r) { return !r; });
  for (std::size_t i = rowObjects_.size(); i < count && rows; ++i) {
    std::string error;
    GameObject* made = engine().Spawn(rowTemplate, rows.get(), &error);
    ControlsRow* row = made ? made->GetComponent<ControlsRow>() : nullptr;
    if (!row) {
      engine().LogError("ControlsPanel: cannot make a row of " + rowTemplate.name + ": " +
                        (made ? "it has no ControlsRow" : error));
      // One failure ends the loop, so a refresh logs the error once. The steps after it go by
      // rowObjects_, which may then be shorter than the table.
      break;
    }
    rowObjects_.emplace_back(row);
  }
  while (rowObjects_.size() > count) {
    engine().Destroy(rowObjects_.back()->gameObject());
    rowObjects_.pop_back();
  }
  // The rows share the list's height evenly, top down.
  const float slots = static_cast<float>(std::max<std::size_t>(count, static_cast<std::size_t>(std::max(visibleRows, 1))));
  // With visibleRows 10 and 4 rows there are 10 slots: row 0 spans the anchors 0.9 to 1 and row 3
  // spans 0.6 to 0.7, leaving the rest empty. With 20 rows there are 20 slots and each row gets
  // 0.05. The inner max keeps the divisor at 1 or more.
  for (std::size_t i = 0; i < rowObjects_.size(); ++i) {
    GameObject& o = rowObjects_[i]->gameObject();
    // front() relies on a table row naming at least one action.
    o.SetName(table_.rows()[i].actions.front());
    if (RectTransform* rect = o.GetComponent<RectTransform>()) {
      rect->anchorMin = {0, 1 - static_cast<float>(i + 1) / slots};
      rect->anchorMax = {1, 1 - static_cast<float>(i) / slots};
      rect->anchoredPosition = {0, 0};
      // Two units less than the anchored height leaves a thin gap between neighbouring rows.
      rect->sizeDelta = {0, -2};
    }
  }
  ShowRows();
}

void ControlsPanel::ShowRows() {
  Localization* loc = engine().services().localization;
  const std::string none = TermText("Unbound");
  const std::string waiting = TermText("CONTROLS_WAITING");
  for (std::size_t i = 0; i < rowObjects_.size(); ++i) {
    ControlsRow* row = rowObjects_[i].get();
    if (!row) continue;
    const int r = static_cast<int>(i);
    // The row has to be checked along with the device below, because StopListening resets
    // listeningRow and leaves listeningDevice at its last value.
    const bool here = listeningRow == r;
    table_.Inputs(r, ControlDevice::KeyboardMouse, inputs_);
    // Keys the game reads by itself for this action show with its bound ones (X leans right).
    for (const ReservedKey& k : reservedKeys) {
      const BindingSource key = BindingSource::Key(k.key);
      if (k.term == table_.rows()[i].term && key.valid() && std::find(inputs_.begin(), inputs_.end(), key) == inputs_.end())
        inputs_.push_back(key);
    }
    // Taken after the reserved keys are added, so an action that has only a reserved key is not
    // dimmed as unbound.
    const bool keyboardBound = !inputs_.empty();
    keyboardShown_ = here && listeningDevice == 0 ? waiting : InputNames(inputs_, loc, none);
    table_.Inputs(r, ControlDevice::Gamepad, inputs_);
    const bool gamepadBound = !inputs_.empty();
    gamepadShown_ = here && listeningDevice == 1 ? waiting : InputNames(inputs_, loc, none);
    // Shown carries pointers to strings that the next pass of the loop overwrites, so Show has to
    // copy what it keeps.
    row->Show(*this, r,
              {&table_.rows()[i].term, &keyboardShown_, &gamepadShown_, table_.rows()[i].rebindable, keyboardBound,
               gamepadBound, here ? listeningDevice : -1});
  }
}

// A row that is out of range or fixed is refused before anything changes. Choosing another cell
// while one is waiting simply overwrites the pair and begins the capture again.
void ControlsPanel::Listen(int row, ControlDevice device) {
  InputDevices* devices = engine().services().devices;
  if (!devices || row < 0 || row >= static_cast<int>(table_.rows().size()) ||
      !table_.rows()[static_cast<std::size_t>(row)].rebindable)
    return;
  listeningRow = row;
  listeningDevice = static_cast<int>(device);
  devices->BeginCapture();
  if (prompt) prompt->SetActive(true);
  if (Text* t = promptText.get()) {
    const std::string action = TermText(table_.rows()[static_cast<std::size_t>(row)].term);
    t->text = Fill(TermText(device == ControlDevice::Gamepad ? "CONTROLS_PROMPT_GAMEPAD" : "CONTROLS_PROMPT_KEYBOARD"),
                   "{action}", action);
  }
  // An empty line clears the previous attempt's message, which would otherwise stand beside the
  // new prompt.
  Say({}, false);
  ShowRows();
}

// Does not redraw: apart from OnDestroy, callers follow it with ShowRows or Refresh, or the cell
// would go on showing the waiting text.
void ControlsPanel::StopListening() {
  listeningRow = -1;
  if (InputDevices* devices = engine().services().devices) devices->EndCapture();
  if (prompt) prompt->SetActive(false);
}

void ControlsPanel::Cancel() {
  if (!listening()) return;
  StopListening();
  Say({}, false);
  ShowRows();
  engine().Log("Controls Cancelled");
}

void ControlsPanel::Close() {
  // Done while the panel is still active; the OnDisable that follows finds nothing left to cancel.
  Cancel();
  gameObject().SetActive(false);
}

void ControlsPanel::ResetToDefaults() {
  InputDevices* devices = engine().services().devices;
  if (!devices) return;
  if (listening()) StopListening();
  // The defaults reach the devices and the screen before the user's file is removed, so they hold
  // for this run even if the removal fails and the warning is shown.
  devices->SetBindings(LoadShippedBindings(engine()));
  Refresh();
  std::string error;
  Application* app = engine().services().application;
  if (app && !RemoveUserBindings(app->persistentDataPath(), &error)) {
    engine().LogError("Controls: " + error);
    Say(TermText("CONTROLS_SAVE_FAILED"), true);
    return;
  }
  Say(TermText("CONTROLS_RESET"), false);
  engine().Log("Controls Reset");
}

void ControlsPanel::Update() {
  // Handled before the listening check, so an idle panel is translated again too.
  if (languageChanged_) {
    languageChanged_ = false;
    ShowRows();
  }
  if (!listening()) return;
  InputDevices* devices = engine().services().devices;
  if (!devices || !devices->capturing()) {  // someone else ended the capture
    StopListening();
    ShowRows();
    return;
  }
  // An invalid source means no input has arrived yet, and the panel waits on.
  if (devices->captured().valid()) Captured(devices->captured());
}

void ControlsPanel::Captured(const BindingSource& source) {
  InputDevices& devices = *engine().services().devices;
  // Tested before the table sees the input, so these two cancel from a cell of either device and
  // cannot be bound here.
  if (source == escape_ || source == padBack_) {
    Cancel();
    return;
  }
  // Copied now because StopListening sets listeningRow to -1, and the cases below still index the
  // table with it.
  const auto row = static_cast<std::size_t>(listeningRow);
  const ControlDevice device = static_cast<ControlDevice>(listeningDevice);
  Localization* loc = engine().services().localization;
  ControlsTable::Result result = table_.Rebind(listeningRow, device, source, reservedKeys);
  switch (result.outcome) {
    case ControlsTable::Outcome::WrongDevice:
    case ControlsTable::Outcome::Fixed:
      // The waiting cell and the prompt are left as they are, and returning here skips the redraw
      // at the end.
      devices.BeginCapture();  // not for this cell: listen on
      return;
    // Nothing is handed to the devices or saved, so the bindings in use stay; the message names
    // the action that stands in the way.
    case ControlsTable::Outcome::Conflict:
      StopListening();
      Say(Fill(Fill(TermText("CONTROLS_CONFLICT"), "{input}", InputName(source, loc)), "{action}",
               TermText(result.conflictTerm)),
          true);
      engine().Log("Controls Refused| " + DescribeSource(source) + " is " + result.conflictTerm);
      break;
    // The input was already this cell's, so the player gets the same confirmation as for a change
    // but nothing is applied or written.
    case ControlsTable::Outcome::Unchanged:
      StopListening();
      Say(Fill(Fill(TermText("CONTROLS_REBOUND"), "{action}", TermText(table_.rows()[row].term)), "{input}",
               InputName(source, loc)),
          false);
      break;
    case ControlsTable::Outcome::Rebound: {
      StopListening();
      // Applied before saving, so a failed save still leaves the new binding working for this run,
      // and the warning is about keeping it.
      devices.SetBindings(table_.bindings());
      const std::string& term = table_.rows()[row].term;
      engine().Log("Controls Rebound| " + term + ": " + DescribeSource(source));
      std::string error;
      Application* app = engine().services().application;
      if (!app || !SaveUserBindings(app->persistentDataPath(), devices.bindings(), &error)) {
        engine().LogError("Controls: " + (app ? error : std::string("no data folder to keep them in")));
        Say(TermText("CONTROLS_SAVE_FAILED"), true);
        break;
      }
      Say(Fill(Fill(TermText("CONTROLS_REBOUND"), "{action}", TermText(term)), "{input}", InputName(source, loc)),
          false);
      break;
    }
  }
  // Reached with listening ended, so the waiting text gives way to the cell's inputs, after a
  // refusal or a failed save as well.
  ShowRows();
}

}  // namespace gh
