/*
 * Carries a player's position and name between the scene and an XML file. Saving goes from the
 * transform through myData and SerializeObject into data, which CreateXML writes out. Loading goes
 * back the same way: LoadXML fills data, and DeserializeObject must accept it before myData or the
 * transform change. Start sets the folder, names and labels that the buttons in OnGUI then work
 * with.
 */
#include "src/devtools/game_save_load.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "src/platform/application.h"
#include "src/platform/immediate.h"
#include "src/platform/xml.h"

namespace gh {

void GameSaveLoad::Reflect(ClassBuilder<GameSaveLoad>& c) {
  using G = GameSaveLoad;
  c.privateField<&G::shouldSave_>("_ShouldSave")
      .privateField<&G::shouldLoad_>("_ShouldLoad")
      .privateField<&G::switchSave_>("_SwitchSave")
      .privateField<&G::switchLoad_>("_SwitchLoad")
      .field<&G::fileLocation>("_FileLocation")
      .field<&G::fileName>("_FileName")
      .field<&G::player>("_Player")
      .field<&G::myData>("myData")
      .field<&G::playerName>("_PlayerName")
      .field<&G::data>("_data")
      .field<&G::VPosition>("VPosition")
      .method<&G::CreateXML>("CreateXML")
      .method<&G::LoadXML>("LoadXML")
      .method<&G::SavePosition>("SavePosition")
      .method<&G::LoadPosition>("LoadPosition");
}

namespace {

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
  // Nine significant digits bring any finite float back exactly, so the last try is good even when
  // no shorter one matched. 0.1f stops at six digits as "0.1"; 16777216 needs eight.
  char buffer[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buffer, nullptr) == v) break;
  }
  return buffer;
}

bool ReadFloat(const XmlElement& parent, const char* name, float* out, std::string* error) {
  const XmlElement* e = parent.Child(name);
  if (!e) {
    *error = std::string("no <") + name + ">";
    return false;
  }
  const char* begin = e->text.c_str();
  char* end = nullptr;
  const float v = std::strtof(begin, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
  // White space after the number is allowed, so "1.5\n" reads as 1.5, while "1.5m" stops at the m
  // and is refused. The isfinite test turns away "nan", "inf" and numbers too large for a float.
  if (end == begin || !end || *end != '\0' || !std::isfinite(v)) {
    *error = std::string("<") + name + "> is not a number: \"" + e->text + "\"";
    return false;
  }
  *out = v;
  return true;
}

}  // namespace

std::string GameSaveLoad::SerializeObject(const UserData& record) {
  // The element names must match those DeserializeObject looks up, or saves written here will not
  // load.
  XmlElement root{"UserData", {}, {}};
  XmlElement& user = root.Add("_iUser");
  user.Add("x", FloatText(record.iUser.x));
  user.Add("y", FloatText(record.iUser.y));
  user.Add("z", FloatText(record.iUser.z));
  user.Add("name", record.iUser.name);
  return WriteXml(root);
}

bool GameSaveLoad::DeserializeObject(std::string_view xml, UserData* out, std::string* error) {
  std::string problem;
  XmlElement root;
  UserData read;
  const XmlElement* user = nullptr;
  // A failed parse takes the empty branch, skipping the other checks, and ends at the error report
  // below. The && chain stops at the first bad coordinate, so problem names that one.
  if (!ParseXml(xml, &root, &problem)) {
  } else if (root.name != "UserData") {
    problem = "the root element is <" + root.name + ">, not <UserData>";
  } else if (!(user = root.Child("_iUser"))) {
    problem = "no <_iUser>";
  } else if (ReadFloat(*user, "x", &read.iUser.x, &problem) && ReadFloat(*user, "y", &read.iUser.y, &problem) &&
             ReadFloat(*user, "z", &read.iUser.z, &problem)) {
    // The name is optional: a save without it still loads, with an empty name.
    if (const XmlElement* name = user->Child("name")) read.iUser.name = name->text;
    *out = std::move(read);
    return true;
  }
  if (error) *error = problem;
  return false;
}

std::vector<std::uint8_t> GameSaveLoad::StringToUTF8ByteArray(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string GameSaveLoad::UTF8ByteArrayToString(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

std::filesystem::path GameSaveLoad::filePath() const {
  // Only the name's last part counts, so the file stays in the data folder.
  return std::filesystem::path(fileLocation) / std::filesystem::path(fileName).filename();
}

// Values given to fileName, playerName or myData before this are overwritten. The labels copy
// fileLocation once, so a folder changed later does not show in them.
void GameSaveLoad::Start() {
  if (const Application* app = engine().services().application) fileLocation = app->persistentDataPath().string();
  fileName = std::string(kFileName);
  playerName = std::string(kPlayerName);
  myData = UserData{};
  saveLabel_ = "Saving to: " + fileLocation;
  loadLabel_ = "Loading from: " + fileLocation;
}

bool GameSaveLoad::CreateXML() {
  const std::filesystem::path path = filePath();
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    // The inner block closes the stream before the rename, because Windows can refuse to rename a
    // file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << data;
    // Pushes out buffered text so that a full disk shows in the test below; an error met only in
    // the destructor would go unnoticed.
    out.flush();
    if (!out) {
      engine().LogError("Cannot write " + temporary.string());
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    engine().LogError("Cannot replace " + path.string() + ": " + ec.message());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  engine().Log("File written.");
  return true;
}

bool GameSaveLoad::LoadXML() {
  const std::filesystem::path path = filePath();
  data.clear();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  // On failure file_size returns the largest uintmax_t, so ec is tested before the size limit;
  // otherwise a missing file would be reported as a huge one.
  if (ec || !in) {
    engine().LogWarning("No save file at " + path.string());
    return false;
  }
  if (size > kMaxFileBytes) {
    engine().LogError(path.string() + " is not a save file: " + std::to_string(size) + " bytes");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  data = std::move(text).str();
  engine().Log("File Read");
  return true;
}

// With no player, myData keeps its earlier position, from the last save or load or zero after
// Start, and that is what gets written.
void GameSaveLoad::SavePosition() {
  if (GameObject* p = player.get()) {
    const Vector3 at = p->transform().position();
    myData.iUser.x = at.x;
    myData.iUser.y = at.y;
    myData.iUser.z = at.z;
  }
  myData.iUser.name = playerName;
  data = SerializeObject(myData);
  CreateXML();
  engine().Log(data);
}

void GameSaveLoad::LoadPosition() {
  // The result is not needed: LoadXML logs its own failures and leaves data empty, which is tested
  // next.
  LoadXML();
  if (data.empty()) return;  // nothing saved: the player stays
  UserData read;
  std::string error;
  if (!DeserializeObject(data, &read, &error)) {
    engine().LogError(filePath().string() + " is not a save file: " + error);
    return;
  }
  myData = std::move(read);
  VPosition = Vector3(myData.iUser.x, myData.iUser.y, myData.iUser.z);
  if (GameObject* p = player.get()) {
    p->transform().SetPosition(VPosition);
    engine().Teleported(*p);
  }
  engine().Log(myData.iUser.name);
}

void GameSaveLoad::OnGUI() {
  ImmediateInterface* gui = engine().services().immediate;
  if (!gui) return;
  shouldLoad_ = gui->Button(loadButton_, "Load");
  if (shouldLoad_) {
    // Setting one switch clears the other, so a single message shows, and none before the first
    // press.
    switchLoad_ = true;
    switchSave_ = false;
    LoadPosition();
    shouldLoad_ = false;
  }
  shouldSave_ = gui->Button(saveButton_, "Save");
  if (shouldSave_) {
    switchSave_ = true;
    switchLoad_ = false;
    SavePosition();
    shouldSave_ = false;
  }
  if (switchLoad_) gui->Label(loadMessage_, loadLabel_);
  if (switchSave_) gui->Label(saveMessage_, saveLabel_);
}

}  // namespace gh
