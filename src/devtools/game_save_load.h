#pragma once
// The save/load test: its "Save" button writes the player's position and a name to an XML
// file in the data folder, its "Load" button reads the file back and puts the player there.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <UserData><_iUser><x>1.5</x><y>0</y><z>-3</z><name>Player One</name></_iUser></UserData>
//
// A file is replaced whole: the text goes to a file beside it first, which then takes its
// place, so a failed write leaves the old save as it was. A file that is not such a save is
// refused with an error naming it; nothing is moved or changed then.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform/engine.h"
#include "src/platform/ui_types.h"

namespace gh {

struct DemoData {
  static constexpr std::string_view kTypeName = "DemoData";
  float x = 0, y = 0, z = 0;
  std::string name;
  static void Reflect(StructBuilder<DemoData>& s) {
    s.field<&DemoData::x>("x").field<&DemoData::y>("y").field<&DemoData::z>("z").field<&DemoData::name>("name");
  }
};

struct UserData {
  static constexpr std::string_view kTypeName = "UserData";
  DemoData iUser;
  static void Reflect(StructBuilder<UserData>& s) { s.field<&UserData::iUser>("_iUser"); }
};

class GameSaveLoad : public Component {
 public:
  static constexpr std::string_view kFileName = "SaveData.xml";
  static constexpr std::string_view kPlayerName = "Player One";
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;  // a save is a few hundred bytes

  std::string fileLocation;   // the data folder, set at start
  std::string fileName;       // a file name in that folder
  Ref<GameObject> player;     // whose position is saved, set per scene
  UserData myData;
  std::string playerName;
  std::string data;           // the last XML text written or read
  Vector3 VPosition;

  // The XML text of a record, and a record read from XML text (false with *error, *out
  // untouched, for text that is not a save).
  static std::string SerializeObject(const UserData& record);
  static bool DeserializeObject(std::string_view xml, UserData* out, std::string* error);
  static std::vector<std::uint8_t> StringToUTF8ByteArray(std::string_view text);
  static std::string UTF8ByteArrayToString(std::span<const std::uint8_t> bytes);

  // Writes `data` to the file, replacing it: logs "File written." when done.
  bool CreateXML();
  // Reads the whole file into `data`: logs "File Read" when done. A missing file, or one far
  // too large to be a save, leaves `data` empty.
  bool LoadXML();
  // What the two buttons do.
  void SavePosition();
  void LoadPosition();
  std::filesystem::path filePath() const;

  void Start() override;
  void OnGUI() override;
  static void Reflect(ClassBuilder<GameSaveLoad>& c);

 private:
  UiRect saveButton_{10, 80, 100, 20};
  UiRect loadButton_{10, 100, 100, 20};
  UiRect saveMessage_{10, 120, 400, 40};
  UiRect loadMessage_{10, 140, 400, 40};
  bool shouldSave_ = false, shouldLoad_ = false;  // a button asked for it this pass
  bool switchSave_ = false, switchLoad_ = false;  // which message stays on screen
  std::string saveLabel_, loadLabel_;             // made once, drawn every pass
};

}  // namespace gh
